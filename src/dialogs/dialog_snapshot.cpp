/*
 * Records the visible state of each descendant control in a TDialogSnapshot and later writes it
 * back. Store walks every child of the root. For each control it keeps the hidden flag, the
 * control's own disabled flag and one kind of value, picked by the first type that matches.
 * Restore replays the list in passes and then empties it. Controls are held by QPointer, so a
 * control destroyed since Store is skipped.
 */
#include "dialogs/dialog_snapshot.h"

#include "controls/color_swatch.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace cw {
namespace {

template <class T>
T* As(QWidget* control) {
  return qobject_cast<T*>(control);
}

}  // namespace

void TDialogSnapshot::Store(const QWidget& root) {
  Clear();
  // The list is built in a local vector and moved in only at the end. A throw partway through
  // therefore leaves the snapshot as Clear above left it.
  std::vector<TControlState> controls;
  for (QWidget* control : root.findChildren<QWidget*>()) {
    TControlState state;
    state.Control = control;
    state.Hidden = control->isHidden();
    state.Disabled = control->testAttribute(Qt::WA_ForceDisabled);  // its own, not its parent's
    // The casts are tried in this order and the first match wins. Each control therefore keeps
    // just one of text, check mark, index, position or colour.
    if (auto* edit = As<QLineEdit>(control))
      state.Text = edit->text();
    else if (auto* label = As<QLabel>(control))
      state.Text = label->text();
    else if (auto* button = As<QAbstractButton>(control)) {
      state.Text = button->text();
      state.Checked = button->isChecked();
    } else if (auto* list = As<QComboBox>(control))
      state.Value = list->currentIndex();
    else if (auto* slider = As<QAbstractSlider>(control))
      state.Value = slider->value();
    else if (auto* swatch = As<TColorSwatch>(control))
      state.Colour = swatch->Color();
    controls.push_back(state);
  }
  FControls = std::move(controls);
  FHeld = true;
}

void TDialogSnapshot::Restore() {
  // Check marks are cleared before any is set: a radio button that is set
  // clears its siblings, and a checked radio button cannot be cleared directly.
  for (bool settingChecks : {false, true}) {
    for (const TControlState& state : FControls) {
      QWidget* control = state.Control;
      if (!control)
        continue;
      const QSignalBlocker quiet(control);
      // Buttons take part in both passes: the first pass clears those stored unchecked, and the
      // second checks those stored checked. All other values are written in the first pass only.
      if (auto* button = As<QAbstractButton>(control)) {
        if (state.Checked == settingChecks)
          button->setChecked(state.Checked);
        continue;
      }
      if (settingChecks)
        continue;
      if (auto* edit = As<QLineEdit>(control))
        edit->setText(state.Text);
      else if (auto* label = As<QLabel>(control))
        label->setText(state.Text);
      else if (auto* list = As<QComboBox>(control))
        list->setCurrentIndex(state.Value);
      else if (auto* slider = As<QAbstractSlider>(control))
        slider->setValue(state.Value);
      else if (auto* swatch = As<TColorSwatch>(control))
        swatch->SetColor(state.Colour);
    }
  }
  // Captions, visibility and enabled state are applied after every value is in. setDisabled sets
  // the control's own flag, which matches the flag Store read.
  for (const TControlState& state : FControls) {
    if (QWidget* control = state.Control) {
      if (auto* button = As<QAbstractButton>(control)) {
        const QSignalBlocker quiet(control);
        button->setText(state.Text);
      }
      control->setHidden(state.Hidden);
      control->setDisabled(state.Disabled);
    }
  }
  Clear();
}

}  // namespace cw
