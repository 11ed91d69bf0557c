#include "media/resample_kernels.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CW_RESAMPLE_AVX2 1
#endif

namespace cw {

namespace {

// The three channels' dot products at one destination index, one tap at a time.
void Dot3Scalar(const int16_t* w, const int16_t* blue, const int16_t* green, const int16_t* red, int taps,
                int sums[3]) {
  int b = 0, g = 0, r = 0;
  for (int t = 0; t < taps; ++t) {
    b += w[t] * blue[t];
    g += w[t] * green[t];
    r += w[t] * red[t];
  }
  sums[0] = b;
  sums[1] = g;
  sums[2] = r;
}

#if defined(__SSE2__)
// Lane sums of three accumulators of four, as (b, g, r, 0).
inline __m128i LaneSums(__m128i b, __m128i g, __m128i r) {
  // Transposed: (b0+b2, g0+g2, r0+r2, 0) + (b1+b3, g1+g3, r1+r3, 0).
  const __m128i zero = _mm_setzero_si128();
  const __m128i bg = _mm_add_epi32(_mm_unpacklo_epi32(b, g), _mm_unpackhi_epi32(b, g));
  const __m128i r0 = _mm_add_epi32(_mm_unpacklo_epi32(r, zero), _mm_unpackhi_epi32(r, zero));
  return _mm_add_epi32(_mm_unpacklo_epi64(bg, r0), _mm_unpackhi_epi64(bg, r0));
}

// The same stored in sums.
inline void StoreLaneSums(__m128i b, __m128i g, __m128i r, int sums[3]) {
  alignas(16) int lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), LaneSums(b, g, r));
  sums[0] = lanes[0];
  sums[1] = lanes[1];
  sums[2] = lanes[2];
}

inline __m128i Load128(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Eight taps per step; each block of weights is loaded once for the three channels.
void Dot3Sse2(const int16_t* w, const int16_t* blue, const int16_t* green, const int16_t* red, int taps, int sums[3]) {
  __m128i b = _mm_setzero_si128(), g = _mm_setzero_si128(), r = _mm_setzero_si128();
  for (int t = 0; t < taps; t += 8) {
    const __m128i weights = Load128(w + t);
    b = _mm_add_epi32(b, _mm_madd_epi16(weights, Load128(blue + t)));
    g = _mm_add_epi32(g, _mm_madd_epi16(weights, Load128(green + t)));
    r = _mm_add_epi32(r, _mm_madd_epi16(weights, Load128(red + t)));
  }
  StoreLaneSums(b, g, r, sums);
}
#endif

#if defined(CW_RESAMPLE_AVX2)
__attribute__((target("avx2"))) inline __m256i Load256(const int16_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Sixteen taps per step, a last block of eight in the lower half; (b, g, r, 0).
__attribute__((target("avx2"))) inline __m128i Dot3Avx2(const int16_t* w, const int16_t* blue, const int16_t* green,
                                                        const int16_t* red, int taps) {
  __m256i b = _mm256_setzero_si256(), g = _mm256_setzero_si256(), r = _mm256_setzero_si256();
  int t = 0;
  for (; t + 16 <= taps; t += 16) {
    const __m256i weights = Load256(w + t);
    b = _mm256_add_epi32(b, _mm256_madd_epi16(weights, Load256(blue + t)));
    g = _mm256_add_epi32(g, _mm256_madd_epi16(weights, Load256(green + t)));
    r = _mm256_add_epi32(r, _mm256_madd_epi16(weights, Load256(red + t)));
  }
  __m128i b4 = _mm_add_epi32(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1));
  __m128i g4 = _mm_add_epi32(_mm256_castsi256_si128(g), _mm256_extracti128_si256(g, 1));
  __m128i r4 = _mm_add_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
  if (t < taps) {
    const __m128i weights = Load128(w + t);
    b4 = _mm_add_epi32(b4, _mm_madd_epi16(weights, Load128(blue + t)));
    g4 = _mm_add_epi32(g4, _mm_madd_epi16(weights, Load128(green + t)));
    r4 = _mm_add_epi32(r4, _mm_madd_epi16(weights, Load128(red + t)));
  }
  return LaneSums(b4, g4, r4);
}

// The bytes of pixel (b, g, r) as b | g << 8 | r << 16 stored at `out`: in one store
// of four when `more` says the next pixel's bytes follow (they overwrite the fourth).
inline void StoreBgr(uint32_t bytes, bool more, uint8_t* out) {
  if (more) {
    std::memcpy(out, &bytes, 4);
  } else {
    out[0] = static_cast<uint8_t>(bytes);
    out[1] = static_cast<uint8_t>(bytes >> 8);
    out[2] = static_cast<uint8_t>(bytes >> 16);
  }
}

// Single-precision quotients are exact for totals below 2^14 (see ColumnAvx2).
inline bool QuotientExactInFloat(int total) { return total > 0 && total < (1 << 14); }

// One pixel's sums (b, g, r, 0) divided by its total.
__attribute__((target("avx2"))) inline void StorePixel(__m128i v, int total, uint64_t magic, bool more, uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  if (QuotientExactInFloat(total)) {
    v = _mm_min_epi32(_mm_max_epi32(v, zero), _mm_set1_epi32(255 * total));
    v = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(static_cast<float>(total))));
    StoreBgr(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(v, v), zero))), more, out);
  } else {
    alignas(16) int sums[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), v);
    for (int ch = 0; ch < 3; ++ch) out[ch] = ScaleToByte(sums[ch], total, magic);
  }
}

// Destination pixel x's sums (b, g, r, 0).
__attribute__((target("avx2"))) inline __m128i PixelSums(const TPassWeights& w, int x, const int16_t* blue,
                                                         const int16_t* green, const int16_t* red) {
  const int first = w.First[x];
  return Dot3Avx2(w.Weights + static_cast<size_t>(x) * w.Taps, blue + first, green + first, red + first, w.Taps);
}

// Eight taps of destination pixels x (lower half) and x + 1 (upper half).
__attribute__((target("avx2"))) inline __m256i LoadPair(const int16_t* low, const int16_t* high) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high), reinterpret_cast<const __m128i*>(low));
}

// The sums (b, g, r, 0) of destination pixels x and x + 1, one per half: each
// multiply-add takes eight taps of both pixels.
__attribute__((target("avx2"))) inline __m256i PairSums(const TPassWeights& w, int x, const int16_t* blue,
                                                        const int16_t* green, const int16_t* red) {
  const int16_t* w0 = w.Weights + static_cast<size_t>(x) * w.Taps;
  const int16_t* w1 = w0 + w.Taps;
  const int f0 = w.First[x], f1 = w.First[x + 1];
  __m256i b = _mm256_setzero_si256(), g = _mm256_setzero_si256(), r = _mm256_setzero_si256();
  for (int t = 0; t < w.Taps; t += 8) {
    const __m256i weights = LoadPair(w0 + t, w1 + t);
    b = _mm256_add_epi32(b, _mm256_madd_epi16(weights, LoadPair(blue + f0 + t, blue + f1 + t)));
    g = _mm256_add_epi32(g, _mm256_madd_epi16(weights, LoadPair(green + f0 + t, green + f1 + t)));
    r = _mm256_add_epi32(r, _mm256_madd_epi16(weights, LoadPair(red + f0 + t, red + f1 + t)));
  }
  // Per half: (b01, b23, g01, g23) and (r01, r23, 0, 0), then (b, g, r, 0).
  return _mm256_hadd_epi32(_mm256_hadd_epi32(b, g), _mm256_hadd_epi32(r, _mm256_setzero_si256()));
}

// The whole row, two pixels a step: their sums come from shared multiply-adds and
// their quotients from one single-precision division when both totals allow it.
__attribute__((target("avx2"))) void Row3Avx2(const TPassWeights& w, const int16_t* blue, const int16_t* green,
                                              const int16_t* red, uint8_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  int x = 0;
  for (; x + 2 <= w.Count; x += 2, out += 6) {
    const __m256i sums = PairSums(w, x, blue, green, red);
    const int t0 = w.Total[x], t1 = w.Total[x + 1];
    const bool more = x + 2 < w.Count;
    if (!QuotientExactInFloat(t0) || !QuotientExactInFloat(t1)) {
      StorePixel(_mm256_castsi256_si128(sums), t0, w.Magic[x], true, out);
      StorePixel(_mm256_extracti128_si256(sums, 1), t1, w.Magic[x + 1], more, out + 3);
      continue;
    }
    const __m256i most = _mm256_set_m128i(_mm_set1_epi32(255 * t1), _mm_set1_epi32(255 * t0));
    const __m256 divisor = _mm256_set_m128(_mm_set1_ps(static_cast<float>(t1)), _mm_set1_ps(static_cast<float>(t0)));
    __m256i v = _mm256_min_epi32(_mm256_max_epi32(sums, zero), most);
    v = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(v), divisor));
    // Per half: b, g, r, 0 as the first four bytes.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(v, v), zero);
    StoreBgr(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(bytes))), true, out);
    StoreBgr(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1))), more, out + 3);
  }
  if (x < w.Count) StorePixel(PixelSums(w, x, blue, green, red), w.Total[x], w.Magic[x], false, out);
}

// Blue, green and red bytes of 16 pixels a step into three 16-bit planes.
__attribute__((target("avx2"))) void Widen3Avx2(const uint8_t* bgr, int count, int16_t* blue, int16_t* green,
                                                int16_t* red) {
  // Byte k of the 48 goes to channel k % 3, place k / 3; -1 leaves a zero.
  alignas(16) static const int8_t kPick[3][3][16] = {
      {{0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       {-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1},
       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13}},
      {{1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       {-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1},
       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14}},
      {{2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       {-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1},
       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15}},
  };
  int16_t* planes[3] = {blue, green, red};
  int j = 0;
  for (; j + 16 <= count; j += 16) {
    const uint8_t* p = bgr + 3 * j;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    for (int ch = 0; ch < 3; ++ch) {
      const __m128i bytes = _mm_or_si128(
          _mm_or_si128(_mm_shuffle_epi8(a, _mm_load_si128(reinterpret_cast<const __m128i*>(kPick[ch][0]))),
                       _mm_shuffle_epi8(b, _mm_load_si128(reinterpret_cast<const __m128i*>(kPick[ch][1])))),
          _mm_shuffle_epi8(c, _mm_load_si128(reinterpret_cast<const __m128i*>(kPick[ch][2]))));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(planes[ch] + j), _mm256_cvtepu8_epi16(bytes));
    }
  }
  for (; j < count; ++j) {
    blue[j] = bgr[3 * j];
    green[j] = bgr[3 * j + 1];
    red[j] = bgr[3 * j + 2];
  }
}

// A destination row from pairs of source rows: bytes widened to 16 bits and
// interleaved row by row, so one multiply-add takes both rows' products. The
// quotient by the total is taken in single precision, which is exact here: the
// clamped sum n <= 255 * total < 2^22 is held exactly, and a quotient that is not
// whole lies at least 1/total > 2^-14 below the next whole number, more than half
// a step of single precision below 256 (2^-17), so truncation gives n / total.
__attribute__((target("avx2"))) void ColumnAvx2(const uint8_t* const* rows, const int16_t* weights, int taps, int bytes,
                                                int total, uint64_t magic, uint8_t* out) {
  thread_local std::vector<const uint8_t*> pairRows;
  thread_local std::vector<int> pairWeights;
  pairRows.clear();
  pairWeights.clear();
  for (int t = 0; t < taps; ++t) {
    if (weights[t] == 0) continue;
    pairRows.push_back(rows[t]);
    pairWeights.push_back(weights[t]);
  }
  if (pairRows.empty()) {
    pairRows.push_back(rows[0]);
    pairWeights.push_back(0);
  }
  if (pairRows.size() % 2) {
    pairRows.push_back(pairRows.back());
    pairWeights.push_back(0);
  }
  const int pairs = static_cast<int>(pairRows.size()) / 2;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i most = _mm256_set1_epi32(255 * total);
  const __m256 divisor = _mm256_set1_ps(static_cast<float>(total));
  int b = 0;
  for (; b + 16 <= bytes; b += 16) {
    __m256i low = zero, high = zero;
    for (int p = 0; p < pairs; ++p) {
      const __m256i first =
          _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pairRows[2 * p] + b)));
      const __m256i second =
          _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pairRows[2 * p + 1] + b)));
      const __m256i weight = _mm256_set1_epi32(
          static_cast<int>(static_cast<uint32_t>(static_cast<uint16_t>(pairWeights[2 * p])) |
                           (static_cast<uint32_t>(static_cast<uint16_t>(pairWeights[2 * p + 1])) << 16)));
      // Bytes 0-3 and 8-11 in `low`, 4-7 and 12-15 in `high`.
      low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_unpacklo_epi16(first, second), weight));
      high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_unpackhi_epi16(first, second), weight));
    }
    low = _mm256_min_epi32(_mm256_max_epi32(low, zero), most);
    high = _mm256_min_epi32(_mm256_max_epi32(high, zero), most);
    low = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(low), divisor));
    high = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(high), divisor));
    // Back in order: 0-7 and 8-15 per half, then the two halves' low quarters.
    const __m256i words = _mm256_packus_epi32(low, high);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + b), _mm256_castsi256_si128(packed));
  }
  for (; b < bytes; ++b) {
    int sum = 0;
    for (int t = 0; t < taps; ++t) sum += weights[t] * rows[t][b];
    out[b] = ScaleToByte(sum, total, magic);
  }
}
#endif

// Taps outer, bytes inner: the compiler vectorises the inner loop for the
// processor the program was built for.
void ColumnPlain(const uint8_t* const* rows, const int16_t* weights, int taps, int bytes, int total, uint64_t magic,
                 uint8_t* out) {
  thread_local std::vector<int> sum;
  sum.assign(bytes, 0);
  for (int t = 0; t < taps; ++t) {
    const int weight = weights[t];
    if (weight == 0) continue;
    const uint8_t* in = rows[t];
    for (int b = 0; b < bytes; ++b) sum[b] += weight * in[b];
  }
  for (int b = 0; b < bytes; ++b) out[b] = ScaleToByte(sum[b], total, magic);
}

}  // namespace

TResampleCode BestResampleCode() {
#if defined(CW_RESAMPLE_AVX2)
  static const TResampleCode best = __builtin_cpu_supports("avx2") ? rcAvx2 : rcSse2;
  return best;
#elif defined(__SSE2__)
  return rcSse2;
#else
  return rcScalar;
#endif
}

void WidenChannels3(TResampleCode code, const uint8_t* bgr, int count, int16_t* blue, int16_t* green, int16_t* red) {
#if defined(CW_RESAMPLE_AVX2)
  if (code == rcAvx2) return Widen3Avx2(bgr, count, blue, green, red);
#endif
  (void)code;
  for (int j = 0; j < count; ++j) {
    blue[j] = bgr[3 * j];
    green[j] = bgr[3 * j + 1];
    red[j] = bgr[3 * j + 2];
  }
}

void ResampleRow3(TResampleCode code, const TPassWeights& w, const int16_t* blue, const int16_t* green,
                  const int16_t* red, uint8_t* out) {
#if defined(CW_RESAMPLE_AVX2)
  if (code == rcAvx2) return Row3Avx2(w, blue, green, red, out);
#endif
  auto dot = Dot3Scalar;
#if defined(__SSE2__)
  if (code == rcSse2) dot = Dot3Sse2;
#endif
  for (int x = 0; x < w.Count; ++x, out += 3) {
    int sums[3];
    const int first = w.First[x];
    dot(w.Weights + static_cast<size_t>(x) * w.Taps, blue + first, green + first, red + first, w.Taps, sums);
    for (int ch = 0; ch < 3; ++ch) out[ch] = ScaleToByte(sums[ch], w.Total[x], w.Magic[x]);
  }
}

void ResampleColumn(TResampleCode code, const uint8_t* const* rows, const int16_t* weights, int taps, int bytes,
                    int total, uint64_t magic, uint8_t* out) {
#if defined(CW_RESAMPLE_AVX2)
  if (code == rcAvx2 && QuotientExactInFloat(total)) return ColumnAvx2(rows, weights, taps, bytes, total, magic, out);
#endif
  (void)code;
  ColumnPlain(rows, weights, taps, bytes, total, magic, out);
}

}  // namespace cw
