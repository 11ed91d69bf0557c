/*
 * Holds the option dialogs' lists as fixed arrays indexed by the enums of conversion_settings.h,
 * with lookups that fall back for an index or a name outside them. OutputFormatEntry and
 * GifDitherMode check the index before reading their tables; EffectIndex searches by exact text.
 */
#include "settings/settings_tables.h"

namespace cw {

// Entries are read by TOutputFormat value, so their order must match the enum; both GIF formats
// write "gif", and an empty SetupGroup means the dialog shows no setup controls.
const std::array<TOutputFormatEntry, kOutputFormatCount> kOutputFormats = {{
    {"JPEG Bitmap (*.jpg)", "jpg", "JPG", "jpeg_setup"},
    {"Windows Bitmap (*.bmp)", "bmp", "BMP", "bmp_setup"},
    {"Animated GIF (*.gif)", "gif", "Animated GIF", "gif_setup"},
    {"Still GIF (*.gif)", "gif", "Still GIF", ""},
    {"Targa Bitmap (*.tga)", "tga", "TGA", "tga_setup"},
    {"TIFF Bitmap (*.tif)", "tif", "TIF", "TIF_SETUP"},
    {"PaintBrush (*.pcx)", "pcx", "PCX", ""},
    {"Portable Network Graphics (*.png)", "png", "PNG", ""},
    {"Windows Icon (*.ico)", "ico", "ICO", "ICO_SETUP"},
}};

const TOutputFormatEntry& OutputFormatEntry(int outputFormat) {
  if (outputFormat < 0 || outputFormat >= kOutputFormatCount) return kOutputFormats[ofStillGif];
  return kOutputFormats[outputFormat];
}

// The order matches TGifQuality. Only Windows 256 Colors takes the encoder route and only Best
// Quality always dithers; the shared-palette entry carries no reduction, since the clip encoder
// makes its frames.
const std::array<TGifQualityEntry, kGifQualityCount> kGifQualities = {{
    {"Best Quality (slowest)", false, rmQuantize, rmQuantizeWindows, true},
    {"Windows 256 Colors", true, rmNone, rmNone, false},
    {"Netscape 216 Colors", false, rmNetscape, rmNetscape, false},
    {"GrayScale ", false, rmGrayScale, rmGrayScale, false},
    {"Windows 20 Colors", false, rmWindows20, rmWindows20, false},
    {"Windows 4 GrayScale ", false, rmWindowsGray, rmWindowsGray, false},
    {"Monochrome B/W", false, rmMonochrome, rmMonochrome, false},
    // Frames are made by the clip encoder from all pictures at once, not by Add.
    {"High Quality, Small File", false, rmNone, rmNone, false},
}};

// Example: quality 0 with GifDither off still gives Floyd-Steinberg; quality 2, or an out-of-range
// 99, follows the flag and gives nearest when it is off.
TDitherMode GifDitherMode(int gifQuality, bool gifDither) {
  if (gifQuality >= 0 && gifQuality < kGifQualityCount && kGifQualities[gifQuality].AlwaysDither)
    return dmFloydSteinberg;
  return gifDither ? dmFloydSteinberg : dmNearest;
}

const std::array<const char*, 3> kInterpolationTexts = {"Smooth", "Sharpen", "Sawtooth"};

const std::array<const char*, 12> kEffectNames = {"None",    "Black/White", "GrayScale", "Emboss", "Invert", "Blur",
                                                  "Sharpen", "Noise",       "Brighten",  "Red",    "Green",  "Blue"};

const std::array<const char*, 4> kTiffCompressionTexts = {"UNCOMPRESSED", "LZW", "JPEG", "ZIP"};

// The match is exact and case-sensitive, so "none" gives -1; "Sharpen" here is the effect,
// separate from the interpolation text of the same name.
int EffectIndex(const std::string& effect) {
  for (size_t i = 0; i < kEffectNames.size(); ++i)
    if (effect == kEffectNames[i]) return static_cast<int>(i);
  return -1;
}

}  // namespace cw
