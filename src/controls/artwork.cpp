/*
 * Loads pictures from the built-in resources or from disk. When the application's screen ratio
 * exceeds 1, an @2x twin marked with device pixel ratio 2 is preferred; otherwise, or when the
 * twin fails, the plain picture is loaded.
 */
#include "controls/artwork.h"

#include <QFileInfo>
#include <QGuiApplication>

// The resources live in a static library, so they must be registered by hand.
static void InitArtworkResources() {
  // The static initialiser runs once, so the resources are registered on first use only.
  static const bool done = [] {
    Q_INIT_RESOURCE(artwork);
    return true;
  }();
  (void)done;
}

namespace cw {
namespace {

bool HighDensity() { return qGuiApp && qGuiApp->devicePixelRatio() > 1.0; }

QImage LoadWithRatio(const QString& fileName, qreal ratio) {
  QImage image(fileName);
  if (!image.isNull()) image.setDevicePixelRatio(ratio);
  return image;
}

}  // namespace

QImage LoadArtwork(const QString& name) {
  InitArtworkResources();
  const QString base = QStringLiteral(":/artwork/") + name;
  if (HighDensity()) {
    QImage sharp = LoadWithRatio(base + QStringLiteral("@2x.png"), 2.0);
    // A missing or unreadable twin falls back to the plain picture.
    if (!sharp.isNull()) return sharp;
  }
  return LoadWithRatio(base + QStringLiteral(".png"), 1.0);
}

QImage LoadScaledPicture(const QString& fileName) {
  if (HighDensity()) {
    const QFileInfo info(fileName);
    const QString twin =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("@2x.") + info.suffix();
    if (QFileInfo::exists(twin)) {
      QImage sharp = LoadWithRatio(twin, 2.0);
      if (!sharp.isNull()) return sharp;
    }
  }
  return LoadWithRatio(fileName, 1.0);
}

}  // namespace cw
