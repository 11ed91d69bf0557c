#pragma once

// TDialogSnapshot: the state of every control of a dialog (texts, list
// selections, check marks, radio choices, scroll positions, swatch colours,
// visibility and enabled state), stored when an opening begins and put back
// when the opening ends without OK.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

namespace cw {

class TDialogSnapshot {
public:
  // Stores the state of every descendant of `root`. Throws what the
  // allocation throws; the snapshot is then left empty.
  void Store(const QWidget& root);
  // Puts every stored control back, without letting the controls signal the
  // change (so no handler reacts to a half-restored dialog), then empties.
  void Restore();
  void Clear() { FControls.clear(); FHeld = false; }
  bool Held() const { return FHeld; }

private:
  struct TControlState {
    QPointer<QWidget> Control;
    bool Hidden = false;
    bool Disabled = false;
    QString Text;     // edit, label or button caption
    int Value = 0;    // list selection or scroll position
    bool Checked = false;
    QColor Colour;    // swatch
  };
  std::vector<TControlState> FControls;
  bool FHeld = false;
};

}  // namespace cw
