// The conversion run in the window: Run and Cancel. The run's host moves the
// window into its running state and back.

#include "app/main_window.h"
#include "app/window_host.h"
#include "convert/conversion_run.h"
#include "ui_main_window.h"

namespace cw {

void TForm1::Run() {
  if (!ControlsFor(State()).Run) return;
  // The run's seeks deliver events: the window is busy, in the state it has,
  // until the run locks it.
  TStateScope busy(*this, State());
  TConversionRun run(FDecoder, FEncoder, FPlayerState, FSettings, *FHost, FRunFlags);
  const TRunReport report = run.Run();
  // After Cancel nothing may read as finished: the window says what happened.
  if (report.Outcome == roCancelled) FHost->ShowTips(kTaskCancelledMessage);
  // The run appends a separator to the folder; it is shown as the run used it.
  ui->Edit1->setText(QString::fromStdString(FSettings.OutputFolder));
}

void TForm1::CancelRun() { TConversionRun::Cancel(FRunFlags); }

}  // namespace cw
