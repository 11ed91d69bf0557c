#include "app/main_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace cw {
namespace {

QWidget* Panel(const QString& name, const QColor& colour, QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  panel->setPalette(palette);
  return panel;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Clipweaver"));
  setMinimumSize(kMinimumWidth, kMinimumHeight);

  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QWidget* top = Panel(QStringLiteral("Panel4"), QColor(0x2A, 0x2B, 0x30), client);
  top->setFixedHeight(34);
  QWidget* centre = Panel(QStringLiteral("Panel3"), QColor(0x12, 0x13, 0x16), client);
  QWidget* bottom = Panel(QStringLiteral("Panel5"), QColor(0x1F, 0x22, 0x29), client);
  bottom->setFixedHeight(189);
  layout->addWidget(top);
  layout->addWidget(centre, 1);
  layout->addWidget(bottom);
  setCentralWidget(client);
  resize(kClientWidth, kClientHeight);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->geometry();
    move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - height() / 2);
  }
  raise();
  activateWindow();
}

}  // namespace cw
