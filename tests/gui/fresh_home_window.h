// The real main window started as the program starts it, for a user whose home
// folder is new (a temporary one), so Setup.ini and the data folder are the
// test's own; and the keys a person presses on it.
#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/main_window.h"
#include "gui/modal_answers.h"

namespace cw::test {

class FreshHomeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FHome.isValid());
    qputenv("HOME", FHome.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    Start();
  }
  void TearDown() override {
    if (FForm) FForm->close();
    FForm.reset();
  }

  // The program's start-up, as main() does it (without the splash).
  void Start() {
    FForm.reset();
    FForm = std::make_unique<TForm1>();
    ASSERT_TRUE(FForm->Initialised());
    FForm->CreateAboutWindow();
    FForm->CreateDialogs();
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    QCoreApplication::processEvents();
  }

  std::filesystem::path Home() const { return FHome.path().toStdString(); }
  std::filesystem::path DataFolder() const { return Home() / "Documents" / "Quillmark" / "Clipweaver"; }

  // Loads `video`, answering any message box with OK; returns the texts shown.
  QStringList Load(const std::string& video) {
    QStringList messages;
    TModalAnswers answers([&](QWidget& modal) {
      messages << MessageText(modal);
      Press(modal, QMessageBox::Ok);
    });
    FForm->OpenFile(QString::fromStdString(video));
    return messages;
  }

  // A key pressed and released on the window, as the window system delivers it:
  // the window is active, so its shortcuts see the key first.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    FForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    QTest::keyClick(FForm.get(), static_cast<Qt::Key>(key), modifiers);
  }

  QTemporaryDir FHome;
  std::unique_ptr<TForm1> FForm;
};

}  // namespace cw::test
