// The preview player in the real main window, on the offscreen screen:
//   bench_preview CLIP [SCALE]      (SCALE 1 or 2: the screen's device pixel ratio)
//
// Plays the whole clip with the Play button and reports how many pictures were
// drawn per second and how far the shown pictures drifted from the video's
// time (shown time since the first picture minus the time stamp since it;
// positive = behind). Then composes and draws the held picture as fast as it
// can for two seconds: the preview's capacity at this size.

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "app/preview_display.h"
#include "controls/kvt_button.h"

namespace {

using Clock = std::chrono::steady_clock;

// The preview area, found by its object name.
QWidget* PreviewArea(cw::TForm1& form) { return form.findChild<QWidget*>(QStringLiteral("Display")); }

// Notes each picture the preview area paints, with the decoder's time stamp.
class TPaintWatch : public QObject {
 public:
  explicit TPaintWatch(cw::TForm1& form) : FForm(form) { PreviewArea(form)->installEventFilter(this); }
  bool Recording = false;
  int Pictures = 0;
  Clock::time_point FirstAt;
  int64_t FirstPts = 0;
  double MaxBehindMs = 0, MaxAheadMs = 0, LastDriftMs = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (Recording && event->type() == QEvent::Paint) {
      const Clock::time_point now = Clock::now();
      const int64_t pts = FForm.Decoder().FrameInfo().PTS;
      // Measured from the first picture the play loop shows: a repaint of the
      // held picture before it is not part of the playback.
      if (Pictures++ == 0 || pts <= FirstPts) {
        FirstAt = now;
        FirstPts = pts;
      } else {
        const double shownMs = std::chrono::duration<double, std::milli>(now - FirstAt).count();
        LastDriftMs = shownMs - (pts - FirstPts) / 1000.0;
        MaxBehindMs = std::max(MaxBehindMs, LastDriftMs);
        MaxAheadMs = std::max(MaxAheadMs, -LastDriftMs);
      }
    }
    return false;
  }

 private:
  cw::TForm1& FForm;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_preview CLIP [SCALE]\n");
    return 2;
  }
  const char* scale = argc > 2 ? argv[2] : "1";
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", scale);
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);

  cw::TForm1 form;
  if (!form.Initialised()) return 1;
  form.CreateAboutWindow();
  form.CreateDialogs();
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  form.OpenFile(QString::fromLocal8Bit(argv[1]));
  if (!form.Player().VideoLoaded()) return 1;

  TPaintWatch watch(form);
  watch.Recording = true;
  const Clock::time_point start = Clock::now();
  emit form.findChild<cw::TKVTButton*>(QStringLiteral("PLAY_BUTTON"))->OnClick();  // returns at the end point
  const double playSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  watch.Recording = false;
  const double videoSeconds = form.Player().VideoDuration / 1e6;

  // Capacity: compose and draw the held picture again and again.
  int drawn = 0;
  const Clock::time_point drawStart = Clock::now();
  while (Clock::now() - drawStart < std::chrono::seconds(2)) {
    form.PaintCurrentFrame();
    ++drawn;
  }
  const double drawSeconds = std::chrono::duration<double>(Clock::now() - drawStart).count();

  const QSize area = PreviewArea(form)->size() * PreviewArea(form)->devicePixelRatio();
  std::printf("%s scale %s: area %dx%d device px; video %d x %d, %.2f s at %lld fps\n", argv[1], scale, area.width(),
              area.height(), form.Player().VideoWidth, form.Player().VideoHeight, videoSeconds,
              static_cast<long long>(form.Player().FrameRate));
  std::printf(
      "  play: %d pictures in %.2f s = %.1f pictures/s; drift at the end %+.1f ms, "
      "most behind %.1f ms, most ahead %.1f ms\n",
      watch.Pictures, playSeconds, watch.Pictures / playSeconds, watch.LastDriftMs, watch.MaxBehindMs,
      watch.MaxAheadMs);
  std::printf("  compose and draw only: %.1f pictures/s\n", drawn / drawSeconds);
  form.close();
  return 0;
}
