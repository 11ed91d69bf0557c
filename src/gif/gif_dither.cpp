#include "gif/gif_dither.h"

#include <algorithm>

namespace cw {

namespace {

// A row of weights over offsets first..first + n - 1, zeros skipped.
void AddRow(std::vector<TDiffusionWeight>& weights, int row, int first, std::initializer_list<int> values) {
  int offset = first;
  for (int w : values) {
    if (w != 0) weights.push_back({row, offset, w});
    ++offset;
  }
}

TDiffusionMatrix FiveByThree(int divisor, int a1, int a2, std::initializer_list<int> next,
                             std::initializer_list<int> after) {
  TDiffusionMatrix m{divisor, 3, 2, {}};
  AddRow(m.Weights, 0, 1, {a1, a2});
  AddRow(m.Weights, 1, -2, next);
  AddRow(m.Weights, 2, -2, after);
  return m;
}

}  // namespace

int TDitherEngine::Dither(int red, int green, int blue, TRGBQuad& chosen) {
  const int index = FLookup.Lookup(red, green, blue, chosen);
  NextColumn();
  return index;
}

void TDitherEngine::NextLine() {
  FDirection = -FDirection;
  FColumn = FDirection > 0 ? 0 : FWidth - 1;
}

TFloydSteinbergDitherer::TFloydSteinbergDitherer(int width, TColorLookup& lookup)
    : TDitherEngine(width, lookup), FErrors(3 * (static_cast<size_t>(width) + 2), 0) {}

int TFloydSteinbergDitherer::Dither(int red, int green, int blue, TRGBQuad& chosen) {
  int* owed = &FErrors[3 * (FColumn + 1)];
  int* behind = owed - 3 * FDirection;
  const int r = ClampByte(red + (owed[0] + FRed.CurrentError + 8) / 16);
  const int g = ClampByte(green + (owed[1] + FGreen.CurrentError + 8) / 16);
  const int b = ClampByte(blue + (owed[2] + FBlue.CurrentError + 8) / 16);
  const int index = FLookup.Lookup(r, g, b, chosen);
  FRed.Spread(r - chosen.Red, behind[0]);
  FGreen.Spread(g - chosen.Green, behind[1]);
  FBlue.Spread(b - chosen.Blue, behind[2]);
  NextColumn();
  return index;
}

void TFloydSteinbergDitherer::NextLine() {
  int* last = &FErrors[3 * ((FDirection > 0 ? FWidth - 1 : 0) + 1)];
  last[0] = FRed.BelowPrevError;
  last[1] = FGreen.BelowPrevError;
  last[2] = FBlue.BelowPrevError;
  FRed = FGreen = FBlue = TChannel{};
  TDitherEngine::NextLine();
}

TMatrixDitherer::TMatrixDitherer(int width, TColorLookup& lookup, TDiffusionMatrix matrix)
    : TDitherEngine(width, lookup), FMatrix(std::move(matrix)), FRows(FMatrix.Rows) {
  for (auto& row : FRows)
    for (auto& channel : row) channel.assign(static_cast<size_t>(width) + 2 * FMatrix.Reach, 0);
}

int TMatrixDitherer::Dither(int red, int green, int blue, TRGBQuad& chosen) {
  const int x = FColumn + FMatrix.Reach;
  const int divisor = FMatrix.Divisor;
  int v[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c) v[c] = ClampByte(v[c] + (FRows[0][c][x] + divisor / 2) / divisor);
  const int index = FLookup.Lookup(v[0], v[1], v[2], chosen);
  for (int c = 0; c < 3; ++c) {
    const int e = v[c] - (c == 0 ? chosen.Red : (c == 1 ? chosen.Green : chosen.Blue));
    if (e == 0) continue;
    for (const TDiffusionWeight& w : FMatrix.Weights) FRows[w.Row][c][x + w.Offset * FDirection] += e * w.Weight;
  }
  NextColumn();
  return index;
}

void TMatrixDitherer::NextLine() {
  for (auto& channel : FRows.front()) std::fill(channel.begin(), channel.end(), 0);
  std::rotate(FRows.begin(), FRows.begin() + 1, FRows.end());
  TDitherEngine::NextLine();
}

const TDiffusionMatrix& StuckiMatrix() {
  static const TDiffusionMatrix m = FiveByThree(42, 8, 4, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1});
  return m;
}

const TDiffusionMatrix& SierraMatrix() {
  static const TDiffusionMatrix m = FiveByThree(32, 5, 3, {2, 4, 5, 4, 2}, {0, 2, 3, 2, 0});
  return m;
}

const TDiffusionMatrix& JaJuNiMatrix() {
  static const TDiffusionMatrix m = FiveByThree(48, 7, 5, {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1});
  return m;
}

const TDiffusionMatrix& BurkesMatrix() {
  static const TDiffusionMatrix m = [] {
    TDiffusionMatrix b{32, 2, 2, {}};
    AddRow(b.Weights, 0, 1, {8, 4});
    AddRow(b.Weights, 1, -2, {2, 4, 8, 4, 2});
    return b;
  }();
  return m;
}

const TDiffusionMatrix& SteveArcheMatrix() {
  static const TDiffusionMatrix m = [] {
    TDiffusionMatrix s{200, 4, 3, {}};
    AddRow(s.Weights, 0, 2, {32});
    AddRow(s.Weights, 1, -3, {12, 0, 26, 0, 30, 0, 16});
    AddRow(s.Weights, 2, -2, {12, 0, 26, 0, 12});
    AddRow(s.Weights, 3, -3, {5, 0, 12, 0, 12, 0, 5});
    return s;
  }();
  return m;
}

std::unique_ptr<TDitherEngine> CreateDitherEngine(TDitherMode mode, int width, TColorLookup& lookup) {
  switch (mode) {
    case dmNearest:
      return std::make_unique<TDitherEngine>(width, lookup);
    case dmFloydSteinberg:
      return std::make_unique<TFloydSteinbergDitherer>(width, lookup);
    case dmStucki:
      return std::make_unique<TStuckiDitherer>(width, lookup);
    case dmSierra:
      return std::make_unique<TSierraDitherer>(width, lookup);
    case dmJaJuNI:
      return std::make_unique<TJaJuNiDitherer>(width, lookup);
    case dmSteveArche:
      return std::make_unique<TSteveArcheDitherer>(width, lookup);
    case dmBurkes:
      return std::make_unique<TBurkesDitherer>(width, lookup);
  }
  return nullptr;
}

}  // namespace cw
