/*
 * These tests check the overwrite prompt in two ways. Some set PromptMode and PromptText directly
 * and call FormActivate. Others go through AskWithPrompt, which shows the prompt modally, builds
 * the question from a file path and returns a TPromptAnswer with confirmed, yes-to-all and
 * cancelled flags. Ask schedules each test's actions on a zero-delay timer, so they run inside the
 * modal wait and AskWithPrompt returns once they close the prompt. Layouts are compared as the
 * left edges of the ok, yes-to-all, skip and cancel buttons.
 */
#include "app/sure_form.h"
#include "app/ask_with_prompt.h"
#include "controls/kvt_button.h"
#include "gui_events.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QTimer>
#include <array>
#include <functional>

namespace cw {
namespace {

// Marks a hidden button in a layout; the visible left edges in these cases are all non-negative.
constexpr int kHidden = -1;

// Left edges of ok, yes-to-all, skip and cancel, or kHidden.
using TLayout = std::array<int, 4>;

std::array<TKVTButton*, 4> Buttons(Tsure_Form& prompt) {
  return {prompt.ok_button, prompt.yesall_button, prompt.no_button, prompt.cancel_button};
}

TLayout LayoutOf(Tsure_Form& prompt) {
  TLayout layout{};
  const auto buttons = Buttons(prompt);
  // Hidden buttons are recorded as kHidden rather than by their x, so two layouts compare equal
  // only when the same buttons show at the same places.
  for (size_t i = 0; i < buttons.size(); ++i) layout[i] = buttons[i]->isHidden() ? kHidden : buttons[i]->x();
  return layout;
}

// Runs `during` once the prompt is up inside AskWithPrompt.
TPromptAnswer Ask(Tsure_Form& prompt, int mode, const QString& file, std::function<void()> during,
                  const QWidget* mainWindow = nullptr) {
  // The zero delay lets the callback run once AskWithPrompt's modal loop is processing events.
  // Because the timer is tied to the prompt, the callback is dropped if the prompt is destroyed
  // first.
  QTimer::singleShot(0, &prompt, during);
  return AskWithPrompt(prompt, mainWindow, mode, file);
}

TEST(SureForm, DesignedWindow) {
  Tsure_Form prompt;
  EXPECT_EQ(prompt.windowTitle(), "Tips");
  EXPECT_EQ(prompt.size(), QSize(443, 266));
  EXPECT_EQ(prompt.Label1->pos(), QPoint(48, 54));
  EXPECT_EQ(prompt.Label1->font().pixelSize(), 12);
  EXPECT_EQ(prompt.PromptMode, 0);
  for (TKVTButton* button : Buttons(prompt)) {
    EXPECT_EQ(button->size(), QSize(95, 33));
    EXPECT_EQ(button->y(), 208);
    EXPECT_FALSE(button->Picture().isNull()) << button->objectName().toStdString();
  }
}

// Mode 2 shows all four buttons, 105 pixels apart. Modes 0 and 3 show ok and cancel at different
// places, and mode 1 shows ok alone. Mode 4 and mode -1 hide every button, and every button keeps
// y 208.
TEST(SureForm, LayoutsPerMode) {
  struct Case {
    int mode;
    TLayout layout;
  };
  const Case cases[] = {
      {0, {122, kHidden, kHidden, 227}},
      {1, {175, kHidden, kHidden, kHidden}},
      {2, {17, 122, 227, 332}},
      {3, {143, kHidden, kHidden, 243}},
      {4, {kHidden, kHidden, kHidden, kHidden}},
      {-1, {kHidden, kHidden, kHidden, kHidden}},
  };
  Tsure_Form prompt;
  for (const Case& c : cases) {
    // Resetting to mode 2 before each case shows all four buttons, so each case proves that its
    // own mode does the hiding.
    prompt.PromptMode = 2;  // start from all four shown
    prompt.FormActivate();
    prompt.PromptMode = c.mode;
    prompt.FormActivate();
    EXPECT_EQ(LayoutOf(prompt), c.layout) << "mode " << c.mode;
    for (TKVTButton* button : Buttons(prompt)) EXPECT_EQ(button->y(), 208);
  }
}

// A carriage return in PromptText is shown as a newline. Activation under mode 7 leaves the
// earlier question in the label.
TEST(SureForm, ActivationShowsTheQuestionUnlessTheModeIsUnknown) {
  Tsure_Form prompt;
  prompt.PromptText = "a.gif\ralready exist,overwrite currently file?";
  prompt.FormActivate();
  EXPECT_EQ(prompt.Label1->text(), "a.gif\nalready exist,overwrite currently file?");

  prompt.PromptMode = 7;
  prompt.PromptText = "b.gif";
  prompt.FormActivate();
  EXPECT_EQ(prompt.Label1->text(), "a.gif\nalready exist,overwrite currently file?");
}

// Each case starts with every flag set to true, so the answer shows exactly which flags the
// clicked button sets.
TEST(SureForm, EachButtonLeavesItsFlagsAndCloses) {
  struct Case {
    const char* button;
    TPromptAnswer answer;
  };
  const Case cases[] = {
      {"ok_button", {true, false, false}},
      {"yesall_button", {true, true, false}},
      {"no_button", {false, false, false}},
      {"cancel_button", {false, false, true}},
  };
  Tsure_Form prompt;
  for (const Case& c : cases) {
    // Flags left over from an earlier question are cleared on activation.
    prompt.PromptConfirmed = prompt.YesToAll = prompt.PromptCancelled = true;
    const TPromptAnswer answer = Ask(prompt, 2, "clip.gif", [&] {
      auto* button = prompt.findChild<TKVTButton*>(c.button);
      ASSERT_NE(button, nullptr);
      EXPECT_FALSE(button->isHidden());
      test::Click(*button);
    });
    EXPECT_EQ(answer.confirmed, c.answer.confirmed) << c.button;
    EXPECT_EQ(answer.yesToAll, c.answer.yesToAll) << c.button;
    EXPECT_EQ(answer.cancelled, c.answer.cancelled) << c.button;
    EXPECT_FALSE(prompt.isVisible()) << c.button;
  }
}

// The title-bar close sets none of the flags, not even cancelled.
TEST(SureForm, ClosingWithTheTitleBarLeavesAllFlagsFalse) {
  Tsure_Form prompt;
  prompt.PromptConfirmed = prompt.YesToAll = prompt.PromptCancelled = true;
  const TPromptAnswer answer = Ask(prompt, 0, "clip.gif", [&] { prompt.close(); });
  EXPECT_FALSE(answer.confirmed);
  EXPECT_FALSE(answer.yesToAll);
  EXPECT_FALSE(answer.cancelled);
  EXPECT_FALSE(prompt.isVisible());
}

// Only the file name is shown, never the folder. A name of 40 characters is shown whole with no
// hint, while 41 characters are cut to 40 plus "..." and the full name goes into a tooltip that is
// removed once the prompt closes.
TEST(SureForm, NamesUpToFortyCharactersAreShownWhole) {
  const QString forty = QString(36, 'n') + ".gif";
  const QString fortyOne = QString(37, 'n') + ".gif";
  ASSERT_EQ(forty.size(), 40);

  Tsure_Form prompt;
  QString shown, hint;
  auto look = [&] {
    shown = prompt.Label1->text();
    hint = prompt.Label1->toolTip();
    test::Click(*prompt.no_button);
  };
  Ask(prompt, 2, "/videos/out/" + forty, look);
  EXPECT_EQ(shown, forty + "\nalready exist,overwrite currently file?");
  EXPECT_EQ(prompt.PromptText, forty + "\ralready exist,overwrite currently file?");
  EXPECT_TRUE(hint.isEmpty());

  Ask(prompt, 2, "/videos/out/" + fortyOne, look);
  EXPECT_EQ(shown, fortyOne.left(40) + "...\nalready exist,overwrite currently file?");
  EXPECT_EQ(hint, fortyOne);
  EXPECT_TRUE(prompt.Label1->toolTip().isEmpty()) << "hint left on after the prompt closed";
}

TEST(SureForm, CutNeverSplitsACharacter) {
  // 39 letters and then characters outside the basic plane (two UTF-16 units each).
  const QString clef = QString::fromUcs4(U"\U0001D11E");
  const QString name = QString(39, 'a') + clef + clef;
  const TPromptQuestion question = PromptQuestion(name);
  // The cut counts whole characters: 39 letters plus one clef make 40, which is 41 UTF-16 units.
  // Counting units instead would cut through the middle of the clef.
  EXPECT_EQ(question.text, QString(39, 'a') + clef + "...\ralready exist,overwrite currently file?");
  EXPECT_EQ(question.hint, name);
}

// The prompt is expected to be centred over the given main window to within 3 pixels on each axis.
TEST(SureForm, PromptIsCentredOverTheMainWindow) {
  QWidget mainWindow;
  mainWindow.setGeometry(100, 80, 903, 669);
  mainWindow.show();
  Tsure_Form prompt;
  QRect shownAt;
  Ask(
      prompt, 0, "clip.gif",
      [&] {
        shownAt = prompt.frameGeometry();
        test::Click(*prompt.cancel_button);
      },
      &mainWindow);
  // The window frame is only known once the prompt has been shown, so allow its width.
  const QPoint offset = shownAt.center() - mainWindow.frameGeometry().center();
  EXPECT_LE(std::abs(offset.x()), 3);
  EXPECT_LE(std::abs(offset.y()), 3);
}

}  // namespace
}  // namespace cw
