// The lists the option dialogs show, and what each entry selects. Texts are the
// program's own and must stay exactly as they are (trailing blanks included).
#pragma once

#include <array>
#include <string>

#include "gif/gif_types.h"
#include "settings/conversion_settings.h"

namespace cw {

struct TOutputFormatEntry {
  const char* ListText;    // format dialog's list
  const char* Extension;   // of the files written
  const char* ButtonText;  // the main window's format button after OK
  const char* SetupGroup;  // controls the format dialog shows for it ("" for none)
};
extern const std::array<TOutputFormatEntry, kOutputFormatCount> kOutputFormats;
// The entry of a valid format; still GIF for anything else.
const TOutputFormatEntry& OutputFormatEntry(int outputFormat);

struct TGifQualityEntry {
  const char* ListText;
  bool EncoderRoute;                 // the animated GIF is made by FFmpeg's muxer instead
  TColorReduction Reduction;         // given to the GIF image at creation
  TColorReduction PictureReduction;  // each added picture is reduced with this
  bool AlwaysDither;                 // Floyd-Steinberg whatever GifDither says
};
extern const std::array<TGifQualityEntry, kGifQualityCount> kGifQualities;

// The dither mode of a quality choice under the GifDither flag.
TDitherMode GifDitherMode(int gifQuality, bool gifDither);

extern const std::array<const char*, 3> kInterpolationTexts;  // "Smooth", "Sharpen", "Sawtooth"
extern const std::array<const char*, 12> kEffectNames;        // "None" .. "Blue"
extern const std::array<const char*, 4> kTiffCompressionTexts;

// The index of an effect name in kEffectNames, or -1 when the text names none.
int EffectIndex(const std::string& effect);

}  // namespace cw
