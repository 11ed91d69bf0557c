/*
 * Saves the decoder's current picture as a still image from the main window. CaptureInWindow
 * copies the window's settings, wraps the window view and the player host in a TWindowCaptureHost,
 * and hands them to CaptureFrame, which calls back through the host. Preview calls (Pump,
 * PreviewBitmap, ShowPreview, ShowPlaceholder, PreviewAdvancing) pass straight to the player host.
 * Messages, the save dialog and the overwrite question go to the window. An exception thrown by
 * the capture ends in a warning box.
 */
#include "app/frame_capture_command.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <exception>

#include "app/ask_with_prompt.h"
#include "app/window_view.h"
#include "convert/frame_capture.h"
#include "media/image_view.h"

namespace cw {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The first extension a name filter lists: "JPEG (*.jpg *.jpeg)" -> "jpg".
std::string FirstExtensionOf(const QString& filter) {
  // Trace for "JPEG (*.jpg *.jpeg)": "(*." is found at 5, so `from` is 8, and the scan stops at
  // the space at 11, giving "jpg". A filter with no "(*." gives an empty text.
  const qsizetype start = filter.indexOf(QLatin1String("(*."));
  if (start < 0) return {};
  const qsizetype from = start + 3;
  qsizetype end = from;
  while (end < filter.size() && filter[end] != QLatin1Char(' ') && filter[end] != QLatin1Char(')')) ++end;
  return filter.mid(from, end - from).toStdString();
}

class TWindowCaptureHost : public TCaptureHost {
 public:
  TWindowCaptureHost(TWindowView& view, TPlayerHost& player) : FView(view), FPlayer(player) {}

  void Pump() override { FPlayer.Pump(); }
  TBitmap* PreviewBitmap() override { return FPlayer.PreviewBitmap(); }
  void ShowPreview() override { FPlayer.ShowPreview(); }
  void ShowPlaceholder() override { FPlayer.ShowPlaceholder(); }
  bool PreviewAdvancing() const override { return FPlayer.PreviewAdvancing(); }

  void ShowMessage(const std::string& text) override {
    QMessageBox::information(FView.Window(), FView.Window()->windowTitle(), Text(text));
  }

  // Returns an empty text when the dialog is cancelled or gives back no file.
  std::string ChooseFile(const std::string& proposedName) override {
    QFileDialog dialog(FView.Window(), QStringLiteral("Save picture"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The window asks before replacing a file, with its own prompt.
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(StillImageFilters());
    const QFileInfo video(Text(FView.Settings().InputFile));
    // Opens in the video's folder only when that folder exists, otherwise in the dialog's default
    // folder.
    if (video.dir().exists()) dialog.setDirectory(video.dir());
    dialog.selectFile(Text(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // A name without a picture extension (the proposed "clip.mp4_" kept as it is)
    // is saved in the type chosen in the dialog.
    return WithChosenExtension(dialog.selectedFiles().first().toStdString(),
                               FirstExtensionOf(dialog.selectedNameFilter()));
  }

  TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& question) override {
    return AskOverwriteInWindow(FView, question);
  }

 private:
  TWindowView& FView;
  TPlayerHost& FPlayer;
};

}  // namespace

QStringList StillImageFilters() {
  return {QStringLiteral("JPEG (*.jpg *.jpeg)"), QStringLiteral("PNG (*.png)"),
          QStringLiteral("Bitmap (*.bmp)"),      QStringLiteral("GIF (*.gif)"),
          QStringLiteral("TIFF (*.tif *.tiff)"), QStringLiteral("Targa (*.tga)"),
          QStringLiteral("PCX (*.pcx)"),         QStringLiteral("Icon (*.ico)")};
}

void CaptureInWindow(TWindowView& view, TPlayerHost& host) {
  // A local copy, so CaptureFrame gets its own settings object rather than the window's.
  ConversionSettings settings = view.Settings();
  TWindowCaptureHost captureHost(view, host);
  // The picture CaptureFrame works on lives only for this call.
  TImageView picture;
  try {
    CaptureFrame(view.Decoder(), settings, picture, captureHost);
  } catch (const std::exception& error) {
    // The writers leave no partial file behind; say why nothing was saved.
    QMessageBox::warning(view.Window(), view.Window()->windowTitle(),
                         QStringLiteral("The picture could not be saved.\n") + Text(error.what()));
  }
}

}  // namespace cw
