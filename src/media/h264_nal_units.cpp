#include "media/h264_nal_units.h"

namespace cw {

namespace {

// NAL unit types of ITU-T H.264 table 7-1 that matter here.
constexpr int kCodedSlice = 1;
constexpr int kAccessUnitDelimiter = 9;
constexpr int kFiller = 12;

// Judges one NAL unit by its header byte; false stops the scan as "keep it".
struct TUnitVerdict {
  bool Acceptable = false;
  bool IsSlice = false;
};

TUnitVerdict Judge(uint8_t header) {
  if (header & 0x80) return {};  // forbidden_zero_bit set: damaged
  const int refIdc = (header >> 5) & 3;
  const int type = header & 0x1f;
  if (type == kCodedSlice) return {refIdc == 0, true};
  if (type == kAccessUnitDelimiter || type == kFiller) return {true, false};
  return {};
}

bool JudgeLengthPrefixed(std::span<const uint8_t> packet, int lengthSize) {
  bool sawSlice = false;
  size_t at = 0;
  while (at < packet.size()) {
    if (packet.size() - at < static_cast<size_t>(lengthSize)) return false;
    size_t length = 0;
    for (int i = 0; i < lengthSize; ++i) length = (length << 8) | packet[at + i];
    at += lengthSize;
    if (length == 0 || length > packet.size() - at) return false;
    const TUnitVerdict verdict = Judge(packet[at]);
    if (!verdict.Acceptable) return false;
    sawSlice |= verdict.IsSlice;
    at += length;
  }
  return sawSlice;
}

bool JudgeStartCodes(std::span<const uint8_t> packet) {
  bool sawSlice = false;
  bool sawUnit = false;
  size_t zeros = 0;
  for (size_t i = 0; i < packet.size(); ++i) {
    const uint8_t byte = packet[i];
    if (byte == 0) {
      ++zeros;
      continue;
    }
    if (byte == 1 && zeros >= 2) {  // a start code: the next byte is a unit header
      if (i + 1 >= packet.size()) return false;
      const TUnitVerdict verdict = Judge(packet[i + 1]);
      if (!verdict.Acceptable) return false;
      sawSlice |= verdict.IsSlice;
      sawUnit = true;
      ++i;
    } else if (!sawUnit) {
      return false;  // bytes before the first start code: not a framing we know
    }
    zeros = 0;
  }
  return sawSlice;
}

}  // namespace

TH264Framing H264FramingOf(std::span<const uint8_t> extradata) {
  if (extradata.size() >= 7 && extradata[0] == 1) return {(extradata[4] & 3) + 1};
  return {};
}

bool H264AccessUnitIsDisposable(std::span<const uint8_t> packet, TH264Framing framing) {
  if (packet.empty()) return false;
  if (framing.LengthSize == 1 || framing.LengthSize == 2 || framing.LengthSize == 4)
    return JudgeLengthPrefixed(packet, framing.LengthSize);
  if (framing.LengthSize == 0) return JudgeStartCodes(packet);
  return false;  // a length size of 3 does not exist
}

}  // namespace cw
