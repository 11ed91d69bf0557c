// The desktop program: creates the windows, shows the splash, then the main window.
//
//   clipweaver [--no-splash] [--ask-overwrite MODE FILE]
//
// --ask-overwrite shows the overwrite prompt over the main window once it is up
// and prints the answer; it is there to look at the prompt.

#include "app/ask_with_prompt.h"
#include "app/logo_flash.h"
#include "app/main_window.h"
#include "app/sure_form.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

void ShowSplash() {
  auto splash = std::make_unique<cw::TLOGO_FLASH>(QCoreApplication::applicationDirPath());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    splash->move(area.width() / 2 - splash->width() / 2, area.height() / 2 - splash->height() / 2);
  }
  splash->exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Clipweaver"));

  QCommandLineParser options;
  options.addHelpOption();
  const QCommandLineOption noSplash(QStringLiteral("no-splash"), QStringLiteral("Skip the splash."));
  const QCommandLineOption askOverwrite(
      QStringLiteral("ask-overwrite"),
      QStringLiteral("Show the overwrite prompt in layout MODE for the file named by the first argument."),
      QStringLiteral("MODE"));
  options.addOption(noSplash);
  options.addOption(askOverwrite);
  options.addPositionalArgument(QStringLiteral("file"), QStringLiteral("File named by the prompt."));
  options.process(app);

  cw::TForm1 mainWindow;
  cw::Tsure_Form prompt(&mainWindow);

  if (!options.isSet(noSplash))
    ShowSplash();

  mainWindow.show();
  if (options.isSet(askOverwrite)) {
    const int mode = options.value(askOverwrite).toInt();
    const QStringList files = options.positionalArguments();
    const QString file = files.isEmpty() ? QStringLiteral("clip.gif") : files.first();
    QTimer::singleShot(300, &mainWindow, [&] {
      const cw::TPromptAnswer answer = cw::AskWithPrompt(prompt, &mainWindow, mode, file);
      std::printf("confirmed=%d yesToAll=%d cancelled=%d\n", answer.confirmed, answer.yesToAll,
                  answer.cancelled);
      std::fflush(stdout);
    });
  }
  return app.exec();
}
