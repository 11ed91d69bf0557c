/*
 * Places the timeline's widgets from the player state it reads but never changes: the progress
 * bar's width from a time, each marker's left edge from its point, and the work bar across the
 * space between the markers. The pixel and time arithmetic is in the timeline geometry routines.
 * While a marker is dragged, only its widget moves and the work bar follows. The player reads the
 * dropped position back through StartMarkerLeft and EndMarkerLeft, changes the range and calls
 * PlaceMarkers to settle both markers on their points.
 */
#include "app/timeline.h"

#include <QLabel>
#include <algorithm>
#include <cmath>
#include <string>

#include "common/time_text.h"
#include "player/timeline_geometry.h"
#include "player/video_loader.h"

namespace cw {

TTimeline::TTimeline(const TParts& parts, const PlayerState& state) : F(parts), FState(state) {}

int TTimeline::TrackWidth() const { return F.Track->width(); }

void TTimeline::SetShown(bool track, bool markers) {
  // The track and the bars with their markers are shown or hidden separately.
  F.Track->setVisible(track);
  for (QWidget* part : {static_cast<QWidget*>(F.Bar), static_cast<QWidget*>(F.WorkBar),
                        static_cast<QWidget*>(F.StartMarker), static_cast<QWidget*>(F.EndMarker)})
    part->setVisible(markers);
  // The markers stay above the bars they overlap.
  F.StartMarker->raise();
  F.EndMarker->raise();
}

// Only the width changes; the bar keeps its height.
void TTimeline::ShowTime(int64_t time) { F.Bar->resize(ProgressBarWidth(FState, TrackWidth(), time), F.Bar->height()); }

void TTimeline::ShowFraction(double fraction, const std::string& percentText) {
  const int track = TrackWidth();
  // Example: fraction 0.5 on a 400 px track gives 200 px; a fraction past 1 or below 0 is held to
  // 400 or 0.
  const int bar = std::clamp(static_cast<int>(std::lround(fraction * track)), 0, track);
  F.Bar->resize(bar, F.Bar->height());
  F.Bar->show();
  F.Bar->raise();
  // Empty text moves only the bar and leaves the percentage as it was.
  if (percentText.empty()) return;
  F.Percent->setText(QString::fromStdString(percentText));
  F.Percent->adjustSize();
  // The percentage travels with the bar's end, but never past the panel's edge.
  const int left = F.Bar->x() + bar - 20;
  const int room = F.Percent->parentWidget()->width() - F.Percent->width();
  F.Percent->move(std::max(0, std::min(left, room)), F.Percent->y());
}

void TTimeline::ShowPercent(bool shown) {
  F.Percent->setVisible(shown);
  if (shown) F.Percent->raise();
}

void TTimeline::PlaceAll() {
  // Nothing is placed until a video with a positive duration is loaded.
  if (!FState.VideoLoaded() || FState.VideoDuration <= 0) return;
  ShowTime(FState.TimelinePos);
  PlaceMarkers();
}

void TTimeline::PlaceMarkers() {
  const int track = TrackWidth();
  F.StartMarker->move(cw::StartMarkerLeft(FState, track, FState.StartTime), F.StartMarker->y());
  F.EndMarker->move(cw::EndMarkerLeft(FState, track, FState.EndTime), F.EndMarker->y());
  // The work bar follows only after both markers have moved.
  FollowMarkers();
}

// Used with no positions to go by: an empty bar and the markers at the two ends of the track.
void TTimeline::PlaceMarkersAtEnds() {
  F.Bar->resize(0, F.Bar->height());
  F.StartMarker->move(kStartMarkerOffset, F.StartMarker->y());
  F.EndMarker->move(F.Track->x() + TrackWidth(), F.EndMarker->y());
  F.WorkBar->setGeometry(F.StartMarker->x() + kMarkerGap, F.WorkBar->y(),
                         F.EndMarker->x() - F.StartMarker->x() - F.StartMarker->width(), F.WorkBar->height());
}

void TTimeline::FollowMarkers() {
  const TWorkBar bar = WorkBarBetween(F.StartMarker->x(), F.EndMarker->x());
  // Markers that touch or cross give a negative width, held at 0.
  F.WorkBar->setGeometry(bar.Left, F.WorkBar->y(), std::max(0, bar.Width), F.WorkBar->height());
}

// The labels keep their whole seconds; the exact point is in their tooltips.
void TTimeline::ShowStartPoint() {
  F.StartText->setText(QString::fromStdString(StartPointText(FState.StartTime)));
  F.StartText->setToolTip(QStringLiteral("Start point: ") + QString::fromStdString(FormatTimeHMSZ(FState.StartTime)));
}

void TTimeline::ShowEndPoint() {
  F.EndText->setText(QString::fromStdString(EndPointText(FState.EndTime)));
  F.EndText->setToolTip(QStringLiteral("End point: ") + QString::fromStdString(FormatTimeHMSZ(FState.EndTime)));
}

QWidget* TTimeline::StartMarker() const { return F.StartMarker; }

QWidget* TTimeline::EndMarker() const { return F.EndMarker; }

int TTimeline::StartMarkerLeft() const { return F.StartMarker->x(); }

int TTimeline::EndMarkerLeft() const { return F.EndMarker->x(); }

void TTimeline::DragStartMarker(int dx) {
  // The clamp depends on where the end marker stands, so the start marker cannot be dragged past
  // it.
  F.StartMarker->move(ClampStartMarker(F.StartMarker->x() + dx, F.EndMarker->x()), F.StartMarker->y());
  FollowMarkers();
}

void TTimeline::DragEndMarker(int dx) {
  // The end marker's clamp also takes the panel's width as a right-hand bound.
  F.EndMarker->move(ClampEndMarker(F.EndMarker->x() + dx, F.StartMarker->x(), F.Panel->width()), F.EndMarker->y());
  FollowMarkers();
}

}  // namespace cw
