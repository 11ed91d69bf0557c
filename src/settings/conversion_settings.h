// ConversionSettings: every value a conversion run reads, with its default, the
// parsing of the text fields and the values derived from them.
//
// The option dialogs edit the record; the loader resets the video-dependent
// fields at each load; the run reads it once at its start. The list tables of
// the dialogs (formats, GIF qualities, filters, effects, TIFF compressions) are
// in settings/settings_tables.h.
#pragma once

#include <cstdint>
#include <string>

#include "gif/gif_types.h"

namespace cw {

enum TSizeMode { smOriginalSize, smUserDefined };

// The resize filter, in the order of the size dialog's list.
enum TInterpolation { ipSmooth, ipSharpen, ipSawtooth };

// The output format, in the order of the format list (also the value stored in
// the settings file).
enum TOutputFormat { ofJpeg, ofBmp, ofAnimatedGif, ofStillGif, ofTga, ofTiff, ofPcx, ofPng, ofIco };
constexpr int kOutputFormatCount = 9;

// The GIF quality, in the order of its list.
enum TGifQuality {
  gqBestQuality,
  gqWindows256,
  gqNetscape216,
  gqGrayScale,
  gqWindows20,
  gqWindowsGray4,
  gqMonochrome,
  gqSharedPalette  // one palette for the clip, unchanged pixels transparent (gif/gif_clip_encoder.h)
};
constexpr int kGifQualityCount = 8;

enum TBmpColors { bcBlackWhite, bcBlackWhiteDithered, bc16Colors, bc256Colors, bc24Bit };
enum TTgaColors { tgMonochrome, tg256Colors, tg24Bit };
enum TTiffColors { tfMonochrome, tf256Colors, tf24Bit };
enum TTiffCompression { tcNone, tcLZW, tcJPEG, tcZIP };
enum TIcoColors { ic16Colors, ic256Colors, ic16MColors };

struct ConversionSettings {
  std::string InputFile;
  int64_t StartTime = 0;  // µs from the start of the video
  int64_t EndTime = 0;    // µs
  std::string ImagesPerSecond = "1";
  TSizeMode SizeMode = smOriginalSize;
  std::string OutputWidth = "0";
  std::string OutputHeight = "0";
  int Interpolation = ipSharpen;  // list index 0..2
  std::string Effect = "None";
  int OutputFormat = ofAnimatedGif;  // list index 0..8; anything else counts as still GIF
  int JpegQuality = 90;              // 1..100
  TBmpColors BmpColors = bc24Bit;
  TTgaColors TgaColors = tg24Bit;
  bool TgaCompression = false;
  TTiffColors TiffColors = tf24Bit;
  TTiffCompression TiffCompression = tcNone;
  int IcoSize = 32;  // 16, 32 or 64
  TIcoColors IcoColors = ic256Colors;
  bool IcoTransparent = false;
  TColor IcoTransparentColor = MakeColor(255, 255, 255);
  int GifQuality = gqBestQuality;  // list index 0..7
  bool GifDither = true;
  // The shared-palette quality's trade of picture for bytes: 100 is its best
  // picture, 1 its smallest file. Ignored by the other qualities.
  int GifLevel = 100;
  // The shared-palette quality's size limit in bytes; 0 for none. When set, the
  // run picks the best level whose file fits.
  int64_t GifMaxSize = 0;
  std::string FrameDelay = "0.1";  // seconds
  std::string OutputFolder;

  // Parsed text fields, each with its fallback for an unparsable text.
  double ImagesPerSecondValue(double fallback = 1.0) const;
  int OutputWidthValue() const;    // 1 when unparsable
  int OutputHeightValue() const;   // 1 when unparsable
  double FrameDelayValue() const;  // 0.1 when unparsable
  // The delay written into each GIF picture, in hundredths of a second.
  int FrameDelayHundredths() const;

  // EndTime and StartTime each in seconds, then subtracted.
  double WorkSeconds() const;
  // Round(images per second × WorkSeconds), ties to even; not clamped (a value
  // beyond 32 bits saturates rather than wrapping).
  int32_t OutputFrameCount() const;
  // Round(1 / images per second × 1,000,000) µs; saturates when the rate is 0.
  int64_t FrameStep() const;
  // OutputFolder with a separator when missing, then "OutputPics" and a separator.
  std::string ResultFolder() const;
  // The file extension of OutputFormat ("gif" for an invalid index).
  std::string ResultExtension() const;
  // The format a run writes: OutputFormat, or still GIF for an invalid index.
  TOutputFormat EffectiveOutputFormat() const;
};

// Round(value) to a whole number within [min, max]; NaN gives 0. For the places
// where the user's texts could push a product past the integer's range.
int64_t RoundSaturated(double value, int64_t min, int64_t max);

}  // namespace cw
