#include "dialogs/format_form.h"
#include "dialog_driver.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace cw {
namespace {

namespace fs = std::filesystem;
using test::ClickOn;
using test::TModalAnswerer;

// A fresh data folder with or without a Setup.ini.
class FormatForm : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("cw_format_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }

  fs::path IniPath() const { return Folder / "Setup.ini"; }
  void StoreFormat(const std::string& value) { std::ofstream(IniPath()) << "[Setup]\nOutputFormat=" << value << "\n"; }
  std::optional<std::string> StoredFormat() const { return TSetupIni(IniPath()).Read("Setup", "OutputFormat"); }

  // The name of the one setup group shown, or "" for none.
  static QString ShownGroup(const TForm_Format& dialog) {
    QString shown;
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
      if (!group->isHidden()) {
        EXPECT_TRUE(shown.isEmpty()) << "two groups shown";
        EXPECT_EQ(group->pos(), QPoint(100, 58));
        shown = group->objectName();
      }
    return shown;
  }

  fs::path Folder;
};

TEST_F(FormatForm, DesignedDialog) {
  TSetupIni setup(IniPath());
  TForm_Format dialog(setup);
  EXPECT_EQ(dialog.windowTitle(), "Format");
  EXPECT_EQ(dialog.size(), QSize(433, 197));
  EXPECT_EQ(dialog.ComboBox1->count(), 9);
  EXPECT_EQ(dialog.ComboBox1->itemText(7), "Portable Network Graphics (*.png)");
  EXPECT_EQ(dialog.ComboBox2->itemText(3), "GrayScale ");
  EXPECT_EQ(dialog.ComboBox2->itemText(5), "Windows 4 GrayScale ");
  ASSERT_EQ(dialog.ComboBox2->count(), kGifQualityCount);
  EXPECT_EQ(dialog.ComboBox2->itemText(gqSharedPalette), "High Quality, Small File");
  EXPECT_EQ(dialog.TIF_COMBOBOX1->itemText(3), "ZIP");
  EXPECT_EQ(dialog.ico_tc->text(), "TranspColor ");
  EXPECT_EQ(dialog.jpeg_quality->value(), 90);
  EXPECT_TRUE(dialog.bmp_24->isChecked());
  EXPECT_TRUE(dialog.ico_size_32->isChecked());
  EXPECT_TRUE(dialog.ico_256->isChecked());  // the size and colour choices are separate groups
  EXPECT_EQ(dialog.ico_c->Color(), QColor(Qt::white));
  EXPECT_TRUE(dialog.DitherColor->isChecked());
  EXPECT_TRUE(dialog.ani_delay->isHidden());
  EXPECT_FALSE(fs::exists(IniPath())) << "creation writes nothing";
}

TEST_F(FormatForm, CreationTakesTheStoredFormat) {
  const struct { const char* stored; int index; const char* caption; } cases[] = {
      {nullptr, 2, "Animated GIF"}, {"0", 0, "JPG"}, {"8", 8, "ICO"}, {"3", 3, "Still GIF"},
  };
  for (const auto& c : cases) {
    fs::remove(IniPath());
    if (c.stored) StoreFormat(c.stored);
    TSetupIni setup(IniPath());
    TForm_Format dialog(setup);
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), c.index) << (c.stored ? c.stored : "missing");
    EXPECT_EQ(dialog.ButtonCaption(), c.caption);
    ConversionSettings settings;
    dialog.FillSettings(settings);
    EXPECT_EQ(settings.EffectiveOutputFormat(), c.index);
  }
}

// A stored value that is no format number (text, or a number outside the list) is
// reported naming the file, the key and the value; the dialog takes Animated GIF,
// which the card shows and a run writes.
TEST_F(FormatForm, StoredValueThatIsNoFormatIsReportedAndAnimatedGifTaken) {
  for (const char* stored : {"gif", "12", "-1"}) {
    StoreFormat(stored);
    QString told;
    TModalAnswerer answerer([&](QWidget* box) {
      told = static_cast<QMessageBox*>(box)->text();
      box->close();
    });
    TSetupIni setup(IniPath());
    TForm_Format dialog(setup);
    EXPECT_EQ(told.toStdString(), "\"" + IniPath().string() + "\": OutputFormat=" + stored +
                                      " is not a format number from 0 to 8; \"Animated GIF\" is used instead.");
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 2) << stored;
    EXPECT_EQ(dialog.ButtonCaption(), "Animated GIF");
    ConversionSettings settings;
    dialog.FillSettings(settings);
    EXPECT_EQ(settings.EffectiveOutputFormat(), ofAnimatedGif) << stored;
  }
}

TEST_F(FormatForm, EachFormatShowsItsSetupGroup) {
  const char* groups[] = {"jpeg_setup", "bmp_setup", "gif_setup", "", "tga_setup", "TIF_SETUP", "", "", "ICO_SETUP"};
  TSetupIni setup(IniPath());
  TForm_Format dialog(setup);
  dialog.show();
  EXPECT_EQ(ShownGroup(dialog), "gif_setup");
  for (int format = 0; format < 9; ++format) {
    dialog.ComboBox1->setCurrentIndex(format);
    EXPECT_EQ(ShownGroup(dialog), groups[format]) << format;
  }
  // Opening again shows the group of the selection, whatever was shown before.
  dialog.ComboBox1->setCurrentIndex(0);
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  dialog.jpeg_setup->hide();
  dialog.show();
  EXPECT_EQ(ShownGroup(dialog), "jpeg_setup");
}

TEST_F(FormatForm, CancelBringsBackTheFormatAndItsGroup) {
  TSetupIni setup(IniPath());
  TForm_Format dialog(setup);
  dialog.show();
  dialog.ComboBox1->setCurrentIndex(5);
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  ASSERT_EQ(StoredFormat(), "5");
  fs::remove(IniPath());

  dialog.show();
  EXPECT_EQ(ShownGroup(dialog), "TIF_SETUP");
  dialog.ComboBox1->setCurrentIndex(7);  // PNG
  EXPECT_EQ(ShownGroup(dialog), "");
  dialog.TIF_COMBOBOX1->setCurrentIndex(2);
  ClickOn(dialog.ico_tc);
  dialog.jpeg_quality->setValue(12);
  dialog.ScrollBar1->setValue(250);
  QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  EXPECT_EQ(dialog.ComboBox1->currentIndex(), 5);
  EXPECT_EQ(ShownGroup(dialog), "TIF_SETUP");
  EXPECT_EQ(dialog.TIF_COMBOBOX1->currentIndex(), 0);
  EXPECT_FALSE(dialog.ico_tc->isChecked());
  EXPECT_EQ(dialog.jpeg_quality->value(), 90);
  EXPECT_EQ(dialog.Label8->text(), "Quality : 90");
  EXPECT_EQ(dialog.ScrollBar1->value(), 10);
  EXPECT_EQ(dialog.ani_delay->text(), "0.1");
  EXPECT_EQ(dialog.ButtonCaption(), "TIF");
  EXPECT_FALSE(fs::exists(IniPath())) << "Cancel writes nothing";
}

TEST_F(FormatForm, OkStoresTheFormatEvenWhenUnchanged) {
  TSetupIni setup(IniPath());
  TForm_Format dialog(setup);
  dialog.show();
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  EXPECT_EQ(StoredFormat(), "2");
  EXPECT_EQ(dialog.ButtonCaption(), "Animated GIF");
  const char* captions[] = {"JPG", "BMP", "Animated GIF", "Still GIF", "TGA", "TIF", "PCX", "PNG", "ICO"};
  for (int format = 0; format < 9; ++format) {
    dialog.show();
    dialog.ComboBox1->setCurrentIndex(format);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(StoredFormat(), std::to_string(format));
    EXPECT_EQ(dialog.ButtonCaption(), captions[format]);
  }
}

TEST_F(FormatForm, UnwritableSettingsAreToldAndTheChoiceStillHolds) {
  TSetupIni setup(Folder / "missing" / "Setup.ini");
  TForm_Format dialog(setup);
  dialog.show();
  dialog.ComboBox1->setCurrentIndex(7);
  QString told;
  TModalAnswerer answerer(
      [&](QWidget* box) {
        told = static_cast<QMessageBox*>(box)->text();
        box->close();
      },
      &dialog);
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  EXPECT_TRUE(told.startsWith("The format choice could not be saved.")) << told.toStdString();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.ComboBox1->currentIndex(), 7);
  EXPECT_EQ(dialog.ButtonCaption(), "PNG");
}

TEST_F(FormatForm, DelayScrollBarLabelAndTextAgreeFromTheStart) {
  TSetupIni setup(IniPath());
  TForm_Format dialog(setup);
  EXPECT_EQ(dialog.ScrollBar1->value(), 10);
  EXPECT_EQ(dialog.ani_delay->text(), "0.1");
  EXPECT_EQ(dialog.Label12->text(), "Time delay for each picture : 0.1 second(s).");
  const struct { int position; const char* delay; } cases[] = {{1, "0.01"}, {50, "0.5"}, {500, "5"}, {123, "1.23"}};
  for (const auto& c : cases) {
    dialog.ScrollBar1->setValue(c.position);
    EXPECT_EQ(dialog.ani_delay->text(), c.delay);
    EXPECT_EQ(dialog.Label12->text(), QStringLiteral("Time delay for each picture : %1 second(s).").arg(c.delay));
  }
  // The run's normalised delay goes back into the text only.
  dialog.StoreFrameDelay("0.2");
  ConversionSettings settings;
  dialog.FillSettings(settings);
  EXPECT_EQ(settings.FrameDelay, "0.2");
  EXPECT_EQ(settings.FrameDelayHundredths(), 20);
}

TEST_F(FormatForm, DelayUsesTheLocaleSeparator) {
  struct TLocaleGuard {
    ~TLocaleGuard() { std::setlocale(LC_NUMERIC, "C"); }
  } guard;
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "no comma locale installed";
  TSetupIni setup(IniPath());
  TForm_Format dialog(setup);
  dialog.ScrollBar1->setValue(25);
  EXPECT_EQ(dialog.Label12->text(), "Time delay for each picture : 0,25 second(s).");
  ConversionSettings settings;
  dialog.FillSettings(settings);
  EXPECT_EQ(settings.FrameDelayHundredths(), 25);
}

TEST_F(FormatForm, JpegQualityLabelFollowsTheScrollBar) {
  TSetupIni setup(IniPath());
  TForm_Format dialog(setup);
  dialog.show();
  EXPECT_EQ(dialog.Label8->text(), "Quality : 90");
  dialog.jpeg_quality->setValue(42);
  EXPECT_EQ(dialog.Label8->text(), "Quality : 42");
  dialog.jpeg_quality->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(dialog.Label8->text(), "Quality : 1");
}

TEST_F(FormatForm, SwatchOpensTheColourDialogOnlyWhileTranspColorIsChecked) {
  TSetupIni setup(IniPath());
  TForm_Format dialog(setup);
  dialog.ComboBox1->setCurrentIndex(8);
  dialog.show();
  {
    TModalAnswerer answerer([](QWidget* modal) { modal->close(); }, &dialog);
    QTest::mousePress(dialog.ico_c, Qt::LeftButton);
    QTest::qWait(30);
    EXPECT_FALSE(answerer.Seen()) << "no colour dialog while the box is clear";
  }
  ClickOn(dialog.ico_tc);
  const auto pickRed = [](QWidget* modal) {
    auto* chooser = qobject_cast<QColorDialog*>(modal);
    ASSERT_NE(chooser, nullptr);
    chooser->setCurrentColor(QColor(200, 10, 20));
    chooser->accept();
  };
  {
    TModalAnswerer answerer(pickRed, &dialog);
    QTest::mousePress(dialog.ico_c, Qt::LeftButton);
    EXPECT_TRUE(answerer.Seen());
  }
  EXPECT_EQ(dialog.ico_c->Color(), QColor(200, 10, 20));
  // The colour dialog's closing made the dialog active again: the snapshot
  // of this opening is still the one Cancel goes back to.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&dialog, &activate);
  QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  EXPECT_EQ(dialog.ico_c->Color(), QColor(Qt::white));
  EXPECT_FALSE(dialog.ico_tc->isChecked());

  dialog.show();
  ClickOn(dialog.ico_tc);
  {
    TModalAnswerer answerer(pickRed, &dialog);
    QTest::mousePress(dialog.ico_c, Qt::LeftButton);
  }
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  ConversionSettings settings;
  dialog.FillSettings(settings);
  EXPECT_TRUE(settings.IcoTransparent);
  EXPECT_EQ(settings.IcoTransparentColor, MakeColor(200, 10, 20));
}

TEST_F(FormatForm, ControlsFillEveryFormatSetting) {
  TSetupIni setup(IniPath());
  TForm_Format dialog(setup);
  dialog.show();
  dialog.ComboBox1->setCurrentIndex(4);
  dialog.jpeg_quality->setValue(55);
  dialog.bmp_bw1->setChecked(true);
  dialog.tga_256->setChecked(true);
  dialog.tga_comession->setChecked(true);
  dialog.TIF_BW->setChecked(true);
  dialog.TIF_COMBOBOX1->setCurrentIndex(1);
  dialog.ico_size_64->setChecked(true);
  dialog.ico_16->setChecked(true);
  dialog.ComboBox2->setCurrentIndex(3);
  dialog.DitherColor->setChecked(false);
  dialog.ScrollBar1->setValue(7);
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  ConversionSettings settings;
  dialog.FillSettings(settings);
  EXPECT_EQ(settings.OutputFormat, ofTga);
  EXPECT_EQ(settings.JpegQuality, 55);
  EXPECT_EQ(settings.BmpColors, bcBlackWhiteDithered);
  EXPECT_EQ(settings.TgaColors, tg256Colors);
  EXPECT_TRUE(settings.TgaCompression);
  EXPECT_EQ(settings.TiffColors, tfMonochrome);
  EXPECT_EQ(settings.TiffCompression, tcLZW);
  EXPECT_EQ(settings.IcoSize, 64);
  EXPECT_EQ(settings.IcoColors, ic16Colors);
  EXPECT_EQ(settings.GifQuality, gqGrayScale);
  EXPECT_FALSE(settings.GifDither);
  EXPECT_EQ(settings.FrameDelay, "0.07");
}

}  // namespace
}  // namespace cw
