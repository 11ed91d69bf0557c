// Scenarios through the real main window: start-up, loading, runs, keys, resize
// and closing while loops deliver events.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <cstring>

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/data_folder.h"
#include "app/main_window.h"
#include "app/sure_form.h"
#include "controls/kvt_button.h"
#include "dialogs/format_form.h"
#include "gui/gui_events.h"
#include "gui/modal_answers.h"
#include "player/video_loader.h"
#include "settings/setup_ini.h"
#include "support/clip_fixtures.h"
#include "window_parts.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

// Frames and size of a GIF as giflib reads it; -1 frames when it cannot.
struct TGifFacts {
  int Frames = -1;
  int Width = 0;
  int Height = 0;
};

TGifFacts ReadGif(const fs::path& file) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  // When giflib cannot open the file, the default facts are returned, so Frames reads -1.
  if (!gif) return {};
  TGifFacts facts;
  // If the file opens but DGifSlurp fails, the facts keep Frames at -1; the handle is still closed
  // below.
  if (DGifSlurp(gif) == GIF_OK) facts = {gif->ImageCount, gif->SWidth, gif->SHeight};
  DGifCloseFile(gif, &error);
  return facts;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Binary mode keeps every byte as stored; a file that cannot be opened gives an empty string.
  return {std::istreambuf_iterator<char>(in), {}};
}

// 2 s, 25 frames per second, 160 x 120.
std::string ShortClip() { return test::TestPatternClip("25", 2, "mp4", "160x120"); }
// 10 s: at one image per second the run decodes 25 pictures per image, with a
// pause for events after each, so it is still running when a scenario steps in.
std::string LongClip() { return test::TestPatternClip("25", 10, "mp4", "160x120"); }

void Key(QWidget& window, QEvent::Type type, int key) {
  QKeyEvent event(type, key, Qt::NoModifier);
  // sendEvent delivers the key synchronously, so the window has handled it before Key returns.
  QCoreApplication::sendEvent(&window, &event);
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FHome.isValid());
    // Pointing HOME at the temporary folder puts the data folder and Setup.ini inside it.
    // XDG_CONFIG_HOME is unset so that nothing resolves to the real user's configuration.
    qputenv("HOME", FHome.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    Start();
  }

  // The program's start-up, as main() does it (without the splash).
  void Start() {
    // Start is called again by some tests. The old window is destroyed only after the new one is
    // built, unless the test has reset FForm first.
    FForm = std::make_unique<TForm1>();
    ASSERT_TRUE(FForm->Initialised());
    FForm->CreateAboutWindow();
    FForm->CreateDialogs();
    FForm->show();
    // Lets the events queued by show run before a test looks at visibility or geometry.
    QCoreApplication::processEvents();
  }

  fs::path Home() const { return FHome.path().toStdString(); }
  fs::path DataFolder() const { return Home() / "Documents" / "Quillmark" / "Clipweaver"; }

  // Loads `video`, answering any message box; returns the texts shown.
  QStringList Load(const std::string& video) {
    QStringList messages;
    // This handler records each message box's text and answers it with Ok. It applies only while
    // `answers` lives, that is, during OpenFile.
    test::TModalAnswers answers([&](QWidget& modal) {
      messages << test::MessageText(modal);
      test::Press(modal, QMessageBox::Ok);
    });
    FForm->OpenFile(QString::fromStdString(video));
    return messages;
  }

  // Runs a conversion into `folder`, answering the finish question No.
  QStringList Run(const fs::path& folder, const std::function<void(Tsure_Form&)>& prompt = {}) {
    // The folder goes straight into the settings, without the separator the window adds, so a test
    // can check what the run itself does with it.
    FForm->Settings().OutputFolder = folder.string();
    QStringList messages;
    test::TModalAnswers answers([&](QWidget& modal) {
      // The overwrite prompt is told apart from message boxes by its type. It is logged as
      // "prompt" instead of its text, so tests can count it, and it is rejected unless a test
      // supplies an answer.
      if (auto* sure = qobject_cast<Tsure_Form*>(&modal)) {
        messages << QStringLiteral("prompt");
        if (prompt) prompt(*sure);
        else sure->reject();
        return;
      }
      messages << test::MessageText(modal);
      // No answers the finish question so no folder is opened; Ok covers notices such as the one
      // shown after a cancelled run.
      test::Press(modal, QMessageBox::No);
      test::Press(modal, QMessageBox::Ok);
    });
    // Run returns when the conversion has ended. Timers a test starts beforehand fire during it,
    // because the run lets events through.
    FForm->Run();
    return messages;
  }

  QTemporaryDir FHome;
  std::unique_ptr<TForm1> FForm;
};

// --- Start-up ---------------------------------------------------------------------

TEST_F(MainWindowTest, FirstStartMakesTheDataFolderAndShowsItWithoutWritingSettings) {
  EXPECT_TRUE(fs::is_directory(DataFolder()));
  // The shown folder always ends in "/".
  EXPECT_EQ(test::Part<QLineEdit>(*FForm, "Edit1")->text().toStdString(), DataFolder().string() + "/");
  // A first start must not create Setup.ini; the settings are only read.
  EXPECT_FALSE(fs::exists(DataFolder() / "Setup.ini"));
  EXPECT_EQ(test::Part<TKVTButton>(*FForm, "KVTButton6")->MYText(), "Animated GIF");
}

TEST_F(MainWindowTest, StoredOutputFolderIsShownWithItsSeparator) {
  const struct {
    const char* Stored;
    const char* Shown;
  } cases[] = {
      {"/srv/gifs", "/srv/gifs/"},
      {"/srv/gifs/", "/srv/gifs/"},
      {"/", "/"},
      {"", ""},  // present but empty: no folder, a run asks for one
  };
  for (const auto& c : cases) {
    // Each case rewrites Setup.ini and builds a fresh window, which reads the file at start-up.
    std::ofstream(DataFolder() / "Setup.ini") << "[Setup]\nOutputDir=" << c.Stored << "\n";
    Start();
    EXPECT_EQ(test::Part<QLineEdit>(*FForm, "Edit1")->text().toStdString(), c.Shown) << c.Stored;
  }
}

// A stored folder holding a zero byte would name another folder where the system
// reads it: it is refused with a warning naming the file and the key, and the
// data folder is shown instead.
TEST_F(MainWindowTest, StoredOutputFolderWithAZeroByteIsRefused) {
  std::ofstream(DataFolder() / "Setup.ini", std::ios::binary)
      << "[Setup]\nOutputDir=" << Home().string() << std::string(1, '\0') << "/more\n";
  QString told;
  test::TModalAnswers answers([&](QWidget& modal) {
    // The modal is taken to be a message box; close dismisses it without pressing any of its
    // buttons.
    told = static_cast<QMessageBox&>(modal).text();
    modal.close();
  });
  Start();
  EXPECT_EQ(test::Part<QLineEdit>(*FForm, "Edit1")->text().toStdString(), DataFolder().string() + "/");
  EXPECT_TRUE(told.contains(QString::fromStdString((DataFolder() / "Setup.ini").string()))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("OutputDir="))) << told.toStdString();
}

TEST_F(MainWindowTest, BeforeALoadThePlayerAndRunAreLockedAndTheTimelineHidden) {
  for (TKVTButton* button :
       {test::Part<TKVTButton>(*FForm, "PLAY_BUTTON"), test::Part<TKVTButton>(*FForm, "PAUSE_BUTTON"),
        test::Part<TKVTButton>(*FForm, "STOP_BUTTON"), test::Part<TKVTButton>(*FForm, "PREV_BUTTON"),
        test::Part<TKVTButton>(*FForm, "NEXT_BUTTON"), test::Part<TKVTButton>(*FForm, "CAP_BUTTON"),
        test::Part<TKVTButton>(*FForm, "RUN_BUTTON"), test::Part<TKVTButton>(*FForm, "KVTButton2"),
        test::Part<TKVTButton>(*FForm, "KVTButton5"), test::Part<TKVTButton>(*FForm, "KVTButton6"),
        test::Part<TKVTButton>(*FForm, "KVTButton7"), test::Part<TKVTButton>(*FForm, "KVTButton8")})
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  // The timeline parts and the cancel button stay hidden until a video is loaded.
  for (QWidget* part : {static_cast<QWidget*>(test::Part<QLabel>(*FForm, "Image9")),
                        static_cast<QWidget*>(test::Part<QLabel>(*FForm, "Image_pro")),
                        static_cast<QWidget*>(test::Part<QLabel>(*FForm, "work_image")),
                        static_cast<QWidget*>(test::Part<QLabel>(*FForm, "Panel1")),
                        static_cast<QWidget*>(test::Part<QLabel>(*FForm, "Panel2")),
                        static_cast<QWidget*>(test::Part<TKVTButton>(*FForm, "cancel_run"))})
    EXPECT_FALSE(part->isVisible()) << part->objectName().toStdString();
  // Cancel has exactly Run's geometry, so swapping which one is visible puts Cancel in Run's place
  // during a run.
  EXPECT_EQ(test::Part<TKVTButton>(*FForm, "cancel_run")->geometry(),
            test::Part<TKVTButton>(*FForm, "RUN_BUTTON")->geometry());
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Label8")->text(), "Original Info: Unknown");
  EXPECT_EQ(test::Part<QLineEdit>(*FForm, "path")->text(), kPathPrompt);
}

// --- The format choice kept in Setup.ini ---------------------------------------------

TEST_F(MainWindowTest, StartUpTakesTheStoredFormat) {
  // A null entry means no Setup.ini at all. The numbers index the same format list whose captions
  // are listed in the format test below (0 JPG, 3 Still GIF, 8 ICO).
  const struct {
    const char* stored;
    int format;
    const char* caption;
  } cases[] = {
      {nullptr, ofAnimatedGif, "Animated GIF"},
      {"0", ofJpeg, "JPG"},
      {"8", ofIco, "ICO"},
      {"3", ofStillGif, "Still GIF"},
  };
  for (const auto& c : cases) {
    // The previous window is destroyed before Setup.ini is changed and a new one is built from it.
    FForm.reset();
    fs::remove(DataFolder() / "Setup.ini");
    if (c.stored) std::ofstream(DataFolder() / "Setup.ini") << "[Setup]\nOutputFormat=" << c.stored << "\n";
    Start();
    EXPECT_EQ(test::Part<TKVTButton>(*FForm, "KVTButton6")->MYText(), c.caption) << (c.stored ? c.stored : "missing");
    EXPECT_EQ(FForm->Settings().EffectiveOutputFormat(), c.format) << (c.stored ? c.stored : "missing");
  }
}

// A stored value that is no format number (text, or a number outside the list) is
// reported naming the file, the key and the value; the window takes Animated GIF,
// which the card shows and a run writes, and leaves the file as it was.
TEST_F(MainWindowTest, AStoredFormatThatIsNoFormatIsReportedAndAnimatedGifTaken) {
  // The first value is text; the others are numbers outside the list, which runs from 0 to 8.
  for (const char* stored : {"gif", "12", "-1"}) {
    FForm.reset();
    std::ofstream(DataFolder() / "Setup.ini") << "[Setup]\nOutputFormat=" << stored << "\n";
    QStringList told;
    {
      test::TModalAnswers answers([&](QWidget& modal) {
        told << test::MessageText(modal);
        test::Press(modal, QMessageBox::Ok);
      });
      Start();
    }
    const std::string file = (DataFolder() / "Setup.ini").string();
    EXPECT_EQ(told, QStringList{QString::fromStdString("\"" + file + "\": OutputFormat=" + stored +
                                                       " is not a format number from 0 to 8; "
                                                       "\"Animated GIF\" is used instead.")});
    EXPECT_EQ(FForm->Settings().EffectiveOutputFormat(), ofAnimatedGif) << stored;
    EXPECT_EQ(test::Part<TKVTButton>(*FForm, "KVTButton6")->MYText(), "Animated GIF");
    // Reading the raw value back shows the refused entry is left in the file untouched.
    EXPECT_EQ(TSetupIni(DataFolder() / "Setup.ini").Read("Setup", "OutputFormat"), stored);
  }
}

TEST_F(MainWindowTest, FormatOkStoresTheChoiceEvenWhenUnchangedAndCancelNothing) {
  ASSERT_TRUE(Load(ShortClip()).isEmpty());
  auto* dialog = test::Part<TForm_Format>(*FForm, "Form_Format");
  // The zero-delay timer is queued before the dialog opens. It runs inside the dialog's own loop
  // once KVTButton6 opens it, sets the combo box and presses Ok (Button1) or Cancel (Button2).
  const auto choose = [&](int format, bool ok) {
    QTimer::singleShot(0, dialog, [=] {
      test::Part<QComboBox>(*dialog, "ComboBox1")->setCurrentIndex(format);
      QTest::mouseClick(test::Part<QPushButton>(*dialog, ok ? "Button1" : "Button2"), Qt::LeftButton);
    });
    test::Click(*test::Part<TKVTButton>(*FForm, "KVTButton6"));
  };
  const auto stored = [&] { return TSetupIni(DataFolder() / "Setup.ini").Read("Setup", "OutputFormat"); };
  // Animated GIF is already current, yet Ok still writes its number, 2.
  choose(ofAnimatedGif, true);
  EXPECT_EQ(stored(), "2");
  const char* captions[] = {"JPG", "BMP", "Animated GIF", "Still GIF", "TGA", "TIF", "PCX", "PNG", "ICO"};
  // Walks all nine formats in list order, so the last Ok leaves 8 (ICO) stored.
  for (int format = 0; format < 9; ++format) {
    choose(format, true);
    EXPECT_EQ(stored(), std::to_string(format));
    EXPECT_EQ(test::Part<TKVTButton>(*FForm, "KVTButton6")->MYText(), captions[format]);
  }
  // PNG is picked and then cancelled: the stored 8, the setting and the caption all stay ICO.
  choose(ofPng, false);
  EXPECT_EQ(stored(), "8");
  EXPECT_EQ(FForm->Settings().OutputFormat, ofIco);
  EXPECT_EQ(test::Part<TKVTButton>(*FForm, "KVTButton6")->MYText(), "ICO");
}

TEST_F(MainWindowTest, AFormatThatCannotBeStoredIsToldAndStillHolds) {
  ASSERT_TRUE(Load(ShortClip()).isEmpty());
  // Without the data folder Setup.ini cannot be written, so storing the choice fails.
  fs::remove_all(DataFolder());  // Setup.ini can no longer be written
  auto* dialog = test::Part<TForm_Format>(*FForm, "Form_Format");
  QStringList told;
  test::TModalAnswers answers([&](QWidget& modal) {
    // The format dialog is modal too; it is skipped here because the queued timer drives it.
    if (&modal == dialog) return;
    told << test::MessageText(modal);
    test::Press(modal, QMessageBox::Ok);
  });
  QTimer::singleShot(0, dialog, [=] {
    test::Part<QComboBox>(*dialog, "ComboBox1")->setCurrentIndex(ofPng);
    QTest::mouseClick(test::Part<QPushButton>(*dialog, "Button1"), Qt::LeftButton);
  });
  test::Click(*test::Part<TKVTButton>(*FForm, "KVTButton6"));
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].startsWith("The format choice could not be saved.")) << told[0].toStdString();
  // The choice holds in memory even though it could not be saved.
  EXPECT_EQ(FForm->Settings().OutputFormat, ofPng);
  EXPECT_EQ(test::Part<TKVTButton>(*FForm, "KVTButton6")->MYText(), "PNG");
}

// --- Loading ------------------------------------------------------------------------

TEST_F(MainWindowTest, LoadSetsEveryControlForTheVideo) {
  const std::string clip = ShortClip();
  // The effect is set to something else first, to show that a load puts it back to None.
  test::Part<TKVTButton>(*FForm, "KVTButton5")->SetMYText(QStringLiteral("Invert"));  // a load resets the effect
  EXPECT_TRUE(Load(clip).isEmpty());

  EXPECT_EQ(test::Part<QLineEdit>(*FForm, "path")->text().toStdString(), clip);
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Label8")->text(), "Original Info: 00:00:02 / 160 x 120 / 25 FPS");
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Label9")->text(), "Start point: 00:00:00");
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Label12")->text(), "End point: 00:00:02");
  EXPECT_EQ(test::Part<TKVTButton>(*FForm, "KVTButton2")->MYText(), "160 x 120");
  EXPECT_EQ(test::Part<TKVTButton>(*FForm, "KVTButton5")->MYText(), "None");
  // One image per second over a 2 s clip gives 2 images.
  EXPECT_EQ(test::Part<TKVTButton>(*FForm, "KVTButton7")->MYText(), "2");  // 1 image per second over 2 s
  // 25 frames per second over 2 s gives 50 frames.
  EXPECT_EQ(FForm->Player().TotalFrames, 50);

  // The progress bar starts with width 0 because the timeline position is 0.
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Image_pro")->width(), 0);
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Panel1")->x(), 8);
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Panel2")->x(),
            test::Part<QLabel>(*FForm, "Image9")->x() + test::Part<QLabel>(*FForm, "Image9")->width());
  // The work range starts 10 past the start marker at 8 and ends 10 before the end marker.
  EXPECT_EQ(test::Part<QLabel>(*FForm, "work_image")->x(), 18);
  EXPECT_EQ(test::Part<QLabel>(*FForm, "work_image")->width(), test::Part<QLabel>(*FForm, "Panel2")->x() - 8 - 10);
  for (QWidget* part : {static_cast<QWidget*>(test::Part<QLabel>(*FForm, "Image9")),
                        static_cast<QWidget*>(test::Part<QLabel>(*FForm, "Image_pro")),
                        static_cast<QWidget*>(test::Part<QLabel>(*FForm, "work_image")),
                        static_cast<QWidget*>(test::Part<QLabel>(*FForm, "Panel1")),
                        static_cast<QWidget*>(test::Part<QLabel>(*FForm, "Panel2"))})
    EXPECT_TRUE(part->isVisible()) << part->objectName().toStdString();
  for (TKVTButton* button :
       {test::Part<TKVTButton>(*FForm, "OPEN_BUTTON"), test::Part<TKVTButton>(*FForm, "PLAY_BUTTON"),
        test::Part<TKVTButton>(*FForm, "STOP_BUTTON"), test::Part<TKVTButton>(*FForm, "PREV_BUTTON"),
        test::Part<TKVTButton>(*FForm, "NEXT_BUTTON"), test::Part<TKVTButton>(*FForm, "CAP_BUTTON"),
        test::Part<TKVTButton>(*FForm, "RUN_BUTTON"), test::Part<TKVTButton>(*FForm, "KVTButton2"),
        test::Part<TKVTButton>(*FForm, "KVTButton5"), test::Part<TKVTButton>(*FForm, "KVTButton6"),
        test::Part<TKVTButton>(*FForm, "KVTButton7"), test::Part<TKVTButton>(*FForm, "KVTButton8")})
    EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  EXPECT_EQ(test::Part<TPreviewDisplay>(*FForm, "Display")->cursor().shape(), Qt::PointingHandCursor);

  // The first picture fills the preview's height, with black bars left and right
  // (the preview is relatively wider than 4:3).
  const QImage shown = test::Part<TPreviewDisplay>(*FForm, "Display")->Composed();
  ASSERT_FALSE(shown.isNull());
  // Width times 3 exceeding height times 4 means the preview is wider than 4:3, so the 4:3 picture
  // fills the height and leaves bars at the sides.
  ASSERT_GT(test::Part<TPreviewDisplay>(*FForm, "Display")->width() * 3,
            test::Part<TPreviewDisplay>(*FForm, "Display")->height() * 4);
  // The composed picture is in device pixels, so its size is the widget size times the device
  // pixel ratio.
  EXPECT_EQ(shown.size(), test::Part<TPreviewDisplay>(*FForm, "Display")->size() *
                              test::Part<TPreviewDisplay>(*FForm, "Display")->devicePixelRatioF());
  // The middle of the left edge falls on a bar; the top centre falls on the picture itself.
  EXPECT_EQ(shown.pixelColor(0, shown.height() / 2), QColor(Qt::black));  // "None" again: black bars
  EXPECT_NE(shown.pixelColor(shown.width() / 2, 0), QColor(Qt::black));
}

// A load that fails after a good one leaves the window as before any load: no
// picture, facts or commands of the earlier video stay on offer, and the message
// says why.
TEST_F(MainWindowTest, AFailedLoadAfterAGoodOneLeavesNoVideoAndSaysWhy) {
  // The placeholder is taken before any load, so a failed load can be compared against it byte for
  // byte.
  const TBitmap placeholder = FForm->PreviewPicture();
  // A folder whose name ends in .mp4 checks that the kind of path is tested, not just its
  // extension.
  const fs::path folder = Home() / "clips.mp4";
  fs::create_directories(folder);
  const std::string missing = (Home() / "missing.mp4").string();
  const struct {
    const char* What;
    std::string Video;
    QString Message;
  } cases[] = {
      {"no video", test::MakeFile("notes.mp4", "This is a text file, not a video.\n"),
       "Fail to recognize the video format!"},
      {"missing", missing, QString::fromStdString("The file \"" + missing + "\" does not exist.")},
      {"folder", folder.string(), "\"clips.mp4\" is a folder, not a video file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case starts from a good load, so the failure must undo everything that load set.
    ASSERT_TRUE(Load(ShortClip()).isEmpty());
    EXPECT_EQ(Load(c.Video), QStringList{c.Message});

    EXPECT_EQ(FForm->State(), TWindowState::NoVideo);
    EXPECT_FALSE(FForm->Player().VideoLoaded());
    EXPECT_FALSE(FForm->Decoder().FileLoaded());
    EXPECT_EQ(test::Part<QLineEdit>(*FForm, "path")->text(), QString::fromLatin1(kPathPrompt));
    EXPECT_EQ(test::Part<QLabel>(*FForm, "Label8")->text(), "Original Info: Unknown");
    EXPECT_EQ(test::Part<QLabel>(*FForm, "Label12")->text(), "End point: 00:00:00");
    EXPECT_EQ(test::Part<TKVTButton>(*FForm, "KVTButton2")->MYText(), "None");
    EXPECT_EQ(test::Part<TKVTButton>(*FForm, "KVTButton7")->MYText(), "None");
    for (const char* name : {"PLAY_BUTTON", "STOP_BUTTON", "CAP_BUTTON", "RUN_BUTTON", "KVTButton2", "KVTButton8"})
      EXPECT_FALSE(test::Part<TKVTButton>(*FForm, name)->isEnabled()) << name;
    EXPECT_TRUE(test::Part<TKVTButton>(*FForm, "OPEN_BUTTON")->isEnabled());
    EXPECT_FALSE(test::Part<QLabel>(*FForm, "Panel1")->isVisible());
    // The sizes must match before memcmp, or it could read past the smaller buffer.
    ASSERT_EQ(FForm->PreviewPicture().BitsSize(), placeholder.BitsSize());
    EXPECT_EQ(std::memcmp(FForm->PreviewPicture().Bits(), placeholder.Bits(), placeholder.BitsSize()), 0);
    // Run is not offered: pressed all the same, it starts nothing and says nothing.
    EXPECT_TRUE(Run(Home() / "out").isEmpty());
    EXPECT_FALSE(fs::exists(Home() / "out" / "OutputPics"));
  }
}

TEST_F(MainWindowTest, ADropLoadsTheFirstFileAndIsIgnoredDuringARun) {
  const auto drop = [&](const QStringList& files) { FForm->DropFiles(files); };
  const QString first = QString::fromStdString(ShortClip());
  // Only the first of the three files is loaded. The missing path is never tried, so no message
  // box appears.
  drop({first, QString::fromStdString(LongClip()), QStringLiteral("/no/such/video.mp4")});
  EXPECT_EQ(test::Part<QLineEdit>(*FForm, "path")->text(), first);

  // A file dropped while a run reads the decoder would pull it from under the run.
  bool dropped = false;
  QTimer during;
  // The timer drops a file once, the first time it sees the window running; the flag keeps later
  // ticks from dropping again.
  QObject::connect(&during, &QTimer::timeout, [&] {
    if (dropped || !(FForm->State() == TWindowState::Running)) return;
    drop({QString::fromStdString(LongClip())});
    dropped = true;
  });
  during.start(1);
  Run(Home());
  EXPECT_TRUE(dropped);
  EXPECT_EQ(test::Part<QLineEdit>(*FForm, "path")->text(), first);
  // The GIF written is the short clip's, with 2 frames, which proves the drop did not change the
  // run's input.
  EXPECT_EQ(ReadGif(Home() / "OutputPics" / (fs::path(ShortClip()).stem().string() + ".gif")).Frames, 2);
}

TEST_F(MainWindowTest, ChosenOutputFolderIsShownAndStoredAtOnce) {
  const struct {
    std::string Chosen;
    std::string Stored;
  } cases[] = {
      {(Home() / "gifs").string(), (Home() / "gifs").string() + "/"},
      {"/", "/"},  // a root already ends in its separator
  };
  fs::create_directory(Home() / "gifs");
  for (const auto& c : cases) {
    QString title;
    // The handler checks that the modal is the folder browser, notes its title and accepts it on
    // the case's folder.
    test::TModalAnswers answers([&](QWidget& modal) {
      auto* browser = qobject_cast<QFileDialog*>(&modal);
      ASSERT_NE(browser, nullptr);
      title = browser->windowTitle();
      browser->setDirectory(QString::fromStdString(c.Chosen));
      static_cast<QDialog*>(browser)->accept();
    });
    test::Click(*test::Part<TKVTButton>(*FForm, "KVTButton1"));
    EXPECT_EQ(title, "Please select path:");
    EXPECT_EQ(test::Part<QLineEdit>(*FForm, "Edit1")->text().toStdString(), c.Stored);
    // The choice reaches Setup.ini at once, separator included, without a run or a close.
    EXPECT_EQ(TSetupIni(DataFolder() / "Setup.ini").Read("Setup", "OutputDir"), c.Stored);
  }
  // A cancelled browser changes nothing.
  test::TModalAnswers cancel([](QWidget& modal) { static_cast<QDialog&>(modal).reject(); });
  test::Click(*test::Part<TKVTButton>(*FForm, "KVTButton1"));
  // The cancelled browser leaves the last case's root folder shown.
  EXPECT_EQ(test::Part<QLineEdit>(*FForm, "Edit1")->text(), "/");
}

// --- Runs ------------------------------------------------------------------------------

TEST_F(MainWindowTest, RunWritesTheAnimatedGifAndUnlocksTheWindow) {
  Load(ShortClip());
  const fs::path folder = Home() / "out";
  fs::create_directory(folder);
  // What a person sees while the run goes: the window locked, Cancel in Run's
  // place, and the "almost done" panel while the GIF is optimised and written.
  bool locked = false, waitPanelShown = false;
  QTimer watch;
  // Polled on every event-loop pass during the run. The "locked" flag needs every condition at the
  // same moment, while the wait panel only needs to be seen once.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!(FForm->State() == TWindowState::Running)) return;
    if (test::Part<TKVTButton>(*FForm, "cancel_run")->isVisible() &&
        !test::Part<TKVTButton>(*FForm, "RUN_BUTTON")->isVisible() &&
        !test::Part<QWidget>(*FForm, "Panel4")->isEnabled() &&
        !test::Part<TKVTButton>(*FForm, "KVTButton5")->isEnabled() &&
        !test::Part<TKVTButton>(*FForm, "KVTButton1")->isEnabled() &&
        !test::Part<QLabel>(*FForm, "Panel1")->isVisible() &&
        !test::Part<TKVTButton>(*FForm, "PLAY_BUTTON")->isEnabled())
      locked = true;
    if (test::Part<QLabel>(*FForm, "Panel_wait")->isVisible()) waitPanelShown = true;
  });
  watch.start(0);
  const QStringList messages = Run(folder);
  watch.stop();
  EXPECT_TRUE(locked);
  EXPECT_TRUE(waitPanelShown);
  EXPECT_FALSE(test::Part<QLabel>(*FForm, "Panel_wait")->isVisible());

  // Only the finish question appears; nothing else is reported.
  EXPECT_EQ(messages, QStringList{"Task has been finished.\nDo you want to open output folder?"});
  // The GIF lands in an OutputPics folder inside the chosen folder, named after the clip's file
  // stem.
  const TGifFacts gif = ReadGif(folder / "OutputPics" / (fs::path(ShortClip()).stem().string() + ".gif"));
  EXPECT_EQ(gif.Frames, 2);
  EXPECT_EQ(gif.Width, 160);
  EXPECT_EQ(gif.Height, 120);
  // The output folder was set without a separator; after the run it is shown with one.
  EXPECT_EQ(test::Part<QLineEdit>(*FForm, "Edit1")->text().toStdString(),
            folder.string() + "/");  // the run added the separator
  // The preview shows the picture the decoder holds after the run: painting it
  // again changes nothing.
  const cw::TBitmap shown = FForm->PreviewPicture();
  // Repainting the current frame must reproduce the preview exactly, byte for byte.
  ASSERT_TRUE(FForm->PaintCurrentFrame());
  ASSERT_EQ(FForm->PreviewPicture().BitsSize(), shown.BitsSize());
  EXPECT_EQ(std::memcmp(FForm->PreviewPicture().Bits(), shown.Bits(), shown.BitsSize()), 0);
  EXPECT_TRUE(test::Part<TKVTButton>(*FForm, "RUN_BUTTON")->isVisible());
  EXPECT_FALSE(test::Part<TKVTButton>(*FForm, "cancel_run")->isVisible());
  EXPECT_FALSE(test::Part<QLabel>(*FForm, "Label11")->isVisible());
  EXPECT_TRUE(test::Part<QWidget>(*FForm, "Panel4")->isEnabled());
  EXPECT_TRUE(test::Part<QLabel>(*FForm, "Panel1")->isVisible());
  EXPECT_FALSE((FForm->State() == TWindowState::Running));
}

TEST_F(MainWindowTest, CancelDuringTheRunWritesNoGif) {
  Load(LongClip());
  test::Part<QLineEdit>(*FForm, "Edit1")->setText(QString::fromStdString(Home().string()));
  // Cancel is pressed as soon as the run shows its progress.
  bool pressed = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // Cancel is pressed once, and only after both Cancel and the progress label Label11 are
    // visible.
    if (!pressed && test::Part<TKVTButton>(*FForm, "cancel_run")->isVisible() &&
        test::Part<QLabel>(*FForm, "Label11")->isVisible()) {
      test::Click(*test::Part<TKVTButton>(*FForm, "cancel_run"));
      pressed = true;
    }
  });
  watch.start(1);
  const QStringList messages = Run(Home());
  EXPECT_TRUE(pressed);
  // After a cancel, only the cancel notice appears.
  EXPECT_EQ(messages, QStringList{"The task was cancelled."});  // no finish question after Cancel
  EXPECT_FALSE(fs::exists(Home() / "OutputPics" / (fs::path(LongClip()).stem().string() + ".gif")));
  EXPECT_TRUE(test::Part<TKVTButton>(*FForm, "RUN_BUTTON")->isVisible());
}

// "High Quality, Small File" makes every frame while the "almost done" panel
// shows: the window keeps answering then, and Cancel stops it without a GIF.
TEST_F(MainWindowTest, CancelWhileTheSharedPaletteGifIsMadeWritesNoGif) {
  Load(ShortClip());
  auto* format = test::Part<TForm_Format>(*FForm, "Form_Format");
  QTimer::singleShot(0, format, [format] {
    // The quality is chosen through ComboBox2 in the format dialog and confirmed with Button1, in
    // the same way as the format choice.
    test::Part<QComboBox>(*format, "ComboBox2")->setCurrentIndex(gqSharedPalette);
    QTest::mouseClick(test::Part<QPushButton>(*format, "Button1"), Qt::LeftButton);
  });
  test::Click(*test::Part<TKVTButton>(*FForm, "KVTButton6"));
  ASSERT_EQ(FForm->Settings().GifQuality, gqSharedPalette);
  bool pressed = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // Waiting for the wait panel as well as Cancel means the press lands while the GIF is being
    // made, not while frames are decoded.
    if (!pressed && test::Part<QLabel>(*FForm, "Panel_wait")->isVisible() &&
        test::Part<TKVTButton>(*FForm, "cancel_run")->isVisible()) {
      test::Click(*test::Part<TKVTButton>(*FForm, "cancel_run"));
      pressed = true;
    }
  });
  watch.start(0);
  const QStringList messages = Run(Home());
  watch.stop();
  EXPECT_TRUE(pressed);
  EXPECT_EQ(messages, QStringList{"The task was cancelled."});  // no finish question after Cancel
  EXPECT_FALSE(fs::exists(Home() / "OutputPics" / (fs::path(ShortClip()).stem().string() + ".gif")));
  EXPECT_FALSE(test::Part<QLabel>(*FForm, "Panel_wait")->isVisible());
  EXPECT_TRUE(test::Part<TKVTButton>(*FForm, "RUN_BUTTON")->isVisible());
  EXPECT_FALSE((FForm->State() == TWindowState::Running));
}

TEST_F(MainWindowTest, OverwritePromptAnswersDecideAboutTheExistingGif) {
  const struct {
    const char* Answer;
    bool Replaced;
    int Questions;  // prompt, then the finish question when something was written
  } cases[] = {{"ok_button", true, 2}, {"cancel_button", false, 1}, {"no_button", false, 1}};
  Load(ShortClip());
  const fs::path gif = Home() / "OutputPics" / (fs::path(ShortClip()).stem().string() + ".gif");
  for (const auto& c : cases) {
    fs::create_directories(gif.parent_path());
    // Each case starts with the same non-GIF file in the output name, so the prompt appears every
    // time.
    std::ofstream(gif, std::ios::binary) << "older file";
    const QStringList messages = Run(Home(), [&](Tsure_Form& prompt) {
      // The prompt's button is found by the object name given in the case.
      test::Click(*prompt.findChild<TKVTButton*>(QString::fromLatin1(c.Answer)));
    });
    EXPECT_EQ(messages.size(), c.Questions) << c.Answer;
    EXPECT_EQ(messages.value(0), "prompt") << c.Answer;
    // A replaced file is a readable 2-frame GIF; a kept file still has its exact old bytes.
    if (c.Replaced) EXPECT_EQ(ReadGif(gif).Frames, 2) << c.Answer;
    else EXPECT_EQ(ReadBytes(gif), "older file") << c.Answer;
  }
}

// --- Keys ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, SpaceAndEscDoNothingBeforeALoadOrDuringARun) {
  Key(*FForm, QEvent::KeyPress, Qt::Key_Space);
  Key(*FForm, QEvent::KeyPress, Qt::Key_Escape);
  // Before a load, Space starts no playback and Esc is not held.
  EXPECT_TRUE(FForm->Player().PlaybackIdle);
  EXPECT_FALSE(FForm->Player().EscapeHeld);

  Load(LongClip());
  bool pressedDuringRun = false;
  // This flag starts true so that the check below fails if the timer never got to record a value.
  bool escapeDuringRun = true;
  bool playedDuringRun = false;
  QTimer during;
  QObject::connect(&during, &QTimer::timeout, [&] {
    // Acts once, and only while a run is going.
    if (pressedDuringRun || !(FForm->State() == TWindowState::Running)) return;
    Key(*FForm, QEvent::KeyPress, Qt::Key_Space);
    playedDuringRun = !FForm->Player().PlaybackIdle;
    Key(*FForm, QEvent::KeyPress, Qt::Key_Escape);
    escapeDuringRun = FForm->Player().EscapeHeld;
    Key(*FForm, QEvent::KeyRelease, Qt::Key_Escape);
    pressedDuringRun = true;
  });
  during.start(1);
  Run(Home());
  EXPECT_TRUE(pressedDuringRun);
  EXPECT_FALSE(escapeDuringRun);
  EXPECT_FALSE(playedDuringRun);

  // Loaded and idle, the keys act: Space plays and pauses, Esc is held until released.
  bool playing = false;
  // Space at the next line starts playback inside its own call. This timer fires during that
  // playback, notes that it is playing and presses Space again to pause, which lets that call
  // return.
  QTimer::singleShot(100, FForm.get(), [&] {
    playing = FForm->State() == TWindowState::Playing && !FForm->Player().PlaybackIdle;
    Key(*FForm, QEvent::KeyPress, Qt::Key_Space);
  });
  Key(*FForm, QEvent::KeyPress, Qt::Key_Space);
  EXPECT_TRUE(playing);
  EXPECT_TRUE(FForm->Player().PlaybackIdle);
  EXPECT_EQ(FForm->State(), TWindowState::Ready);
  Key(*FForm, QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_TRUE(FForm->Player().EscapeHeld);
  Key(*FForm, QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_FALSE(FForm->Player().EscapeHeld);
}

// --- Resize -----------------------------------------------------------------------------------

TEST_F(MainWindowTest, ResizePlacesMarkersBarAndWaitPanel) {
  Load(ShortClip());                                                  // 50 frames at 25 per second
  // The range is given in microseconds: 0.4 s and 1.6 s at 25 frames per second are frames 10 and
  // 40.
  SetWorkRange(FForm->Player(), FForm->Settings(), 400000, 1600000);  // frames 10 and 40
  // 1 000 000 microseconds is 1 s of the 2 s clip.
  FForm->Player().TimelinePos = 1000000;                              // half way
  FForm->resize(1103, 700);
  QCoreApplication::processEvents();

  const int track = test::Part<QLabel>(*FForm, "Image9")->width();
  // At a window width of 1103 the track is 1069 wide.
  ASSERT_EQ(track, 869 + 200);
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Image_pro")->width(), 534);  // Round(0.5 × 1069) = 534 (ties to even)
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Panel1")->x(), 214 + 8);     // Round(10 × 1069/50) = 214
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Panel2")->x(), 855 + 18);    // Round(1069/50 × 40) = 855
  // The work range begins 10 past the start marker (222) and ends 10 before the end marker (873).
  EXPECT_EQ(test::Part<QLabel>(*FForm, "work_image")->x(), 222 + 10);
  EXPECT_EQ(test::Part<QLabel>(*FForm, "work_image")->width(), 873 - 222 - 10);
  const QPoint wait = test::Part<QLabel>(*FForm, "Panel_wait")->mapTo(FForm.get(), QPoint(0, 0));
  // Integer halves: 551 - 122 = 429 across, and 350 - 51 = 299 down.
  EXPECT_EQ(wait.x(), 1103 / 2 - 245 / 2);
  EXPECT_EQ(wait.y(), 700 / 2 - 51);
}

// --- Closing -------------------------------------------------------------------------------------

TEST_F(MainWindowTest, ClosingDuringARunCancelsItThenCloses) {
  Load(LongClip());
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    // Closes while the run is showing progress; later ticks may call close again before the run
    // ends.
    if ((FForm->State() == TWindowState::Running) && test::Part<QLabel>(*FForm, "Label11")->isVisible()) FForm->close();
  });
  closer.start(1);
  Run(Home());
  closer.stop();
  // When Run returns, the window is either still closing or already hidden.
  EXPECT_TRUE((FForm->State() == TWindowState::Closing) || !FForm->isVisible());
  // This pass lets the deferred close finish.
  QCoreApplication::processEvents();  // the close waits for the loop, then happens
  EXPECT_FALSE(FForm->isVisible());
  EXPECT_FALSE(FForm->Decoder().FileLoaded());
  EXPECT_FALSE(fs::exists(Home() / "OutputPics" / (fs::path(LongClip()).stem().string() + ".gif")));
}

TEST_F(MainWindowTest, ClosingDuringASeekEndsTheSeekThenCloses) {
  // One key picture only: a seek near the end decodes its way from the start.
  const std::string clip = test::MakeClip(
      "-f lavfi -i testsrc2=s=160x120:r=25 -t 8 -c:v libx264 -preset ultrafast -g 1000 -pix_fmt yuv420p -an", "mp4");
  Load(clip);
  // The close is queued and runs once the seek lets events through.
  QTimer::singleShot(0, FForm.get(), [&] { FForm->close(); });
  // 7 500 000 microseconds is 7.5 s, near the end; the seek reports false because the close cut it
  // short.
  EXPECT_FALSE(FForm->MYSeek(7500000));  // aborted by the close
  EXPECT_TRUE(FForm->isVisible());       // not yet: the seek was still using the decoder
  QCoreApplication::processEvents();
  EXPECT_FALSE(FForm->isVisible());
  // Once the close completes, the decoder has released the file.
  EXPECT_FALSE(FForm->Decoder().FileLoaded());
}

}  // namespace
}  // namespace cw
