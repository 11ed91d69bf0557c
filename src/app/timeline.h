// TTimeline: the bottom panel's track. It places the progress bar, the two
// markers and the work bar between them for the player's facts, shows the start
// and end point texts, and the run's progress with its travelling percentage.
#pragma once

#include <cstdint>
#include <string>

class QLabel;
class QWidget;

namespace cw {

struct PlayerState;

class TTimeline {
 public:
  struct TParts {
    QLabel* Track;        // Image9
    QLabel* Bar;          // Image_pro
    QLabel* WorkBar;      // work_image
    QLabel* StartMarker;  // Panel1
    QLabel* EndMarker;    // Panel2
    QLabel* StartText;    // Label9
    QLabel* EndText;      // Label12
    QLabel* Percent;      // Label11
    QWidget* Panel;       // Image8: the panel's width bounds the end marker
  };
  TTimeline(const TParts& parts, const PlayerState& state);

  int TrackWidth() const;
  // Shows or hides the track, and the progress bar with the markers and the work bar.
  void SetShown(bool track, bool markers);

  // The progress bar at `time`.
  void ShowTime(int64_t time);
  // The run's progress: `fraction` of the track, with `percentText` beside the
  // bar's end when not empty.
  void ShowFraction(double fraction, const std::string& percentText);
  void ShowPercent(bool shown);

  // The markers and the work bar at the work range; the bar at the player's position.
  void PlaceAll();
  void PlaceMarkers();
  // The markers as a fresh load leaves them: at both ends of the track.
  void PlaceMarkersAtEnds();
  // The work bar between the markers where they stand now.
  void FollowMarkers();
  void ShowStartPoint();
  void ShowEndPoint();

  // Dragging: the markers' widgets, their left edges, and a step of `dx` pixels.
  QWidget* StartMarker() const;
  QWidget* EndMarker() const;
  int StartMarkerLeft() const;
  int EndMarkerLeft() const;
  void DragStartMarker(int dx);
  void DragEndMarker(int dx);

 private:
  TParts F;
  const PlayerState& FState;
};

}  // namespace cw
