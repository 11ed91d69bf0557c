// The window's keys, the recent videos and the Format card: made once with the
// window; the menu lists the first two.

#include "app/format_card.h"
#include "app/main_window.h"
#include "app/preview_player.h"
#include "app/recent_videos_menu.h"
#include "ui_main_window.h"

namespace cw {

// Made once with the window, in this order: keys, recent videos, then the Format card on
// KVTButton6. ShowMenu dereferences FShortcuts and FRecent, and ShowSettings (called from
// CreateDialogs) uses FFormatCard, so this must run before either. A recent video picked from the
// menu goes straight to LoadVideo, which refuses itself when the state offers no Open.
void TForm1::WireKeys() {
  FShortcuts = new TWindowShortcuts(*this, [this](TKeyCommand command) { PerformKey(command); });
  FRecent = new TRecentVideosMenu(*this, *FSetup, [this](const QString& file) { LoadVideo(file); });
  FFormatCard = std::make_unique<TFormatCard>(*ui->KVTButton6);
}

void TForm1::PerformKey(TKeyCommand command) {
  // Every key first passes KeyCommandTaken for the current state; a command the state does not
  // take is dropped here.
  if (!KeyCommandTaken(command, State())) return;
  switch (command) {
    case TKeyCommand::Open:
      ChooseVideo();
      break;
    case TKeyCommand::PlayPause:
      FPlayer->Toggle();
      break;
    case TKeyCommand::PictureBack:
    case TKeyCommand::PictureForward:
      // Paired commands share one call, and the bool picks the direction: true for PictureForward,
      // false for PictureBack.
      FPlayer->StepPicture(command == TKeyCommand::PictureForward);
      break;
    case TKeyCommand::GoToStart:
    case TKeyCommand::GoToEnd:
      // True for GoToStart, false for GoToEnd; MarkPoint below likewise takes true for MarkStart.
      FPlayer->GoToPoint(command == TKeyCommand::GoToStart);
      break;
    case TKeyCommand::MarkStart:
    case TKeyCommand::MarkEnd:
      FPlayer->MarkPoint(command == TKeyCommand::MarkStart);
      break;
    case TKeyCommand::Run:
      Run();
      break;
    case TKeyCommand::Help:
      ShowHelp();
      break;
  }
}

}  // namespace cw
