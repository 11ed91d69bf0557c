/*
 * Runs the start-up splash as a small state machine over two timers and the public SplashAlpha and
 * SplashFadingOut. showEvent resets alpha to 0 and starts the 30 ms fade timer. Each fade tick
 * draws the picture at SplashAlpha, then moves alpha by +15 while fading in or by -10 while fading
 * out. Once alpha passes 255 the fade timer hands over to the 2000 ms hold timer. The hold timer's
 * tick turns on fading out and restarts the fade timer, and the dialog closes once alpha drops
 * below 0. Clicks jump ahead through ShortenShow, and done stops both timers.
 */
#include "app/logo_flash.h"

#include "controls/artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace cw {
namespace {

constexpr int kFadeTickMs = 30;
constexpr int kHoldMs = 2000;
constexpr int kFadeInStep = 15;
constexpr int kFadeOutStep = 10;
constexpr QSize kDesignSize(480, 300);

// Falls back to the primary screen, then to a 1024x768 area when there is no screen at all.
QRect ScreenArea(const QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

TLOGO_FLASH::TLOGO_FLASH(const QString& programFolder, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  resize(kDesignSize);
  SplashImagePath = QDir(programFolder).filePath(QStringLiteral("MXP.dll"));

  Timer1 = new QTimer(this);
  Timer1->setInterval(kFadeTickMs);
  connect(Timer1, &QTimer::timeout, this, &TLOGO_FLASH::Timer1Tick);
  Timer2 = new QTimer(this);
  Timer2->setInterval(kHoldMs);
  connect(Timer2, &QTimer::timeout, this, &TLOGO_FLASH::Timer2Tick);
}

bool TLOGO_FLASH::FadeTimerActive() const { return Timer1->isActive(); }
bool TLOGO_FLASH::HoldTimerActive() const { return Timer2->isActive(); }
int TLOGO_FLASH::FadeInterval() const { return Timer1->interval(); }
int TLOGO_FLASH::HoldInterval() const { return Timer2->interval(); }

void TLOGO_FLASH::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  SplashAlpha = 0;
  SplashFadingOut = false;
  Timer2->stop();
  Timer1->start();
}

void TLOGO_FLASH::ShowPNGForm(const QString& fileName, int alpha) {
  // The picture does not change during the show: load it once per path.
  if (fileName != FLoadedPath) {
    FLoadedPath = fileName;
    FPicture = LoadScaledPicture(fileName);
    // Converted once to premultiplied ARGB, the format QPainter draws fastest, so no conversion
    // happens on each paint.
    if (!FPicture.isNull()) FPicture = FPicture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  if (!FPicture.isNull()) {
    // The device-independent size divides by the picture's device pixel ratio, so a high-DPI
    // picture takes its logical size on screen.
    const QSize size = FPicture.deviceIndependentSize().toSize();
    const QRect screen = ScreenArea(*this);
    setGeometry(screen.x() + screen.width() / 2 - size.width() / 2,
                screen.y() + screen.height() / 2 - size.height() / 2, size.width(), size.height());
  }
  // A missing picture shows nothing at all, not even an empty window.
  setWindowOpacity(FPicture.isNull() ? 0.0 : 1.0);
  // Trace: -5 or 270 are shown at 255. The fade ticks only pass values from 0 to 255, because they
  // stop before drawing anything outside that range.
  FShownAlpha = (alpha < 0 || alpha > 255) ? 255 : alpha;
  update();
  emit PictureShown(FShownAlpha);
}

void TLOGO_FLASH::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The window is translucent, so the area is first cleared to transparent; otherwise each fade
  // step would blend over the last one.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  if (FPicture.isNull()) return;
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setOpacity(FShownAlpha / 255.0);
  painter.drawImage(QPointF(0, 0), FPicture);
}

void TLOGO_FLASH::Timer1Tick() {
  // Fade-in draws 0, 15, ..., 255 (18 ticks); the next step leaves 270, so this tick clamps it and
  // starts the hold without drawing.
  if (SplashAlpha > 255) {
    SplashAlpha = 255;
    Timer1->stop();
    Timer2->start();
    return;
  }
  ShowPNGForm(SplashImagePath, SplashAlpha);
  SplashAlpha += SplashFadingOut ? -kFadeOutStep : kFadeInStep;
  // Fade-out draws 255, 245, ..., 5; the step after 5 leaves -5 and closes the dialog.
  if (SplashAlpha < 0) close();
}

void TLOGO_FLASH::Timer2Tick() {
  SplashFadingOut = true;
  Timer2->stop();
  Timer1->start();
}

void TLOGO_FLASH::ShortenShow(bool repaint) {
  // A press during fade-in jumps to full opacity and starts the hold, and the release that follows
  // finds the hold running and starts fading out. A press during the hold starts the fade-out, and
  // its release then changes nothing.
  if (Timer1->isActive() && !SplashFadingOut) {
    SplashAlpha = 255;
    Timer1->stop();
    Timer2->start();
    if (repaint) ShowPNGForm(SplashImagePath, 255);
  } else if (Timer2->isActive()) {
    SplashFadingOut = true;
    Timer2->stop();
    Timer1->start();
  }
}

void TLOGO_FLASH::mousePressEvent(QMouseEvent*) { ShortenShow(true); }
void TLOGO_FLASH::mouseReleaseEvent(QMouseEvent*) { ShortenShow(false); }

void TLOGO_FLASH::done(int result) {
  Timer1->stop();
  Timer2->stop();
  // Whatever busy pointer was set during start-up ends with the splash.
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  QDialog::done(result);
}

}  // namespace cw
