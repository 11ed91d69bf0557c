// The main window's expected size of the result: asked for whenever a choice it
// depends on changes, shown when the worker announces it.
#include "app/main_window.h"
#include "app/size_estimate_worker.h"
#include "common/byte_size_text.h"
#include "convert/size_estimate.h"
#include "ui_main_window.h"

namespace cw {

void TForm1::RequestEstimate() {
  if (!FEstimate) return;
  if (!FPlayerState.VideoLoaded()) {
    FEstimate->Forget();
    ui->EstimateLabel->clear();
    return;
  }
  // The last size stays in view, marked as being brought up to date.
  const QString shown = ui->EstimateLabel->text();
  if (!shown.endsWith(QStringLiteral("…")))
    ui->EstimateLabel->setText(shown.isEmpty() ? QStringLiteral("Expected size: …") : shown + QStringLiteral(" …"));
  FEstimate->Request(FSettings);
}

void TForm1::ShowEstimate(qint64 bytes, bool limited) {
  const QString size = QString::fromStdString(ByteSizeText(bytes));
  ui->EstimateLabel->setText(limited ? QStringLiteral("Expected size: at most ") + size + QStringLiteral(" (the limit)")
                                     : QStringLiteral("Expected size: about ") + size);
}

}  // namespace cw
