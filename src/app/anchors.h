// Anchored placement: children of a panel keep their designed geometry and
// follow the panel's edges they are anchored to. A child names its anchors in
// the dynamic property "anchors" ("left,top,right"); without it the child stays
// where it was designed (left, top). Anchored to both left and right it
// stretches; to right only it moves with the right edge (likewise vertically).
#pragma once

#include <QHash>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace cw {

class TAnchors : public QObject {
  Q_OBJECT

 public:
  // Remembers the current geometry of `panel`'s children as designed for a
  // panel of `designSize` and keeps them placed on every resize of the panel.
  TAnchors(QWidget* panel, QSize designSize);

  // Places every child for the panel's current size.
  void Apply();

  // The geometry of a child anchored by `anchors` for a panel of `size`.
  static QRect Place(const QRect& designed, const QString& anchors, QSize designSize, QSize size);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* FPanel;
  QSize FDesignSize;
  QHash<QWidget*, QRect> FDesigned;
};

}  // namespace cw
