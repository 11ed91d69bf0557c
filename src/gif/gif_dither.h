// Dither engines: walk a picture row by row in alternating directions (serpentine,
// the first row left to right), match each pixel through a colour lookup and,
// except for dmNearest, spread the matching error to pixels not yet visited.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gif/gif_color_lookup.h"
#include "gif/gif_types.h"

namespace cw {

// The dmNearest engine and the base of the others.
class TDitherEngine {
 public:
  TDitherEngine(int width, TColorLookup& lookup) : FLookup(lookup), FWidth(width) {}
  virtual ~TDitherEngine() = default;
  TDitherEngine(const TDitherEngine&) = delete;
  TDitherEngine& operator=(const TDitherEngine&) = delete;

  // Matches the pixel at Column() and moves to the next column of the walk;
  // answers the palette index, `chosen` receives its colour.
  virtual int Dither(int red, int green, int blue, TRGBQuad& chosen);
  // Reverses the direction and puts the column at the start of the next row.
  virtual void NextLine();

  int Width() const { return FWidth; }
  int Column() const { return FColumn; }
  int Direction() const { return FDirection; }

 protected:
  void NextColumn() { FColumn += FDirection; }

  TColorLookup& FLookup;
  int FWidth;
  int FDirection = 1;
  int FColumn = 0;
};

// Floyd-Steinberg in integer sixteenths: one row of owed errors serves the current
// and the next row, with the carried error K and the pending sums P and B per channel.
class TFloydSteinbergDitherer final : public TDitherEngine {
 public:
  TFloydSteinbergDitherer(int width, TColorLookup& lookup);
  int Dither(int red, int green, int blue, TRGBQuad& chosen) override;
  void NextLine() override;

  // Dithers the rest of the row from Column(), exactly as Dither per pixel would,
  // reading blue-green-red pixels from `bgr` and writing indices to the same columns
  // of `indices`. Called with the lookup's own (final) type, the matching is inlined.
  template <class TLookup>
  void DitherRow(TLookup& lookup, const uint8_t* bgr, uint8_t* indices);

 private:
  // One channel's state; all values in sixteenths.
  struct TChannel {
    int CurrentError = 0;    // K: owed to the next pixel of the row
    int BelowError = 0;      // B: pending for the next row at this column
    int BelowPrevError = 0;  // P: pending for the next row behind this column
    // Passes on error e of the pixel whose owed cell is `behind` + d.
    void Spread(int e, int& behind) {
      behind = BelowPrevError + 3 * e;
      BelowPrevError = BelowError + 5 * e;
      BelowError = e;
      CurrentError = 7 * e;
    }
  };
  // Cell 3 * (x + 1) + channel holds what column x is owed (red, green, blue).
  std::vector<int> FErrors;
  TChannel FRed, FGreen, FBlue;
};

template <class TLookup>
void TFloydSteinbergDitherer::DitherRow([[maybe_unused]] TLookup& lookup, const uint8_t* bgr, uint8_t* indices) {
  // The state in locals: the error stores below cannot then alias it.
  TChannel red = FRed, green = FGreen, blue = FBlue;
  int* const errors = FErrors.data();
  const int direction = FDirection, width = FWidth;
  int x = FColumn;
  if constexpr (requires { TLookup::Choose(0, 0, 0); }) {
    // A fixed palette chooses from the unclamped components by table, and the
    // carried error is kept with the rounding's 8 added: fewer steps between one
    // pixel's choice and the next one's.
    red.CurrentError += 8, green.CurrentError += 8, blue.CurrentError += 8;
    for (; x >= 0 && x < width; x += direction) {
      int* owed = errors + 3 * (x + 1);
      int* behind = owed - 3 * direction;
      const uint8_t* p = bgr + 3 * x;
      const TDitherChoice choice =
          TLookup::Choose(p[2] + (owed[0] + red.CurrentError) / 16, p[1] + (owed[1] + green.CurrentError) / 16,
                          p[0] + (owed[2] + blue.CurrentError) / 16);
      indices[x] = static_cast<uint8_t>(choice.Index);
      red.Spread(choice.RedError, behind[0]);
      green.Spread(choice.GreenError, behind[1]);
      blue.Spread(choice.BlueError, behind[2]);
      red.CurrentError += 8, green.CurrentError += 8, blue.CurrentError += 8;
    }
    red.CurrentError -= 8, green.CurrentError -= 8, blue.CurrentError -= 8;
  } else {
    // Flat areas repeat a colour from pixel to pixel: the last answer is kept at
    // hand, which spares the lookup's own search for it.
    int lastColour = -1, lastIndex = 0;
    TRGBQuad chosen{};
    for (; x >= 0 && x < width; x += direction) {
      int* owed = errors + 3 * (x + 1);
      int* behind = owed - 3 * direction;
      const uint8_t* p = bgr + 3 * x;
      const int r = ClampByte(p[2] + (owed[0] + red.CurrentError + 8) / 16);
      const int g = ClampByte(p[1] + (owed[1] + green.CurrentError + 8) / 16);
      const int b = ClampByte(p[0] + (owed[2] + blue.CurrentError + 8) / 16);
      const int colour = r | g << 8 | b << 16;
      if (colour != lastColour) {
        lastIndex = lookup.Lookup(r, g, b, chosen);
        lastColour = colour;
      }
      indices[x] = static_cast<uint8_t>(lastIndex);
      red.Spread(r - chosen.Red, behind[0]);
      green.Spread(g - chosen.Green, behind[1]);
      blue.Spread(b - chosen.Blue, behind[2]);
    }
  }
  FRed = red;
  FGreen = green;
  FBlue = blue;
  FColumn = x;
}

// One weight of an error-diffusion matrix: `Row` rows below the pixel, `Offset`
// columns ahead in the direction of travel (negative: behind).
struct TDiffusionWeight {
  int Row;
  int Offset;
  int Weight;
};

struct TDiffusionMatrix {
  int Divisor;
  int Rows;   // rows of errors kept: the current one and those below it
  int Reach;  // largest |Offset|
  std::vector<TDiffusionWeight> Weights;
};

// Error diffusion by a matrix, errors kept in units of 1/divisor, per channel one
// buffer per row (the current row first); the buffers move up at the end of a row.
class TMatrixDitherer : public TDitherEngine {
 public:
  TMatrixDitherer(int width, TColorLookup& lookup, TDiffusionMatrix matrix);
  int Dither(int red, int green, int blue, TRGBQuad& chosen) override;
  void NextLine() override;

 private:
  TDiffusionMatrix FMatrix;
  // FRows[row][channel][x + Reach]
  std::vector<std::array<std::vector<int>, 3>> FRows;
};

const TDiffusionMatrix& StuckiMatrix();
const TDiffusionMatrix& SierraMatrix();
const TDiffusionMatrix& JaJuNiMatrix();
const TDiffusionMatrix& BurkesMatrix();
const TDiffusionMatrix& SteveArcheMatrix();

class TStuckiDitherer final : public TMatrixDitherer {
 public:
  TStuckiDitherer(int width, TColorLookup& lookup) : TMatrixDitherer(width, lookup, StuckiMatrix()) {}
};
class TSierraDitherer final : public TMatrixDitherer {
 public:
  TSierraDitherer(int width, TColorLookup& lookup) : TMatrixDitherer(width, lookup, SierraMatrix()) {}
};
class TJaJuNiDitherer final : public TMatrixDitherer {
 public:
  TJaJuNiDitherer(int width, TColorLookup& lookup) : TMatrixDitherer(width, lookup, JaJuNiMatrix()) {}
};
class TBurkesDitherer final : public TMatrixDitherer {
 public:
  TBurkesDitherer(int width, TColorLookup& lookup) : TMatrixDitherer(width, lookup, BurkesMatrix()) {}
};
class TSteveArcheDitherer final : public TMatrixDitherer {
 public:
  TSteveArcheDitherer(int width, TColorLookup& lookup) : TMatrixDitherer(width, lookup, SteveArcheMatrix()) {}
};

// The engine of a dither mode; null for a value outside TDitherMode.
std::unique_ptr<TDitherEngine> CreateDitherEngine(TDitherMode mode, int width, TColorLookup& lookup);

}  // namespace cw
