// The conversion run in the window: Run and Cancel, and the window locked for
// the run's duration.

#include "app/main_window.h"
#include "app/window_host.h"
#include "controls/kvt_button.h"
#include "convert/conversion_run.h"
#include "dialogs/format_form.h"
#include "dialogs/frames_form.h"
#include "dialogs/size_form.h"

namespace cw {

void TForm1::RUN_BUTTONClick() {
  if (FRunFlags.Converting) return;  // Run is hidden during a run; a second start cannot happen
  // The run's settings: the loader's fields and the work range, the dialogs'
  // choices, the effect button's caption and the output folder.
  ConversionSettings settings = FSettings;
  Form_size->FillSettings(settings);
  Form_frames->FillSettings(settings);
  Form_Format->FillSettings(settings);
  settings.Effect = Effect();
  settings.OutputFolder = Edit1->text().toStdString();

  TLoopScope loop(*this);
  TConversionRun run(FAVProbe, FFEncoder, FPlayerState, settings, *FHost, FRunFlags);
  run.Run();
  // The run appends a separator to the folder and normalises the frame delay;
  // both go back to where they are shown.
  Edit1->setText(QString::fromStdString(settings.OutputFolder));
  Form_Format->StoreFrameDelay(settings.FrameDelay);
}

void TForm1::cancel_runClick() { TConversionRun::Cancel(FRunFlags); }

void TForm1::LockForRun() {
  for (QWidget* part : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2),
                        static_cast<QWidget*>(Image_pro), static_cast<QWidget*>(work_image)})
    part->hide();
  Panel4->setEnabled(false);
  KVTButton1->setEnabled(false);
  SetOptionButtonsEnabled(false);
  SetPlayerButtonsEnabled(false);
  OPEN_BUTTON->setEnabled(false);
  cancel_run->show();
  cancel_run->raise();
  RUN_BUTTON->hide();
  Display->setCursor(Qt::ArrowCursor);
}

void TForm1::UnlockAfterRun() {
  FRunFlags.Converting = false;
  Display->setCursor(Qt::PointingHandCursor);
  Label11->hide();
  OPEN_BUTTON->setEnabled(true);
  for (QWidget* part : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2),
                        static_cast<QWidget*>(Image_pro), static_cast<QWidget*>(work_image)})
    part->show();
  Panel4->setEnabled(true);
  KVTButton1->setEnabled(true);
  SetOptionButtonsEnabled(true);
  SetPlayerButtonsEnabled(true);
  RUN_BUTTON->show();
  cancel_run->hide();
  unsetCursor();
}

}  // namespace cw
