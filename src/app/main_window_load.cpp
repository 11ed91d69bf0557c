// Loading a video into the window: the open dialog, drops, and everything the
// load sets in the window.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>
#include <exception>

#include "app/main_window.h"
#include "app/recent_videos_menu.h"
#include "app/timeline.h"
#include "app/window_host.h"
#include "controls/kvt_button.h"
#include "dialogs/frames_form.h"
#include "dialogs/size_form.h"
#include "player/video_loader.h"
#include "ui_main_window.h"

namespace cw {
namespace {

// The open dialog's type list, as description|patterns pairs.
constexpr const char* kVideoTypes =
    "AVI *.avi|*.avi|MPEG *.mpg;*.mpeg;*.m1v;*.mp2|*.mpg;*.mpeg;*.m1v;*.mp2|Windows Media *.wmv;*.wm;*.asf|"
    "*.wmv;*.wm;*.asf|DVD *.vob|*.vob|MicroSoft TV *.dvr-ms|*.dvr-ms|RealMedia *.rm;*.rmvb|*.rm;*.rmvb|"
    "All Media|*.avi;*.mpg;*.mpeg;*.m1v;*.mp2;*.wmv;*.wm;*.asf;*.vob;*.flv;*.swf;*.dvr-ms;*.rm;*.rmvb;*.mp4;"
    "*.3gp;*.mov;*.mkv|Other Media *.*|*.*";
constexpr int kPreselectedType = 6;  // "All Media"

}  // namespace

// The type list in the file dialog's form: "AVI *.avi (*.avi)", ...
QStringList VideoTypeFilters() {
  const QStringList parts = QString::fromLatin1(kVideoTypes).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

void TForm1::OpenFile(const QString& fileName) {
  if (!fileName.isEmpty()) LoadVideo(fileName);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  DropFiles(files);
}

void TForm1::DropFiles(const QStringList& files) {
  // A load during a run or another load would take the decoder from under it.
  if (files.isEmpty() || !ControlsFor(State()).Open) return;
  OpenFile(files.first());  // the others are ignored
}

void TForm1::ChooseVideo() {
  QFileDialog dialog(this);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const QStringList filters = VideoTypeFilters();
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters[kPreselectedType]);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LoadVideo(dialog.selectedFiles().first());
}

void TForm1::LoadVideo(const QString& fileName) {
  if (!ControlsFor(State()).Open) return;
  TLoadResult result;
  {
    TStateScope loading(*this, TWindowState::Loading);
    ui->path->setStyleSheet(QStringLiteral("color: #c0c0c0;"));
    ui->path->setText(fileName);
    ui->path->setCursorPosition(0);
    result = cw::LoadVideo(FDecoder, FPlayerState, FSettings, fileName.toStdString(), LibraryFolder(),
                           [this] { FHost->Pump(); });
    FBaseState = FPlayerState.VideoLoaded() ? TWindowState::Ready : TWindowState::NoVideo;
    switch (result.Status) {
      case lsLibraryFailed:
        FHost->ShowMessage(result.Message);
        break;
      case lsOpenFailed:
      case lsBadVideo:
        ShowFailedLoad(result.Message);
        break;
      case lsLoaded:
        FRecent->Remember(fileName);
        try {
          ShowLoadedVideo();
        } catch (const std::exception&) {
          ShowFailedLoad(kUnrecognisedVideoMessage);
        }
        break;
    }
    FHost->Pump();
  }
  unsetCursor();
  emit VideoLoaded(result.Loaded());
}

void TForm1::ShowFailedLoad(const std::string& message) {
  // The load has left no video: nothing of the previous one stays on show, the
  // window is as it was before the first load, and the message says why.
  ui->path->setText(QString::fromLatin1(kPathPrompt));
  ui->path->setCursorPosition(0);
  ui->Label8->setText(QString::fromStdString(UnknownInfoText()));
  for (TKVTButton* option : {ui->KVTButton2, ui->KVTButton5, ui->KVTButton7}) option->SetMYText(QStringLiteral("None"));
  FTimeline->ShowStartPoint();
  FTimeline->ShowEndPoint();
  ShowPlaceholder();
  FHost->ShowMessage(message);
}

void TForm1::ShowLoadedVideo() {
  const PlayerState& s = FPlayerState;
  ui->Label8->setText(QString::fromStdString(OriginalInfoText(s)));
  FSize->PrimeForVideo(s);
  FFrames->PrimeForVideo(s);
  ShowSettings();
  PaintCurrentFrame();  // recomposed from the decoded picture: the effect is back to none
  FTimeline->ShowStartPoint();
  FTimeline->ShowEndPoint();
  FTimeline->PlaceMarkersAtEnds();
}

}  // namespace cw
