#pragma once

// TForm1: the main window. It holds the loaded video (decoder, preview bitmap,
// PlayerState), the settings the loader and the window own, and the commands of
// its controls. The controls come from main_window.ui under their designed
// names (form.RUN_BUTTON, form.Panel1, ...).
//
// Handlers are spread over files by job: main_window.cpp (creation, resize,
// keys, closing), main_window_load.cpp (loading a video), main_window_run.cpp
// (the conversion run), main_window_menu.cpp (output folder, menu, help).

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>

#include "common/bitmap.h"
#include "convert/run_host.h"
#include "media/ff_decoder.h"
#include "media/ff_encoder.h"
#include "player/player_state.h"
#include "settings/conversion_settings.h"
#include "settings/setup_ini.h"
#include "ui_main_window.h"

class QMenu;
class QTimer;

namespace cw {

class TAnchors;
class TForm_Effects;
class TForm_Format;
class TForm_frames;
class TForm_size;
class TForm_time;
class TAboutForm;
class Tsure_Form;
class TWindowHost;
class TPreviewPlayer;

inline constexpr const char* kInitialisationFailedMessage = "Initialization failed, please reinstall! Code=001";
inline constexpr const char* kPathPrompt = "Please click the right \"Load\" button to add your video.";
inline constexpr const char* kFolderBrowserTitle = "Please select path:";

// The open dialog's type list in the file dialog's form; "All Media" is the seventh.
QStringList VideoTypeFilters();

class TForm1 : public QMainWindow, public Ui_TForm1 {
  Q_OBJECT

public:
  static constexpr int kClientWidth = 903;
  static constexpr int kClientHeight = 669;
  static constexpr int kMinimumWidth = 880;
  static constexpr int kMinimumHeight = 500;

  // Window creation: finds the data folder, loads the media libraries, reads the
  // output folder from Setup.ini. When the libraries cannot be loaded it tells
  // the user and Initialised() is false: the program then ends.
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  bool Initialised() const { return FInitialised; }

  // The other windows, created once in start-up order after the main window:
  // the about window first, then (after the splash) the prompt and the dialogs.
  void CreateAboutWindow();
  void CreateDialogs();

  // Loads `fileName` (put into mtv first, so no dialog asks).
  void OpenFile(const QString& fileName);
  // Files dropped on the window: the first is loaded, unless a run or a load is
  // under way (the load would take the decoder from under it).
  void DropFiles(const QStringList& files);
  // The load sequence: asks with the open dialog when mtv is empty.
  void LoadVideo();

  // Starts a conversion of the work range (RUN_BUTTON) / asks it to stop (cancel_run).
  void RUN_BUTTONClick();
  void cancel_runClick();
  // The folder browser; the choice is stored at once as "OutputDir".
  void ChooseOutputFolder();

  // The effect in force: the caption of the effect button.
  std::string Effect() const;
  // Shows the current picture (the decoder's, or the placeholder without a video).
  bool PaintCurrentFrame();
  // Composes FBitmap into the preview with the current effect.
  void FitDraw();
  // Positions the decoder on the first picture at or after `pts` (µs) and shows
  // it; false when Esc (or a close request) aborted the seek.
  bool MYSeek(int64_t pts);

  // The media libraries' folder beside the program.
  static std::string LibraryFolder();

  // Anything that delivers window events from inside a handler (the run, a
  // load, the play loop, a seek) holds a TLoopScope, so that a close request
  // arriving meanwhile waits until the loop has ended.
  class TLoopScope {
  public:
    explicit TLoopScope(TForm1& form);
    ~TLoopScope();
    TLoopScope(const TLoopScope&) = delete;
    TLoopScope& operator=(const TLoopScope&) = delete;

  private:
    TForm1& FForm;
  };
  bool LoopRunning() const { return FLoopDepth > 0; }
  bool ClosePending() const { return FClosePending; }

  // Shared state, as the other parts of the program use it.
  std::filesystem::path DataFolder;  // ends in a separator
  std::unique_ptr<TSetupIni> Setup;  // DataFolder/Setup.ini
  QString mtv;                       // a file name waiting to be loaded
  TBitmap FBitmap;                   // the preview bitmap
  TBitmap FPlaceholder;              // the placeholder picture (MAIN_IMAGE) as a bitmap
  TFFDecoder FAVProbe;
  TFFEncoder FFEncoder;
  PlayerState FPlayerState;
  ConversionSettings FSettings;      // what the loader and the window hold; the dialogs fill the rest
  TRunFlags FRunFlags;
  QTimer* Timer1 = nullptr;          // the play timer, 200 ms
  QLabel* MAIN_IMAGE = nullptr;      // hidden: the placeholder picture
  QLabel* Panel_wait = nullptr;      // "You're almost done, please wait..."
  QMenu* PopupMenu = nullptr;

  TAboutForm* FormAbout = nullptr;
  Tsure_Form* sure_Form = nullptr;
  TForm_Effects* Form_Effects = nullptr;
  TForm_size* Form_size = nullptr;
  TForm_frames* Form_frames = nullptr;
  TForm_Format* Form_Format = nullptr;
  TForm_time* Form_time = nullptr;
  TPreviewPlayer* FPlayer = nullptr;  // play, pause, stop, the work range, capture

signals:
  // A load has finished (loaded or not); for whoever shows more of the video.
  void VideoLoaded(bool loaded);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FindDataFolder();
  void ReadOutputFolder();
  void DressControls();
  void WireCommands();
  void FormResize();
  void PlaceTimeline();
  void PlaceWaitPanel();
  void ShowFailedLoad(const QString& message, bool disablePlayer);
  void ShowLoadedVideo();
  void SetPlayerButtonsEnabled(bool enabled);
  void SetOptionButtonsEnabled(bool enabled);
  void LockForRun();
  void UnlockAfterRun();
  void ShowOptionDialog(QDialog* dialog);
  void ChooseEffect(const QString& name);
  void ShowMenu();
  void ShowHelp();
  void ShowAbout();
  void OpenLink(const char* key);
  void LoopEnded();

  friend class TWindowHost;
  std::unique_ptr<TWindowHost> FHost;
  TAnchors* FTopAnchors = nullptr;
  TAnchors* FBottomAnchors = nullptr;
  bool FInitialised = false;
  int FLoopDepth = 0;
  bool FClosePending = false;
  bool FClosed = false;
};

}  // namespace cw
