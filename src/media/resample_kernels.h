// The inner loops of the separable resampler, in plain C++ and with SSE2 and AVX2.
// All of them add the same integer products, so every variant gives the same
// bytes; the fastest one the processor has is used, the others stay for checking.
#pragma once

#include <algorithm>
#include <cstdint>

namespace cw {

enum TResampleCode { rcScalar, rcSse2, rcAvx2 };

// The fastest variant this processor runs.
TResampleCode BestResampleCode();

// Integer weights of one pass for `Count` destination indices: index i reads
// `Taps` values from First[i] with Weights[i * Taps ...], adds up to Total[i], and
// Magic[i] divides by it (see ScaleToByte).
struct TPassWeights {
  int Count = 0;
  int Taps = 0;
  const int* First = nullptr;
  const int16_t* Weights = nullptr;
  const int* Total = nullptr;
  const uint64_t* Magic = nullptr;
};

constexpr int kReciprocalShift = 40;

// m with (n * m) >> kReciprocalShift == n / d for 0 <= n <= 255 * d: the error
// m * d - 2^40 lies in (0, d], so it stays below 1/d for n < 2^40 / d. 0 when
// d is not positive (the quotient is then taken by dividing).
inline uint64_t ReciprocalOf(int d) { return d > 0 ? (uint64_t{1} << kReciprocalShift) / d + 1 : 0; }

// sum / total (truncated) clamped to a byte, by a multiplication: a division per
// channel value would cost more than the filter itself.
inline uint8_t ScaleToByte(int sum, int total, uint64_t magic) {
  if (magic == 0) {
    const int q = sum / total;
    return static_cast<uint8_t>(q < 0 ? 0 : (q > 255 ? 255 : q));
  }
  const int64_t clamped = std::clamp(sum, 0, 255 * total);
  return static_cast<uint8_t>((static_cast<uint64_t>(clamped) * magic) >> kReciprocalShift);
}

// Blue-green-red bytes of `count` pixels into three 16-bit planes.
void WidenChannels3(TResampleCode code, const uint8_t* bgr, int count, int16_t* blue, int16_t* green, int16_t* red);

// Rows pass of a 24-bit row: the three channels, each padded and widened to 16
// bits, give the blue-green-red bytes of `out`. Taps is a multiple of 8.
void ResampleRow3(TResampleCode code, const TPassWeights& w, const int16_t* blue, const int16_t* green,
                  const int16_t* red, uint8_t* out);

// Columns pass of one destination row: `bytes` bytes of `out` from the source rows
// `rows[t]` (one per tap, with `weights[t]`).
void ResampleColumn(TResampleCode code, const uint8_t* const* rows, const int16_t* weights, int taps, int bytes,
                    int total, uint64_t magic, uint8_t* out);

}  // namespace cw
