// TForm1: the main window. It owns the model (the loaded video's decoder and
// player facts, the conversion settings, the preview bitmap) and one state
// (window_state.h) from which its controls' enabled and visible state follows.
// The player, the run's host and the capture see it through TWindowView; the
// option dialogs load the settings when they open and store them on OK.
//
// Handlers are spread over files by job: main_window.cpp (creation, state,
// resize, keys, closing), main_window_load.cpp (loading a video),
// main_window_run.cpp (the conversion run), main_window_menu.cpp (output
// folder, option dialogs, menu, help), main_window_keys.cpp (the keys, the
// recent videos and the Format card).
#pragma once

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/window_shortcuts.h"
#include "app/window_view.h"
#include "convert/run_host.h"
#include "media/ff_encoder.h"
#include "settings/setup_ini.h"

class QLabel;
class QMenu;

namespace Ui {
class TForm1;
}

namespace cw {

class TAboutForm;
class TAnchors;
class TFormatCard;
class TRecentVideosMenu;
class TForm_Effects;
class TForm_Format;
class TForm_frames;
class TForm_size;
class TForm_time;
class TOptionDialog;
class TPreviewPlayer;
class TSizeEstimateWorker;
class TTimeline;
class TWindowHost;

inline constexpr const char* kInitialisationFailedMessage = "Initialization failed, please reinstall! Code=001";
inline constexpr const char* kPathPrompt = "Please click the right \"Load\" button to add your video.";
inline constexpr const char* kFolderBrowserTitle = "Please select path:";

// The open dialog's type list in the file dialog's form; "All Media" is the seventh.
QStringList VideoTypeFilters();

class TForm1 : public QMainWindow, public TWindowView {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 903;
  static constexpr int kClientHeight = 669;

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

  // Loads `fileName`, as a drop or the command line does.
  void OpenFile(const QString& fileName);
  // Files dropped on the window: the first is loaded when the window offers Load.
  void DropFiles(const QStringList& files);
  // Load: asks with the open dialog, then loads the chosen file.
  void ChooseVideo();
  // Run: converts the work range. Cancel: asks the run under way to stop.
  void Run();
  void CancelRun();
  // The folder browser; the choice is stored at once as "OutputDir".
  void ChooseOutputFolder();

  // Shows the current picture (the decoder's, or the placeholder without a video).
  bool PaintCurrentFrame();
  // Positions the decoder on the first picture at or after `pts` (µs) and shows
  // it; false when Esc (or a close request) aborted the seek.
  [[nodiscard]] bool MYSeek(int64_t pts);
  // The picture the preview was last composed from.
  const TBitmap& PreviewPicture() const { return FBitmap; }
  TSetupIni& Setup() { return *FSetup; }

  // The media libraries' folder beside the program.
  static std::string LibraryFolder();

  // TWindowView
  TWindowState State() const override;
  void EnterState(TWindowState state) override;
  void LeaveState() override;
  void ShowControls() override;
  TFFDecoder& Decoder() override { return FDecoder; }
  PlayerState& Player() override { return FPlayerState; }
  ConversionSettings& Settings() override { return FSettings; }
  TBitmap& PreviewBitmap() override { return FBitmap; }
  void ShowPreview() override;
  void ShowPlaceholder() override;
  bool PreviewAdvancing() const override;
  TTimeline& Timeline() override { return *FTimeline; }
  void ShowWaitPanel(bool shown) override;
  void OutputCountChanged(int count) override;
  QWidget* Window() override { return this; }
  Tsure_Form* Prompt() override { return FPrompt; }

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
  void DressControls();
  void WireCommands();
  void WireKeys();
  void PerformKey(TKeyCommand command);
  void FormResize();
  void PlaceWaitPanel();
  void LoadVideo(const QString& fileName);
  void ShowLoadedVideo();
  void ShowFailedLoad(const std::string& message);
  void ShowSettings();
  // Asks for the expected size of the result anew; the label shows it when it comes.
  void RequestEstimate();
  void ShowEstimate(qint64 bytes, bool limited);
  bool EditSettings(TOptionDialog& dialog);
  void ChooseEffect(const QString& name);
  void OpenTimeSet();
  void ShowMenu();
  void ShowHelp();
  void ShowAbout();
  void OpenLink(const char* key);

  Ui::TForm1* ui;
  std::filesystem::path FDataFolder;  // ends in a separator
  std::unique_ptr<TSetupIni> FSetup;  // FDataFolder/Setup.ini

  // The model.
  TFFDecoder FDecoder;
  TFFEncoder FEncoder;
  PlayerState FPlayerState;
  ConversionSettings FSettings;
  TRunFlags FRunFlags;
  TBitmap FBitmap;       // the preview bitmap
  TBitmap FPlaceholder;  // the placeholder picture shown without a video

  // The state: the settled one, and the activities under way on top of it.
  TWindowState FBaseState = TWindowState::NoVideo;
  std::vector<TWindowState> FActivities;
  bool FClosing = false;
  bool FInitialised = false;

  std::unique_ptr<TTimeline> FTimeline;
  std::unique_ptr<TWindowHost> FHost;
  TPreviewPlayer* FPlayer = nullptr;
  TSizeEstimateWorker* FEstimate = nullptr;
  QLabel* FWaitPanel = nullptr;  // "You're almost done, please wait..."
  QMenu* FMenu = nullptr;
  TAnchors* FTopAnchors = nullptr;
  TAnchors* FBottomAnchors = nullptr;
  TWindowShortcuts* FShortcuts = nullptr;
  TRecentVideosMenu* FRecent = nullptr;
  std::unique_ptr<TFormatCard> FFormatCard;

  TAboutForm* FAbout = nullptr;
  Tsure_Form* FPrompt = nullptr;
  TForm_Effects* FEffects = nullptr;
  TForm_size* FSize = nullptr;
  TForm_frames* FFrames = nullptr;
  TForm_Format* FFormat = nullptr;
  TForm_time* FTime = nullptr;
};

}  // namespace cw
