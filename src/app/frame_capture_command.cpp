#include "app/frame_capture_command.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <exception>

#include "app/ask_with_prompt.h"
#include "app/main_window.h"
#include "app/sure_form.h"
#include "convert/frame_capture.h"
#include "dialogs/size_form.h"
#include "media/image_view.h"

namespace cw {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

class TWindowCaptureHost : public TCaptureHost {
public:
  TWindowCaptureHost(TForm1& form, TPlayerHost& player) : FForm(form), FPlayer(player) {}

  void Pump() override { FPlayer.Pump(); }
  TBitmap* PreviewBitmap() override { return FPlayer.PreviewBitmap(); }
  void ShowPreview() override { FPlayer.ShowPreview(); }
  void ShowPlaceholder() override { FPlayer.ShowPlaceholder(); }
  bool PreviewAdvancing() const override { return FPlayer.PreviewAdvancing(); }

  void ShowMessage(const std::string& text) override {
    QMessageBox::information(&FForm, FForm.windowTitle(), Text(text));
  }

  std::string ChooseFile(const std::string& proposedName) override {
    QFileDialog dialog(&FForm, QStringLiteral("Save picture"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The window asks before replacing a file, with its own prompt.
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(StillImageFilters());
    const QFileInfo video(FForm.path->text());
    if (video.dir().exists()) dialog.setDirectory(video.dir());
    dialog.selectFile(Text(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
  }

  TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& question) override {
    if (!FForm.sure_Form) return {};
    const TPromptAnswer answer =
        AskWithPrompt(*FForm.sure_Form, &FForm, question.PromptMode, Text(question.FileName));
    return {answer.confirmed, answer.yesToAll, answer.cancelled};
  }

private:
  TForm1& FForm;
  TPlayerHost& FPlayer;
};

}  // namespace

QStringList StillImageFilters() {
  return {QStringLiteral("JPEG (*.jpg *.jpeg)"), QStringLiteral("PNG (*.png)"), QStringLiteral("Bitmap (*.bmp)"),
          QStringLiteral("GIF (*.gif)"),         QStringLiteral("TIFF (*.tif *.tiff)"),
          QStringLiteral("Targa (*.tga)"),       QStringLiteral("PCX (*.pcx)"), QStringLiteral("Icon (*.ico)")};
}

void CaptureInWindow(TForm1& form, TPlayerHost& host) {
  ConversionSettings settings = form.FSettings;
  if (form.Form_size) form.Form_size->FillSettings(settings);
  settings.Effect = form.Effect();
  if (settings.InputFile.empty()) settings.InputFile = form.path->text().toStdString();

  TWindowCaptureHost captureHost(form, host);
  TImageView view;
  try {
    CaptureFrame(form.FAVProbe, settings, view, captureHost);
  } catch (const std::exception& error) {
    // The writers leave no partial file behind; say why nothing was saved.
    QMessageBox::warning(&form, form.windowTitle(),
                         QStringLiteral("The picture could not be saved.\n") + Text(error.what()));
  }
}

}  // namespace cw
