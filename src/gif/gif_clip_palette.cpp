#include "gif/gif_clip_palette.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "gif/gif_clip_match.h"

namespace cw {

namespace {

// Boxes of 2x2x2 RGB values: coarser boxes blur smooth gradients measurably.
constexpr int kBinBits = 7;
constexpr int kBinShift = 8 - kBinBits;
constexpr int kRefinePasses = 6;  // more passes move no colour on the benchmark clips

int BoxOf(uint8_t red, uint8_t green, uint8_t blue) {
  return ((red >> kBinShift) << (2 * kBinBits)) | ((green >> kBinShift) << kBinBits) | (blue >> kBinShift);
}

// A box's RGB values (kBinBits each) split into its page and its place on the page.
constexpr int kPageBits = 3;
constexpr int kPageSide = 1 << kPageBits;
constexpr int kPagesPerSide = 1 << (kBinBits - kPageBits);
constexpr int kPageBoxes = kPageSide * kPageSide * kPageSide;
constexpr size_t kExactSlots = 512;  // twice the 256 distinct colours tracked

int PageOf(int red, int green, int blue) {
  return (((red >> kPageBits) * kPagesPerSide) + (green >> kPageBits)) * kPagesPerSide + (blue >> kPageBits);
}
int PlaceOf(int red, int green, int blue) {
  const int mask = kPageSide - 1;
  return ((red & mask) << (2 * kPageBits)) | ((green & mask) << kPageBits) | (blue & mask);
}

// Fibonacci hashing: neighbouring keys land far apart.
size_t SlotOf(uint32_t key, size_t mask) { return (key * 0x9E3779B97F4A7C15ull >> 32) & mask; }

// A box's (or bin's) weighted points in perceptual space, with RGB sums for its mean.
struct TWeighted {
  TPerceptualPoint Mean;
  double Weight;
  double Red, Green, Blue;  // sums
};

struct TMoments {
  double W = 0, Y = 0, U = 0, V = 0, Square = 0;
  void Add(const TWeighted& p) {
    W += p.Weight;
    Y += p.Weight * p.Mean.Y;
    U += p.Weight * p.Mean.U;
    V += p.Weight * p.Mean.V;
    Square += p.Weight * (p.Mean.Y * p.Mean.Y + p.Mean.U * p.Mean.U + p.Mean.V * p.Mean.V);
  }
  void Remove(const TWeighted& p) {
    W -= p.Weight;
    Y -= p.Weight * p.Mean.Y;
    U -= p.Weight * p.Mean.U;
    V -= p.Weight * p.Mean.V;
    Square -= p.Weight * (p.Mean.Y * p.Mean.Y + p.Mean.U * p.Mean.U + p.Mean.V * p.Mean.V);
  }
  // Sum of squared distances to the mean.
  double Error() const { return W > 0 ? std::max(0.0, Square - (Y * Y + U * U + V * V) / W) : 0.0; }
};

float Axis(const TPerceptualPoint& p, int axis) { return axis == 0 ? p.Y : axis == 1 ? p.U : p.V; }

struct TBox {
  std::vector<TWeighted> Points;
  double Error = 0;
};

TBox MakeBox(std::vector<TWeighted> points) {
  TMoments m;
  for (const TWeighted& p : points) m.Add(p);
  return {std::move(points), m.Error()};
}

// Cuts the box in two along its widest axis where the two halves' squared errors
// add up to the least.
std::pair<TBox, TBox> SplitBox(TBox box) {
  std::vector<TWeighted>& points = box.Points;
  int axis = 0;
  double widest = -1;
  for (int a = 0; a < 3; ++a) {
    double w = 0, s = 0, q = 0;
    for (const TWeighted& p : points) {
      const double x = Axis(p.Mean, a);
      w += p.Weight;
      s += p.Weight * x;
      q += p.Weight * x * x;
    }
    const double variance = q - s * s / w;
    if (variance > widest) widest = variance, axis = a;
  }
  std::sort(points.begin(), points.end(),
            [axis](const TWeighted& a, const TWeighted& b) { return Axis(a.Mean, axis) < Axis(b.Mean, axis); });
  TMoments left, right;
  for (const TWeighted& p : points) right.Add(p);
  size_t cut = 1;
  double best = INFINITY;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    left.Add(points[i]);
    right.Remove(points[i]);
    const double error = left.Error() + right.Error();
    if (error < best) best = error, cut = i + 1;
  }
  std::vector<TWeighted> second(points.begin() + static_cast<std::ptrdiff_t>(cut), points.end());
  points.resize(cut);
  return {MakeBox(std::move(points)), MakeBox(std::move(second))};
}

TColor RoundedMean(double red, double green, double blue, double weight) {
  const auto channel = [weight](double sum) {
    return static_cast<uint8_t>(std::clamp(std::lround(sum / weight), 0L, 255L));
  };
  return MakeColor(channel(red), channel(green), channel(blue));
}

}  // namespace

TClipHistogram::TBin& TClipHistogram::BinOf(uint8_t red, uint8_t green, uint8_t blue) {
  const int r = red >> kBinShift, g = green >> kBinShift, b = blue >> kBinShift;
  if (FPages.empty()) FPages.resize(size_t{kPagesPerSide} * kPagesPerSide * kPagesPerSide);
  std::unique_ptr<TBin[]>& page = FPages[PageOf(r, g, b)];
  if (!page) page = std::make_unique<TBin[]>(kPageBoxes);  // zeroed
  return page[PlaceOf(r, g, b)];
}

void TClipHistogram::NoteColor(TColor colour) {
  if (FExactSlots.empty()) FExactSlots.assign(kExactSlots, 0);
  const uint32_t key = colour + 1;
  size_t i = SlotOf(key, kExactSlots - 1);
  for (; FExactSlots[i] != 0; i = (i + 1) & (kExactSlots - 1))
    if (FExactSlots[i] == key) return;
  if (FExact.size() == 256) {
    FTooManyColors = true;
    FExact.clear();
    FExactSlots = {};
    return;
  }
  FExactSlots[i] = key;
  FExact.push_back(colour);
}

void TClipHistogram::AddPixels(const uint8_t* rgb, size_t pixelCount) {
  // Neighbouring pixels mostly share a box (and a colour): those skip the lookups.
  int lastBox = -1;
  TBin* bin = nullptr;
  TColor lastColour = 0;
  bool lastNoted = false;
  for (size_t i = 0; i < pixelCount; ++i, rgb += 3) {
    const int box = BoxOf(rgb[0], rgb[1], rgb[2]);
    if (box != lastBox) bin = &BinOf(rgb[0], rgb[1], rgb[2]), lastBox = box;
    ++bin->Count;
    bin->Red += rgb[0];
    bin->Green += rgb[1];
    bin->Blue += rgb[2];
    if (FTooManyColors) continue;
    const TColor colour = MakeColor(rgb[0], rgb[1], rgb[2]);
    if (lastNoted && colour == lastColour) continue;
    NoteColor(colour);
    lastColour = colour, lastNoted = true;
  }
}

std::vector<TClipHistogram::TBin> TClipHistogram::Bins() const {
  std::vector<TBin> bins;
  if (FPages.empty()) return bins;
  // In the order of the boxes' RGB values, red slowest.
  constexpr int side = 1 << kBinBits;
  for (int r = 0; r < side; ++r)
    for (int g = 0; g < side; ++g)
      for (int b = 0; b < side; b += kPageSide) {
        const TBin* page = FPages[PageOf(r, g, b)].get();
        if (!page) continue;
        for (int place = PlaceOf(r, g, b), end = place + kPageSide; place < end; ++place)
          if (page[place].Count) bins.push_back(page[place]);
      }
  return bins;
}

std::vector<TColor> BuildClipPalette(const TClipHistogram& histogram, int maxColors,
                                     const std::function<void()>& step) {
  const auto stepTaken = [&step] {
    if (step) step();
  };
  if (histogram.HasExactColors() && static_cast<int>(histogram.ExactColors().size()) <= maxColors)
    return histogram.ExactColors();

  std::vector<TWeighted> points;
  for (const TClipHistogram::TBin& bin : histogram.Bins()) {
    const double w = static_cast<double>(bin.Count);
    points.push_back({PerceptualPoint(static_cast<float>(bin.Red / w), static_cast<float>(bin.Green / w),
                                      static_cast<float>(bin.Blue / w)),
                      w, static_cast<double>(bin.Red), static_cast<double>(bin.Green), static_cast<double>(bin.Blue)});
  }
  if (points.empty()) return {};

  // Variance cut: always split the box with the largest squared error. The boxes
  // take the points (a clip's histogram may hold millions); between them they hold
  // every point once, which is all the refinement below reads. Its sums are of
  // whole numbers, exact in any order.
  std::vector<TBox> boxes;
  boxes.push_back(MakeBox(std::move(points)));
  while (static_cast<int>(boxes.size()) < maxColors) {
    if (boxes.size() % 32 == 0) stepTaken();
    auto worst = std::max_element(boxes.begin(), boxes.end(), [](const TBox& a, const TBox& b) {
      return (a.Points.size() > 1 ? a.Error : -1) < (b.Points.size() > 1 ? b.Error : -1);
    });
    if (worst->Points.size() < 2 || worst->Error <= 0) break;
    auto halves = SplitBox(std::move(*worst));
    *worst = std::move(halves.first);
    boxes.push_back(std::move(halves.second));
  }

  std::vector<TColor> palette;
  for (const TBox& box : boxes) {
    double w = 0, r = 0, g = 0, b = 0;
    for (const TWeighted& p : box.Points) w += p.Weight, r += p.Red, g += p.Green, b += p.Blue;
    palette.push_back(RoundedMean(r, g, b, w));
  }

  // K-means: move every colour to the mean of the bins nearest to it.
  std::vector<double> weight(palette.size());
  for (int pass = 0; pass <= kRefinePasses; ++pass) {
    stepTaken();
    TNearestColor nearest(palette);
    std::vector<double> red(palette.size()), green(palette.size()), blue(palette.size());
    std::fill(weight.begin(), weight.end(), 0.0);
    for (const TBox& box : boxes)
      for (const TWeighted& p : box.Points) {
        const int i = nearest.Nearest(p.Mean);
        weight[i] += p.Weight;
        red[i] += p.Red;
        green[i] += p.Green;
        blue[i] += p.Blue;
      }
    if (pass == kRefinePasses) break;
    for (size_t i = 0; i < palette.size(); ++i)
      if (weight[i] > 0) palette[i] = RoundedMean(red[i], green[i], blue[i], weight[i]);
  }

  // Most used first; unused and repeated colours go.
  std::vector<size_t> order(palette.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return weight[a] > weight[b]; });
  std::vector<TColor> result;
  for (size_t i : order)
    if (weight[i] > 0 && std::find(result.begin(), result.end(), palette[i]) == result.end())
      result.push_back(palette[i]);
  return result;
}

}  // namespace cw
