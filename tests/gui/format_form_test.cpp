/*
 * Tests the Format dialog against a ConversionSettings record. It covers the designed controls and
 * their defaults, which setup group each of the nine formats shows, OK storing into the record
 * while Cancel leaves it alone, the delay scroll bar counted in hundredths with the locale's
 * separator, and the ICO transparency colour swatch. Open loads the fixture's Settings into the
 * controls, and pressing Button1 (OK) writes them back into that same record; Button2 cancels.
 * Store writes the controls into any record, which lets a test read them without pressing OK.
 */
#include "dialogs/format_form.h"
#include "controls/color_swatch.h"
#include "dialog_driver.h"
#include "window_parts.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <clocale>

namespace cw {
namespace {

using test::ClickOn;
using test::TModalAnswerer;

// A Format dialog over a settings record, as the format card opens it.
class FormatForm : public ::testing::Test {
 protected:
  // The record passed here is the one that OK later writes into, as the Cancel test shows by
  // checking Settings after each press.
  void Open() { dialog.Open(Settings); }
  // A control of the dialog, found by its designed name.
  template <class T>
  T* Control(const char* name) {
    return test::Part<T>(dialog, name);
  }
  void Press(const char* button) { QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton); }

  // The name of the one setup group shown, or "" for none.
  static QString ShownGroup(const TForm_Format& dialog) {
    // isHidden is used rather than isVisible because the dialog itself may not be on screen, and
    // then no child counts as visible. It fails if two groups are shown, and each shown group must
    // sit at (100, 58).
    QString shown;
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
      if (!group->isHidden()) {
        EXPECT_TRUE(shown.isEmpty()) << "two groups shown";
        EXPECT_EQ(group->pos(), QPoint(100, 58));
        shown = group->objectName();
      }
    return shown;
  }

  ConversionSettings Settings;
  TForm_Format dialog;
};

TEST_F(FormatForm, DesignedDialog) {
  EXPECT_EQ(dialog.windowTitle(), "Format");
  EXPECT_EQ(dialog.size(), QSize(433, 225));
  // Nine formats, with index 7 being PNG.
  EXPECT_EQ(Control<QComboBox>("ComboBox1")->count(), 9);
  EXPECT_EQ(Control<QComboBox>("ComboBox1")->itemText(7), "Portable Network Graphics (*.png)");
  EXPECT_EQ(Control<QComboBox>("ComboBox2")->itemText(3), "GrayScale ");
  EXPECT_EQ(Control<QComboBox>("ComboBox2")->itemText(5), "Windows 4 GrayScale ");
  ASSERT_EQ(Control<QComboBox>("ComboBox2")->count(), kGifQualityCount);
  EXPECT_EQ(Control<QComboBox>("ComboBox2")->itemText(gqSharedPalette), "High Quality, Small File");
  EXPECT_EQ(Control<QComboBox>("TIF_COMBOBOX1")->itemText(3), "ZIP");
  EXPECT_EQ(Control<QCheckBox>("ico_tc")->text(), "TranspColor ");
  EXPECT_EQ(Control<QScrollBar>("jpeg_quality")->value(), 90);
  EXPECT_TRUE(Control<QRadioButton>("bmp_24")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>("ico_size_32")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>("ico_256")->isChecked());  // the size and colour choices are separate groups
  EXPECT_EQ(Control<TColorSwatch>("ico_c")->Color(), QColor(Qt::white));
  EXPECT_TRUE(Control<QCheckBox>("DitherColor")->isChecked());
  EXPECT_TRUE(Control<QLineEdit>("ani_delay")->isHidden());
}

TEST_F(FormatForm, OkOnTheDesignedControlsStoresTheSettingsDefaults) {
  // A run before any opening uses the record's defaults: they must be what the
  // designed dialog shows.
  ConversionSettings stored;
  // The record is spoiled first, so equality with the defaults proves that Store wrote these
  // fields.
  stored.OutputFormat = -1;
  stored.FrameDelay.clear();
  dialog.Store(stored);
  const ConversionSettings defaults;
  EXPECT_EQ(stored.OutputFormat, defaults.OutputFormat);
  EXPECT_EQ(stored.JpegQuality, defaults.JpegQuality);
  EXPECT_EQ(stored.BmpColors, defaults.BmpColors);
  EXPECT_EQ(stored.TgaColors, defaults.TgaColors);
  EXPECT_EQ(stored.TgaCompression, defaults.TgaCompression);
  EXPECT_EQ(stored.TiffColors, defaults.TiffColors);
  EXPECT_EQ(stored.TiffCompression, defaults.TiffCompression);
  EXPECT_EQ(stored.IcoSize, defaults.IcoSize);
  EXPECT_EQ(stored.IcoColors, defaults.IcoColors);
  EXPECT_EQ(stored.IcoTransparent, defaults.IcoTransparent);
  EXPECT_EQ(stored.IcoTransparentColor, defaults.IcoTransparentColor);
  EXPECT_EQ(stored.GifQuality, defaults.GifQuality);
  EXPECT_EQ(stored.GifDither, defaults.GifDither);
  EXPECT_EQ(stored.FrameDelay, defaults.FrameDelay);
}

TEST_F(FormatForm, OpeningShowsTheStoredFormatAndOutsideTheListNone) {
  const struct {
    int format;
    int index;
  } cases[] = {{2, 2}, {0, 0}, {8, 8}, {3, 3}, {-1, -1}, {12, -1}};
  for (const auto& c : cases) {
    Settings.OutputFormat = c.format;
    Open();
    EXPECT_EQ(Control<QComboBox>("ComboBox1")->currentIndex(), c.index) << c.format;
    dialog.close();
  }
}

TEST_F(FormatForm, EachFormatShowsItsSetupGroup) {
  // One group name per format index; formats 3, 6 and 7 have no setup group.
  const char* groups[] = {"jpeg_setup", "bmp_setup", "gif_setup", "", "tga_setup", "TIF_SETUP", "", "", "ICO_SETUP"};
  Open();
  EXPECT_EQ(ShownGroup(dialog), "gif_setup");
  for (int format = 0; format < 9; ++format) {
    Control<QComboBox>("ComboBox1")->setCurrentIndex(format);
    EXPECT_EQ(ShownGroup(dialog), groups[format]) << format;
  }
  // Opening again shows the group of the selection, whatever was shown before.
  Control<QComboBox>("ComboBox1")->setCurrentIndex(0);
  Press("Button1");
  // The group is hidden by hand after OK, so the next Open must show it again from the selection
  // alone.
  Control<QGroupBox>("jpeg_setup")->hide();
  Open();
  EXPECT_EQ(ShownGroup(dialog), "jpeg_setup");
}

TEST_F(FormatForm, CancelStoresNothingAndTheNextOpeningShowsTheSettings) {
  Open();
  Control<QComboBox>("ComboBox1")->setCurrentIndex(5);
  Press("Button1");
  // Index 5 is TIFF.
  ASSERT_EQ(Settings.OutputFormat, ofTiff);
  const ConversionSettings confirmed = Settings;

  Open();
  EXPECT_EQ(ShownGroup(dialog), "TIF_SETUP");
  Control<QComboBox>("ComboBox1")->setCurrentIndex(7);  // PNG
  EXPECT_EQ(ShownGroup(dialog), "");
  Control<QComboBox>("TIF_COMBOBOX1")->setCurrentIndex(2);
  ClickOn(Control<QCheckBox>("ico_tc"));
  Control<QScrollBar>("jpeg_quality")->setValue(12);
  Control<QScrollBar>("ScrollBar1")->setValue(250);
  // Button2 is Cancel: the format change and all the control changes are dropped from Settings.
  Press("Button2");
  EXPECT_EQ(Settings.OutputFormat, confirmed.OutputFormat);
  EXPECT_EQ(Settings.TiffCompression, confirmed.TiffCompression);
  EXPECT_EQ(Settings.IcoTransparent, confirmed.IcoTransparent);
  EXPECT_EQ(Settings.JpegQuality, confirmed.JpegQuality);
  EXPECT_EQ(Settings.FrameDelay, confirmed.FrameDelay);

  Open();
  // The reopened dialog shows the record, not the cancelled controls: TIFF still selected,
  // compression index 0, quality 90, and delay 10 hundredths, shown as 0.1.
  EXPECT_EQ(Control<QComboBox>("ComboBox1")->currentIndex(), 5);
  EXPECT_EQ(ShownGroup(dialog), "TIF_SETUP");
  EXPECT_EQ(Control<QComboBox>("TIF_COMBOBOX1")->currentIndex(), 0);
  EXPECT_FALSE(Control<QCheckBox>("ico_tc")->isChecked());
  EXPECT_EQ(Control<QScrollBar>("jpeg_quality")->value(), 90);
  EXPECT_EQ(Control<QLabel>("Label8")->text(), "Quality : 90");
  EXPECT_EQ(Control<QScrollBar>("ScrollBar1")->value(), 10);
  EXPECT_EQ(Control<QLineEdit>("ani_delay")->text(), "0.1");
}

TEST_F(FormatForm, DelayScrollBarLabelAndTextAgreeFromTheStart) {
  EXPECT_EQ(Control<QScrollBar>("ScrollBar1")->value(), 10);
  EXPECT_EQ(Control<QLineEdit>("ani_delay")->text(), "0.1");
  EXPECT_EQ(Control<QLabel>("Label12")->text(), "Time delay for each picture : 0.1 second(s).");
  const struct {
    int position;
    const char* delay;
  } cases[] = {{1, "0.01"}, {50, "0.5"}, {500, "5"}, {123, "1.23"}};
  for (const auto& c : cases) {
    Control<QScrollBar>("ScrollBar1")->setValue(c.position);
    EXPECT_EQ(Control<QLineEdit>("ani_delay")->text(), c.delay);
    EXPECT_EQ(Control<QLabel>("Label12")->text(),
              QStringLiteral("Time delay for each picture : %1 second(s).").arg(c.delay));
  }
  // The run's normalised delay shows in the text at the next opening, the
  // scroll bar staying where OK left it.
  Open();
  Control<QScrollBar>("ScrollBar1")->setValue(20);
  Press("Button1");
  // The record's delay is changed outside the dialog. Opening puts "0.2" into the text and leaves
  // the scroll bar at 20, where OK left it.
  Settings.FrameDelay = "0.2";
  Open();
  EXPECT_EQ(Control<QLineEdit>("ani_delay")->text(), "0.2");
  EXPECT_EQ(Control<QScrollBar>("ScrollBar1")->value(), 20);
  Press("Button1");
  EXPECT_EQ(Settings.FrameDelay, "0.2");
  // "0.2" is 20 hundredths.
  EXPECT_EQ(Settings.FrameDelayHundredths(), 20);
}

TEST_F(FormatForm, DelayUsesTheLocaleSeparator) {
  struct TLocaleGuard {
    // The guard sets the numeric locale back to "C" even after a skip or a failed check, so later
    // tests see "." again.
    ~TLocaleGuard() { std::setlocale(LC_NUMERIC, "C"); }
  } guard;
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma locale installed";
  Control<QScrollBar>("ScrollBar1")->setValue(25);
  EXPECT_EQ(Control<QLabel>("Label12")->text(), "Time delay for each picture : 0,25 second(s).");
  ConversionSettings settings;
  dialog.Store(settings);
  // The stored text with a comma, "0,25", still reads back as 25 hundredths.
  EXPECT_EQ(settings.FrameDelayHundredths(), 25);
}

TEST_F(FormatForm, JpegQualityLabelFollowsTheScrollBar) {
  Open();
  EXPECT_EQ(Control<QLabel>("Label8")->text(), "Quality : 90");
  Control<QScrollBar>("jpeg_quality")->setValue(42);
  EXPECT_EQ(Control<QLabel>("Label8")->text(), "Quality : 42");
  // Moving to the minimum gives 1, so the JPEG quality range starts at 1.
  Control<QScrollBar>("jpeg_quality")->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(Control<QLabel>("Label8")->text(), "Quality : 1");
}

TEST_F(FormatForm, SwatchOpensTheColourDialogOnlyWhileTranspColorIsChecked) {
  Settings.OutputFormat = ofIco;
  Open();
  {
    // The answerer would close any modal window other than the dialog. It polls every 5 ms, so 30
    // ms is enough for a colour dialog to have shown up had one opened.
    TModalAnswerer answerer([](QWidget* modal) { modal->close(); }, &dialog);
    QTest::mousePress(Control<TColorSwatch>("ico_c"), Qt::LeftButton);
    QTest::qWait(30);
    EXPECT_FALSE(answerer.Seen()) << "no colour dialog while the box is clear";
  }
  ClickOn(Control<QCheckBox>("ico_tc"));
  const auto pickRed = [](QWidget* modal) {
    auto* chooser = qobject_cast<QColorDialog*>(modal);
    ASSERT_NE(chooser, nullptr);
    chooser->setCurrentColor(QColor(200, 10, 20));
    chooser->accept();
  };
  {
    TModalAnswerer answerer(pickRed, &dialog);
    QTest::mousePress(Control<TColorSwatch>("ico_c"), Qt::LeftButton);
    // Seen is already true right after the press, because the colour dialog runs its own event
    // loop during the press, and the answerer's timer fires inside that loop.
    EXPECT_TRUE(answerer.Seen());
  }
  EXPECT_EQ(Control<TColorSwatch>("ico_c")->Color(), QColor(200, 10, 20));
  // The colour dialog's closing made the dialog active again; Cancel still
  // stores nothing, and the next opening shows the settings' colour.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&dialog, &activate);
  Press("Button2");
  // Cancel leaves IcoTransparent false, even though the box was checked and a colour was picked.
  EXPECT_FALSE(Settings.IcoTransparent);
  Open();
  EXPECT_EQ(Control<TColorSwatch>("ico_c")->Color(), QColor(Qt::white));
  EXPECT_FALSE(Control<QCheckBox>("ico_tc")->isChecked());

  ClickOn(Control<QCheckBox>("ico_tc"));
  {
    TModalAnswerer answerer(pickRed, &dialog);
    QTest::mousePress(Control<TColorSwatch>("ico_c"), Qt::LeftButton);
  }
  Press("Button1");
  const ConversionSettings& settings = Settings;
  EXPECT_TRUE(settings.IcoTransparent);
  // The picked colour is stored in the record's own colour form, MakeColor(200, 10, 20).
  EXPECT_EQ(settings.IcoTransparentColor, MakeColor(200, 10, 20));
}

TEST_F(FormatForm, OkStoresEveryFormatSetting) {
  Open();
  // Index 4 is TGA. The controls of the hidden groups are set as well, because OK stores every
  // format's settings and not only those of the selected format.
  Control<QComboBox>("ComboBox1")->setCurrentIndex(4);
  Control<QScrollBar>("jpeg_quality")->setValue(55);
  Control<QRadioButton>("bmp_bw1")->setChecked(true);
  Control<QRadioButton>("tga_256")->setChecked(true);
  Control<QCheckBox>("tga_comession")->setChecked(true);
  Control<QRadioButton>("TIF_BW")->setChecked(true);
  Control<QComboBox>("TIF_COMBOBOX1")->setCurrentIndex(1);
  Control<QRadioButton>("ico_size_64")->setChecked(true);
  Control<QRadioButton>("ico_16")->setChecked(true);
  Control<QComboBox>("ComboBox2")->setCurrentIndex(3);
  Control<QCheckBox>("DitherColor")->setChecked(false);
  // 7 hundredths is stored as "0.07".
  Control<QScrollBar>("ScrollBar1")->setValue(7);
  Press("Button1");
  const ConversionSettings& settings = Settings;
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
  // Opened again, the controls show what was stored.
  Open();
  // Storing into a fresh record after reopening proves that Open put the stored values back into
  // the controls.
  ConversionSettings again;
  dialog.Store(again);
  EXPECT_EQ(again.OutputFormat, ofTga);
  EXPECT_EQ(again.BmpColors, bcBlackWhiteDithered);
  EXPECT_EQ(again.TiffCompression, tcLZW);
  EXPECT_EQ(again.IcoSize, 64);
  EXPECT_EQ(again.IcoColors, ic16Colors);
  EXPECT_EQ(again.GifQuality, gqGrayScale);
  EXPECT_FALSE(again.GifDither);
  EXPECT_EQ(again.FrameDelay, "0.07");
}

}  // namespace
}  // namespace cw
