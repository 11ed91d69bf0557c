/*
 * Turns a picture of any depth into an 8-bit indexed picture with a 256-entry palette.
 * QuantizeBitmap first reads the source as 24 bits, then takes the palette of the reduction mode,
 * a colour lookup suited to that palette, and a dither engine over that lookup. Each row is
 * matched by a path chosen by dynamic_cast: a path typed for one of four lookup classes, a
 * Floyd-Steinberg path through the virtual lookup, or a generic walk that makes one Dither call
 * per pixel.
 */
#include "gif/gif_quantize.h"

#include <algorithm>
#include <memory>
#include <new>

#include "gif/gif_color_lookup.h"
#include "gif/gif_dither.h"
#include "gif/gif_octree.h"
#include "gif/gif_palettes.h"
#include "gif/gif_slow_lookup.h"
#include "gif/gif_stop.h"

namespace cw {

namespace {

// Both checks rely on the enum values from rmNone to rmPalette, and from dmNearest to dmBurkes,
// being contiguous; a value outside those ranges makes QuantizeBitmap return an empty bitmap
// before the source is even looked at.
bool KnownReduction(TColorReduction r) { return static_cast<int>(r) >= rmNone && static_cast<int>(r) <= rmPalette; }
bool KnownDither(TDitherMode d) { return static_cast<int>(d) >= dmNearest && static_cast<int>(d) <= dmBurkes; }

TPaletteEntries PaletteOf(TColorReduction reduction, const TBitmap& picture24, const TPaletteEntries* supplied,
                          int reductionBits) {
  switch (reduction) {
    case rmWindows20:
      return DefaultSystemPalette();
    case rmWindows256:
      return HalftonePalette();
    case rmWindowsGray:
      return WindowsGrayPalette();
    case rmMonochrome:
      return MonochromePalette();
    case rmGrayScale:
      return GrayScalePalette();
    case rmNetscape:
      return NetscapePalette();
    case rmQuantize:
      // reductionBits has been checked to lie in 3..8, so this asks for 8 to 256 colours; for
      // example, 5 bits gives 32.
      return BuildOctreePalette(picture24, 1 << reductionBits, 8, false);
    case rmQuantizeWindows:
      // The 236 octree colours plus the 20 system colours fill exactly 256 entries.
      return BuildOctreePalette(picture24, 236, 8, true);
    case rmPalette:
      // A colour table holds at most 256 entries; further ones could not be indexed.
      if (!supplied) return {};
      return TPaletteEntries(supplied->begin(), supplied->begin() + std::min<size_t>(supplied->size(), 256));
    case rmNone:
      break;
  }
  // rmNone and any value the switch does not name end here with an empty palette.
  return {};
}

std::unique_ptr<TColorLookup> LookupOf(TColorReduction reduction, const TPaletteEntries& palette) {
  switch (reduction) {
    case rmMonochrome:
      return std::make_unique<TMonochromeLookup>();
    case rmGrayScale:
      return std::make_unique<TGrayScaleLookup>();
    case rmNetscape:
      return std::make_unique<TNetscapeColorLookup>();
    case rmQuantize:
      return std::make_unique<TFastColorLookup>(palette);
    // Every other mode, including the supplied palette and both Windows palettes, uses the exact
    // search over the palette's entries.
    default:
      return std::make_unique<TSlowColorLookup>(palette);
  }
}

// A zero-filled picture, or the encoder's out-of-memory error.
TBitmap AllocatePicture(int width, int height, int bitsPerPixel) {
  try {
    return TBitmap(width, height, bitsPerPixel);
  } catch (const std::bad_alloc&) {
    throw GIFOutOfMemory();
  }
}

// Floyd-Steinberg a row at a time with the lookup's own type, free of per-pixel
// virtual calls.
template <class TLookup>
void FloydSteinbergRows(TFloydSteinbergDitherer& engine, TLookup& lookup, const TBitmap& picture, TBitmap& result) {
  for (int y = 0; y < picture.Height(); ++y) {
    ThrowIfStopped();
    engine.DitherRow(lookup, picture.ScanLine(y), result.ScanLine(y));
    engine.NextLine();
  }
}

// Nearest matching with the lookup's own type: the walk order of the engine
// (serpentine), one inlined lookup per pixel.
template <class TLookup>
void NearestRows(TLookup& lookup, const TBitmap& picture, TBitmap& result) {
  TRGBQuad chosen;
  const int width = picture.Width();
  for (int y = 0; y < picture.Height(); ++y) {
    ThrowIfStopped();
    const uint8_t* in = picture.ScanLine(y);
    uint8_t* out = result.ScanLine(y);
    // Serpentine order: even rows run left to right and odd rows right to left; for a width of 4
    // and y = 1, n = 0 gives x = 3.
    const bool forward = y % 2 == 0;
    for (int n = 0; n < width; ++n) {
      const int x = forward ? n : width - 1 - n;
      const uint8_t* p = in + 3 * x;
      out[x] = static_cast<uint8_t>(lookup.Lookup(p[2], p[1], p[0], chosen));
    }
  }
}

// The matching of `engine` with the lookup's own type when it is one of the fixed
// palettes' (or the exact search's): false when the generic walk must do it.
template <class TLookup>
bool MatchWith(TColorLookup& lookup, TDitherMode dither, TDitherEngine& engine, const TBitmap& picture,
               TBitmap& result) {
  auto* typed = dynamic_cast<TLookup*>(&lookup);
  if (!typed) return false;
  // A Floyd-Steinberg engine takes its own path whatever the dither mode; any other engine is
  // typed here only for dmNearest.
  if (auto* floydSteinberg = dynamic_cast<TFloydSteinbergDitherer*>(&engine))
    FloydSteinbergRows(*floydSteinberg, *typed, picture, result);
  else if (dither == dmNearest) NearestRows(*typed, picture, result);
  else return false;
  return true;
}

// Any engine, one Dither call per pixel in the engine's walk order.
void DitherRows(TDitherEngine& engine, const TBitmap& picture, TBitmap& result) {
  TRGBQuad chosen;
  for (int y = 0; y < picture.Height(); ++y) {
    ThrowIfStopped();
    const uint8_t* in = picture.ScanLine(y);
    uint8_t* out = result.ScanLine(y);
    // The engine decides the walk order; the row ends once Column leaves 0..width-1.
    for (int x = engine.Column(); x >= 0 && x < picture.Width(); x = engine.Column()) {
      const uint8_t* p = in + 3 * x;
      out[x] = static_cast<uint8_t>(engine.Dither(p[2], p[1], p[0], chosen));
    }
    engine.NextLine();
  }
}

}  // namespace

TBitmap QuantizeBitmap(const TBitmap& source, TColorReduction reduction, TDitherMode dither,
                       const std::vector<TRGBQuad>* palette, int reductionBits) {
  if (!KnownReduction(reduction) || !KnownDither(dither)) return TBitmap();
  if (source.Empty()) throw GIFException("Invalid image dimensions");
  if (reduction == rmQuantize && (reductionBits < 3 || reductionBits > 8))
    throw GIFException("Invalid Bits Per Pixel value");

  // Read the source as 24 bits per pixel.
  TBitmap converted;
  if (source.BitsPerPixel() != 24) {
    try {
      converted = ConvertToTrueColour(source, 24);
    } catch (const std::bad_alloc&) {
      throw GIFOutOfMemory();
    }
  }
  const TBitmap& picture = source.BitsPerPixel() == 24 ? source : converted;
  if (reduction == rmNone) {
    // A freshly converted picture is already a copy of its own and is returned as it is.
    if (&picture == &converted) return converted;
    TBitmap copy = AllocatePicture(picture.Width(), picture.Height(), 24);
    std::copy(picture.Bits(), picture.Bits() + picture.BitsSize(), copy.Bits());
    copy.Transparent = picture.Transparent;
    copy.Mask = picture.Mask;
    return copy;
  }

  const TPaletteEntries entries = PaletteOf(reduction, picture, palette, reductionBits);
  const std::unique_ptr<TColorLookup> lookup = LookupOf(reduction, entries);
  TBitmap result = AllocatePicture(picture.Width(), picture.Height(), 8);

  // With no colours, as with rmPalette and no supplied palette, the result keeps the zeros it was
  // allocated with.
  if (lookup->Colors() > 0) {
    const std::unique_ptr<TDitherEngine> engine = CreateDitherEngine(dither, picture.Width(), *lookup);
    auto* floydSteinberg = dynamic_cast<TFloydSteinbergDitherer*>(engine.get());
    // Each attempt succeeds only for its exact lookup class, so at most one of them runs;
    // TFastColorLookup, used by rmQuantize, falls through to the branches below.
    if (MatchWith<TSlowColorLookup>(*lookup, dither, *engine, picture, result) ||
        MatchWith<TNetscapeColorLookup>(*lookup, dither, *engine, picture, result) ||
        MatchWith<TGrayScaleLookup>(*lookup, dither, *engine, picture, result) ||
        MatchWith<TMonochromeLookup>(*lookup, dither, *engine, picture, result)) {
    } else if (floydSteinberg) {
      // Here the lookup is called through its virtual interface for each pixel.
      FloydSteinbergRows(*floydSteinberg, *lookup, picture, result);
    } else {
      DitherRows(*engine, picture, result);
    }
  }

  TPaletteEntries& table = result.Palette();
  table = entries;
  // Short palettes are padded with black to 256 entries; the 2 monochrome entries, for example,
  // are followed by 254 black ones.
  table.resize(256, MakeRGBQuad(0, 0, 0));
  return result;
}

}  // namespace cw
