// One QApplication for the whole GUI test binary, on the offscreen platform,
// styled as the program styles it.

#include "app/app_style.h"

#include <gtest/gtest.h>
#include <QApplication>

namespace {

class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    FApplication = new QApplication(argc, argv);
    cw::ApplyAppStyle(*FApplication);
  }
  void TearDown() override {
    delete FApplication;
    FApplication = nullptr;
  }

 private:
  QApplication* FApplication = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace
