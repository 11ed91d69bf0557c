// The main window's controls and dialogs, found by their designed object names
// as a person finds them on screen.
#pragma once

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <string>

#include "app/preview_display.h"
#include "controls/kvt_button.h"

namespace cw::test {

// The child of `window` named `name`; fails the test when there is none.
template <class T = QWidget>
T* Part(const QObject& window, const char* name) {
  T* part = window.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(part, nullptr) << name;
  return part;
}

// The Effects dialog's button for the effect of `tag` (0..11).
inline TKVTButton* EffectButton(const QObject& dialog, int tag) {
  return Part<TKVTButton>(dialog, ("EffectButton" + std::to_string(tag)).c_str());
}

}  // namespace cw::test
