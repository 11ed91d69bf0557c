// The desktop program: creates the windows in start-up order, shows the splash,
// then the main window.
//
//   clipweaver [--no-splash] [VIDEO]
//   clipweaver --version | --help
//   clipweaver --no-splash --ask-overwrite MODE FILE
//
// A VIDEO named on the command line is loaded once the main window is up, as if
// it had been dropped on it (the desktop file's "Open With" uses this).
// --ask-overwrite shows the overwrite prompt over the main window and prints the
// answer; it is there to look at the prompt.

#include "app/app_style.h"
#include "app/ask_with_prompt.h"
#include "app/logo_flash.h"
#include "app/main_window.h"
#include "app/program_files.h"
#include "app/sure_form.h"
#include "common/large_blocks.h"
#include "controls/artwork.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
  cw::MapLargeBlocks();
  QApplication app(argc, argv);
  cw::ApplyAppStyle(app);
  QApplication::setApplicationName(QStringLiteral("Clipweaver"));
  QApplication::setApplicationVersion(QStringLiteral(CLIPWEAVER_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("clipweaver"));
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(cw::LoadArtwork(QStringLiteral("app_icon")))));

  QCommandLineParser options;
  options.addHelpOption();
  options.addVersionOption();
  const QCommandLineOption noSplash(QStringLiteral("no-splash"), QStringLiteral("Skip the splash."));
  const QCommandLineOption askOverwrite(
      QStringLiteral("ask-overwrite"),
      QStringLiteral("Show the overwrite prompt in layout MODE for the file named by the first argument."),
      QStringLiteral("MODE"));
  options.addOption(noSplash);
  options.addOption(askOverwrite);
  options.addPositionalArgument(QStringLiteral("video"), QStringLiteral("A video to load."));
  options.process(app);

  cw::TForm1 mainWindow;
  if (!mainWindow.Initialised()) return 1;
  mainWindow.CreateAboutWindow();
  const QString splashPicture = cw::ProgramFile(QStringLiteral("MXP.dll"));
  auto splash = std::make_unique<cw::TLOGO_FLASH>(splashPicture.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                          : QFileInfo(splashPicture).absolutePath());
  mainWindow.CreateDialogs();

  if (!options.isSet(noSplash)) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
      splash->move(area.width() / 2 - splash->width() / 2, area.height() / 2 - splash->height() / 2);
    }
    splash->exec();
  }
  splash.reset();

  mainWindow.show();
  const QStringList arguments = options.positionalArguments();
  if (options.isSet(askOverwrite)) {
    const int mode = options.value(askOverwrite).toInt();
    const QString file = arguments.isEmpty() ? QStringLiteral("clip.gif") : arguments.first();
    QTimer::singleShot(300, &mainWindow, [&] {
      const cw::TPromptAnswer answer = cw::AskWithPrompt(*mainWindow.Prompt(), &mainWindow, mode, file);
      std::printf("confirmed=%d yesToAll=%d cancelled=%d\n", answer.confirmed, answer.yesToAll, answer.cancelled);
      std::fflush(stdout);
    });
  } else if (!arguments.isEmpty()) {
    const QString video = QFileInfo(arguments.first()).absoluteFilePath();
    QTimer::singleShot(0, &mainWindow, [&mainWindow, video] { mainWindow.OpenFile(video); });
  }
  return app.exec();
}
