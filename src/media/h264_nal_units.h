// Reading just enough of an H.264 access unit to tell whether any other picture
// can depend on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace cw {

// How the NAL units of a packet are delimited: by start codes (Annex B, as in
// MPEG-TS and raw streams) or by big-endian length fields of 1, 2 or 4 bytes
// (MP4 and Matroska, the size given by the stream's avcC record).
struct TH264Framing {
  int LengthSize = 0;  // 0: start codes
};

// The framing the stream's codec extradata declares: an avcC record (first byte
// 1) gives length fields, anything else means start codes.
TH264Framing H264FramingOf(std::span<const uint8_t> extradata);

// True when the access unit is a picture no other picture refers to and that
// carries nothing a later picture needs: it holds at least one coded slice, every
// slice is a non-IDR slice with nal_ref_idc 0, and the only other units are access
// unit delimiters and filler. Parameter sets, SEI messages, partitioned or
// extension slices, and anything unreadable answer false, so that such a unit is
// always decoded.
bool H264AccessUnitIsDisposable(std::span<const uint8_t> packet, TH264Framing framing);

}  // namespace cw
