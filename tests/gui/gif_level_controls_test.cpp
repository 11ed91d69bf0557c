// The Format dialog's level and size limit of the shared-palette GIF quality.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "dialogs/format_form.h"
#include "dialogs/gif_level_controls.h"
#include "window_parts.h"

namespace cw {
namespace {

using test::Part;

// The combo's index is compared straight with gqSharedPalette, so index and quality value must
// agree. Each of the kGifQualityCount qualities is tried, and all six level and limit controls
// must be enabled for the shared-palette one and disabled for every other.
TEST(GifLevelControls, TakeInputOnlyWhileHighQualitySmallFileIsChosen) {
  TForm_Format dialog;
  auto* quality = Part<QComboBox>(dialog, "ComboBox2");
  const char* controls[] = {"gif_level",       "gif_level_value",    "gif_max_size",
                            "gif_level_label", "gif_max_size_label", "gif_max_size_unit"};
  for (int q = 0; q < kGifQualityCount; ++q) {
    quality->setCurrentIndex(q);
    for (const char* name : controls) EXPECT_EQ(Part<QWidget>(dialog, name)->isEnabled(), q == gqSharedPalette) << name;
  }
}

TEST(GifLevelControls, AreLoadedFromAndStoredToTheSettings) {
  TForm_Format dialog;
  ConversionSettings settings;
  settings.GifQuality = gqSharedPalette;
  settings.GifLevel = 35;
  settings.GifMaxSize = 8000000;
  // Load puts the level into both the slider and its value label, and writes the byte limit as
  // megabytes of 1,000,000 bytes, so 8000000 shows as "8".
  dialog.Load(settings);
  EXPECT_EQ(Part<QSlider>(dialog, "gif_level")->value(), 35);
  EXPECT_EQ(Part<QLabel>(dialog, "gif_level_value")->text(), "35");
  EXPECT_EQ(Part<QLineEdit>(dialog, "gif_max_size")->text(), "8");
  EXPECT_TRUE(Part<QSlider>(dialog, "gif_level")->isEnabled());

  Part<QSlider>(dialog, "gif_level")->setValue(72);
  Part<QLineEdit>(dialog, "gif_max_size")->setText("2.5");
  ConversionSettings stored;
  // Store reads the other way: "2.5" megabytes becomes 2500000 bytes.
  dialog.Store(stored);
  EXPECT_EQ(stored.GifLevel, 72);
  EXPECT_EQ(stored.GifMaxSize, 2500000);

  // An empty field is no limit; the defaults load as the designed controls.
  Part<QLineEdit>(dialog, "gif_max_size")->clear();
  dialog.Store(stored);
  EXPECT_EQ(stored.GifMaxSize, 0);
  // The default settings load as level 100 with an empty limit, and the slider stays disabled
  // because the default quality is not the shared-palette one.
  dialog.Load(ConversionSettings());
  EXPECT_EQ(Part<QSlider>(dialog, "gif_level")->value(), 100);
  EXPECT_TRUE(Part<QLineEdit>(dialog, "gif_max_size")->text().isEmpty());
  EXPECT_FALSE(Part<QSlider>(dialog, "gif_level")->isEnabled());
}

TEST(GifLevelControls, TheLimitFieldReadsMegabytesAndNothingElse) {
  const struct {
    const char* Text;
    int64_t Bytes;
  } cases[] = {{"", 0}, {"0", 0}, {"-3", 0}, {"abc", 0}, {"8", 8000000}, {"0.75", 750000}, {".5", 500000}, {"1e40", 0}};
  for (const auto& c : cases) EXPECT_EQ(MaxSizeFieldBytes(c.Text), c.Bytes) << c.Text;
  for (const int64_t bytes : {int64_t{0}, int64_t{8000000}, int64_t{750000}})
    EXPECT_EQ(MaxSizeFieldBytes(MaxSizeFieldText(bytes)), bytes) << bytes;
  // 734003 bytes is 0.734003 MB and is written as "0.73", so this value does not survive a round
  // trip while those above do.
  EXPECT_EQ(MaxSizeFieldText(734003), "0.73");
}

}  // namespace
}  // namespace cw
