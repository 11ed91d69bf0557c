// A run started from the window right after the option dialogs were confirmed
// uses what the dialogs show: its files are the bytes the command line writes
// with the same options.

#include "app/main_window.h"
#include "cli/cli_runner.h"
#include "controls/kvt_button.h"
#include "controls/up_down.h"
#include "dialog_driver.h"
#include "dialogs/effects_form.h"
#include "dialogs/format_form.h"
#include "dialogs/frames_form.h"
#include "dialogs/size_form.h"
#include "gui_events.h"
#include "support/clip_fixtures.h"
#include "window_parts.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace cw {
namespace {

namespace fs = std::filesystem;
using test::ClickOn;
using test::Retype;
using test::TModalAnswerer;

// Maps each entry's file name to its whole binary contents so that two runs can be compared byte
// for byte. A missing folder gives an empty map, which the callers' size and emptiness checks then
// catch.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

// Sets an environment variable for the test's length.
class TScopedEnv {
 public:
  // Keeps any earlier value so the destructor can put it back, or unset the variable when there
  // was none before.
  TScopedEnv(const char* name, const std::string& value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    setenv(name, value.c_str(), 1);
  }
  ~TScopedEnv() { FOld ? (void)setenv(FName, FOld->c_str(), 1) : (void)unsetenv(FName); }

 private:
  // Only the caller's pointer is kept, so the name must outlive the guard; the string literals
  // used here do.
  const char* FName;
  std::optional<std::string> FOld;
};

// What a user does in one dialog between its opening and OK.
struct TDialogSteps {
  // Each step function gets the open dialog and must end by pressing a button that closes it,
  // because UseDialog expects the dialog to be hidden afterwards. EffectTag picks the effect
  // button by its tag.
  std::function<void(TForm_size&)> Size;
  std::function<void(TForm_frames&)> Frames;
  std::function<void(TForm_Format&)> Format;
  int EffectTag;
};

class DialogsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep concurrent runs apart. Removing the folder first keeps
    // files from an aborted earlier run out of the comparison.
    Folder = fs::temp_directory_path() / ("cw_dialogs_run_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder / "home" / "Documents");
  }
  void TearDown() override { fs::remove_all(Folder); }

  // Clicks an option button and, once its dialog is up, does `steps` in it.
  template <class TDialog>
  void UseDialog(TKVTButton* button, TDialog* dialog, const std::function<void(TDialog&)>& steps) {
    bool done = false;
    // This is queued before the click, so it runs inside the event loop of the dialog that the
    // click opens, while the dialog is up. done shows that it ran before Click returned.
    QTimer::singleShot(0, dialog, [&] {
      // A failed ASSERT here leaves only the lambda, so done stays false and the EXPECT after the
      // click reports it.
      ASSERT_TRUE(dialog->isVisible());
      steps(*dialog);
      done = true;
    });
    test::Click(*button);
    EXPECT_TRUE(done);
    EXPECT_FALSE(dialog->isVisible());
  }

  // Loads `clip` in a new window, goes through the four dialogs and runs.
  fs::path RunInWindow(const std::string& clip, const TDialogSteps& steps) {
    // Both variables point into the test folder so that the window reads this Setup.ini and not
    // the real user's. They are declared before the form, so they are restored only after the form
    // is destroyed.
    const TScopedEnv home("HOME", (Folder / "home").string());
    const TScopedEnv config("XDG_CONFIG_HOME", (Folder / "home" / ".config").string());
    // The output folder as a user's earlier choice left it in Setup.ini.
    const fs::path output = Folder / "window";
    fs::create_directories(output);
    fs::create_directories(Folder / "home" / "Documents" / "Quillmark" / "Clipweaver");
    std::ofstream(Folder / "home" / "Documents" / "Quillmark" / "Clipweaver" / "Setup.ini")
        << "[Setup]\nOutputDir=" << output.string() << "/\n";
    TForm1 form;
    EXPECT_TRUE(form.Initialised());
    form.CreateDialogs();
    form.OpenFile(QString::fromStdString(clip));
    // The option buttons are enabled only after OpenFile has loaded the clip; the dialogs below
    // depend on that.
    EXPECT_TRUE(test::Part<TKVTButton>(form, "KVTButton2")->isEnabled());

    UseDialog<TForm_size>(test::Part<TKVTButton>(form, "KVTButton2"), test::Part<TForm_size>(form, "Form_size"),
                          steps.Size);
    UseDialog<TForm_frames>(test::Part<TKVTButton>(form, "KVTButton7"), test::Part<TForm_frames>(form, "Form_frames"),
                            steps.Frames);
    UseDialog<TForm_Format>(test::Part<TKVTButton>(form, "KVTButton6"), test::Part<TForm_Format>(form, "Form_Format"),
                            steps.Format);
    // The effects dialog closes by itself on a button click, so its only step is the click.
    UseDialog<TForm_Effects>(test::Part<TKVTButton>(form, "KVTButton5"),
                             test::Part<TForm_Effects>(form, "Form_Effects"),
                             [&](TForm_Effects& dialog) { test::Click(*test::EffectButton(dialog, steps.EffectTag)); });

    QString told;
    // The run ends with a message box. Its text is recorded, or the object name of any other
    // window, and No is pressed so that no folder gets opened; a window without a No button is
    // closed.
    TModalAnswerer finish(
        [&](QWidget* window) {
          auto* box = qobject_cast<QMessageBox*>(window);
          told = box ? box->text() : window->objectName();
          if (QAbstractButton* no = box ? box->button(QMessageBox::No) : nullptr) no->click();
          else window->close();
        },
        &form);
    test::Click(*test::Part<TKVTButton>(form, "RUN_BUTTON"));
    // told is set by the time the click returns, because the box opened inside the run that the
    // click started.
    EXPECT_EQ(told.toStdString(), "Task has been finished.\nDo you want to open output folder?");
    Captions = {
        test::Part<TKVTButton>(form, "KVTButton2")->MYText(), test::Part<TKVTButton>(form, "KVTButton7")->MYText(),
        test::Part<TKVTButton>(form, "KVTButton6")->MYText(), test::Part<TKVTButton>(form, "KVTButton5")->MYText()};
    // The window writes its pictures into an OutputPics subfolder of the output folder from
    // Setup.ini.
    return output / "OutputPics";
  }

  fs::path Folder;
  std::vector<QString> Captions;  // size, frames, format, effect buttons after the run
};

TEST_F(DialogsRun, TheRunWritesWhatTheCommandLineWritesWithTheSameOptions) {
  // Both cases convert the same clip: 2 s at 25 frames a second, 128 x 72.
  const std::string clip = test::TestPatternClip("25", 2.0, "mp4", "128x72");
  struct TCase {
    const char* name;
    TDialogSteps steps;
    std::vector<std::string> options;
    std::vector<QString> captions;
  };
  const std::vector<TCase> cases = {
      {"animated GIF, resized, no dither, slower",
       {[](TForm_size& d) {
          ClickOn(test::Part<QRadioButton>(d, "RadioButton2"));
          // With the aspect ratio kept, width 96 gives height 96 × 72 / 128 = 54, which matches
          // --size 96x54 and the caption "96 x 54".
          Retype(test::Part<QLineEdit>(d, "pic_width"), "96");  // 16:9 keeps the height at 54
          // Filter index 0 is paired with --filter smooth in this case's command line options.
          test::Part<QComboBox>(d, "ComboBox1")->setCurrentIndex(0);
          QTest::mouseClick(test::Part<QPushButton>(d, "Button1"), Qt::LeftButton);
        },
        [](TForm_frames& d) {
          Retype(test::Part<QLineEdit>(d, "IPS"), "4");
          // One click up turns 4 into 4.1, the --ips value. Over 2 s that is 8.2 pictures, and the
          // frames caption shows 8.
          QTest::mouseClick(test::Part<TUpDown>(d, "UpDown1")->UpButton(), Qt::LeftButton);
          QTest::mouseClick(test::Part<QPushButton>(d, "Button1"), Qt::LeftButton);
        },
        [](TForm_Format& d) {
          // Format index 2 with quality index 2 matches --format gif --gif-quality 2. Clearing
          // DitherColor gives --no-dither, and the delay scroll bar counts hundredths, so 23 is
          // 0.23 s.
          test::Part<QComboBox>(d, "ComboBox1")->setCurrentIndex(2);
          test::Part<QComboBox>(d, "ComboBox2")->setCurrentIndex(2);
          ClickOn(test::Part<QCheckBox>(d, "DitherColor"));
          test::Part<QScrollBar>(d, "ScrollBar1")->setValue(23);
          QTest::mouseClick(test::Part<QPushButton>(d, "Button1"), Qt::LeftButton);
        },
        4},
       {"--ips", "4.1", "--size", "96x54", "--filter", "smooth", "--format", "gif", "--gif-quality", "2", "--no-dither",
        "--delay", "0.23", "--effect", "Invert"},
       {"96 x 54", "8", "Animated GIF", "Invert"}},
      {"Targa stills in 256 colours, compressed",
       {[](TForm_size& d) { QTest::mouseClick(test::Part<QPushButton>(d, "Button1"), Qt::LeftButton); },
        [](TForm_frames& d) {
          // 1.5 pictures a second over 2 s gives the caption "3".
          Retype(test::Part<QLineEdit>(d, "IPS"), "1.5");
          QTest::mouseClick(test::Part<QPushButton>(d, "Button1"), Qt::LeftButton);
        },
        [](TForm_Format& d) {
          // Index 4 is TGA; the radio and check box give --tga-colors 256 and --tga-compress.
          test::Part<QComboBox>(d, "ComboBox1")->setCurrentIndex(4);
          ClickOn(test::Part<QRadioButton>(d, "tga_256"));
          ClickOn(test::Part<QCheckBox>(d, "tga_comession"));
          QTest::mouseClick(test::Part<QPushButton>(d, "Button1"), Qt::LeftButton);
        },
        3},
       {"--ips", "1.5", "--format", "tga", "--tga-colors", "256", "--tga-compress", "--effect", "Emboss"},
       {"128 x 72", "3", "TGA", "Emboss"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both output folders are cleared before each case so that files from the previous case cannot
    // match.
    fs::remove_all(Folder / "window");
    fs::remove_all(Folder / "cli");
    const auto windowFiles = FilesIn(RunInWindow(clip, c.steps));
    EXPECT_EQ(Captions, c.captions);

    // The command line writes into Folder/cli, and its OutputPics subfolder is what gets compared.
    std::vector<std::string> arguments = {"convert", clip, "-o", (Folder / "cli").string(), "-q"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const test::TCliRun cli = test::RunCli(arguments);
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    const auto cliFiles = FilesIn(Folder / "cli" / "OutputPics");
    ASSERT_FALSE(cliFiles.empty());
    // Equal counts, together with every command line file having a byte-identical window file of
    // the same name, mean the two sets are the same.
    EXPECT_EQ(windowFiles.size(), cliFiles.size());
    for (const auto& [name, bytes] : cliFiles) {
      ASSERT_TRUE(windowFiles.count(name)) << name;
      EXPECT_TRUE(windowFiles.at(name) == bytes) << name << " differs";
    }
  }
}

}  // namespace
}  // namespace cw
