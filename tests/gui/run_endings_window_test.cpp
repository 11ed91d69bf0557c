// How a run ends, as the window tells it: pictures that could not be written,
// an existing GIF on FFmpeg's route ("Windows 256 Colors"), and Cancel.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/main_window.h"
#include "app/sure_form.h"
#include "controls/kvt_button.h"
#include "convert/result_names.h"
#include "gui/gui_events.h"
#include "gui/modal_answers.h"
#include "player_window_fixture.h"
#include "settings/settings_tables.h"
#include "window_parts.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class RunEndings : public test::PlayerWindow {
 protected:
  fs::path Out() const { return fs::path(FOut.path().toStdString()); }
  fs::path Results() const { return Out() / "OutputPics"; }

  // Runs into Out(): the overwrite prompt gets `answer` (the name of one of its
  // buttons), message boxes are closed (the finish question with No), and `during`
  // runs on every pass of the event loop while the run goes. Returns what was
  // shown, in order: "prompt" for the prompt, else the box's text.
  QStringList Run(const char* answer = "cancel_button", const std::function<void()>& during = {}) {
    Form->Settings().OutputFolder = Out().string();
    QStringList shown;
    test::TModalAnswers answers([&](QWidget& modal) {
      if (auto* prompt = qobject_cast<Tsure_Form*>(&modal)) {
        shown << QStringLiteral("prompt");
        test::Click(*prompt->findChild<TKVTButton*>(QString::fromLatin1(answer)));
        return;
      }
      shown << test::MessageText(modal);
      test::Press(modal, QMessageBox::No);
      test::Press(modal, QMessageBox::Ok);
    });
    QTimer watch;
    if (during) QObject::connect(&watch, &QTimer::timeout, during);
    watch.start(1);
    Form->Run();
    return shown;
  }

  QTemporaryDir FOut;
};

// A folder holding a picture's name stands in for a full disk or a read-only
// folder: the picture cannot be written. The run says so with the system's reason
// before it offers the result, and says it also when nothing at all was written.
TEST_F(RunEndings, PicturesThatCouldNotBeWrittenAreToldBeforeTheFinishQuestion) {
  Form->Settings().OutputFormat = ofBmp;  // the 2 s clip at 1 image per second: two stills
  const struct {
    const char* What;
    std::vector<int> Blocked;
    bool FinishQuestion;
  } cases[] = {{"one of two", {1}, true}, {"both", {0, 1}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(Results());
    Form->Settings().OutputFolder = Out().string();
    for (int j : c.Blocked) fs::create_directories(ResultFileName(Form->Settings(), j, 2));
    const std::string first = ResultFileName(Form->Settings(), c.Blocked.front(), 2);
    QStringList expected = {QStringLiteral("prompt"),
                            QString::fromStdString(std::to_string(c.Blocked.size()) +
                                                   " of 2 pictures could not be written.\nThe first failed: "
                                                   "Cannot write file " +
                                                   first + ": Is a directory")};
    if (c.FinishQuestion) expected << QStringLiteral("Task has been finished.\nDo you want to open output folder?");
    EXPECT_EQ(Run("yesall_button"), expected);
  }
}

// "Windows 256 Colors" meets an existing GIF with the same prompt and answers as
// the other qualities.
TEST_F(RunEndings, QualityOneAsksBeforeReplacingAnExistingGif) {
  const struct {
    const char* Answer;
    bool Replaced;
  } cases[] = {{"ok_button", true}, {"yesall_button", true}, {"no_button", false}, {"cancel_button", false}};
  Form->Settings().GifQuality = gqWindows256;
  const fs::path gif = Results() / (fs::path(Form->Settings().InputFile).filename().string() + ".gif");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    fs::create_directories(Results());
    std::ofstream(gif, std::ios::binary) << "older file";
    QStringList expected = {QStringLiteral("prompt")};
    if (c.Replaced) expected << QStringLiteral("Task has been finished.\nDo you want to open output folder?");
    EXPECT_EQ(Run(c.Answer), expected);
    if (c.Replaced) EXPECT_EQ(ReadBytes(gif).substr(0, 6), "GIF89a");
    else EXPECT_EQ(ReadBytes(gif), "older file");
    EXPECT_EQ(std::distance(fs::directory_iterator(Results()), {}), 1);  // no temporary file left
  }
}

// Cancel ends every route without a word of a finished task: the window says the
// task was cancelled.
TEST_F(RunEndings, CancelSaysTheTaskWasCancelled) {
  // 20 s at 25 images per second: FFmpeg's route makes 500 pictures of 640 x 360,
  // the picture loop 500 stills; either is still at work when Cancel is pressed.
  Form->OpenFile(QString::fromStdString(test::TestPatternClip("25", 20, "mp4", "640x360")));
  ASSERT_TRUE(State().VideoLoaded());
  Form->Settings().ImagesPerSecond = "25";
  const struct {
    const char* What;
    int Format, Quality;
  } routes[] = {{"Windows 256 Colors", ofAnimatedGif, gqWindows256}, {"stills", ofBmp, gqBestQuality}};
  for (const auto& route : routes) {
    SCOPED_TRACE(route.What);
    fs::remove_all(Results());
    Form->Settings().OutputFormat = route.Format;
    Form->Settings().GifQuality = route.Quality;
    bool pressed = false;
    const QStringList shown = Run("cancel_button", [&] {
      auto* cancel = test::Part<TKVTButton>(*Form, "cancel_run");
      if (pressed || !cancel->isVisible() || !test::Part<QLabel>(*Form, "Label11")->isVisible()) return;
      test::Click(*cancel);
      pressed = true;
    });
    EXPECT_TRUE(pressed);
    EXPECT_EQ(shown, QStringList{"The task was cancelled."});
    EXPECT_FALSE(fs::exists(Results() / (fs::path(Form->Settings().InputFile).filename().string() + ".gif")));
    EXPECT_TRUE(test::Part<TKVTButton>(*Form, "RUN_BUTTON")->isVisible());
  }
}

}  // namespace
}  // namespace cw
