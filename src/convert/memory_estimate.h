// How much memory a run needs at its peak, and whether the machine has it: a size
// far beyond what fits is refused before anything runs, instead of driving the
// machine into swapping.
#pragma once

#include <cstdint>
#include <string>

#include "settings/conversion_settings.h"

namespace cw {

// The GIF format stores widths and heights in 16 bits.
inline constexpr int kGifSideLimit = 65535;

// The shape of a run the estimate looks at.
struct TRunShape {
  int VideoWidth = 0, VideoHeight = 0;  // the decoded pictures
  int Width = 0, Height = 0;            // the output pictures
  int64_t Frames = 0;                   // output pictures
};

// Bytes the run holds at its peak beyond what the loaded video already takes: the
// pictures being made (decoded, resized, reduced, written) and, for an animated
// GIF, every frame until the file is written (the shared-palette quality also
// keeps its pictures in colour until their palette is made).
uint64_t RunMemoryNeed(const ConversionSettings& settings, const TRunShape& shape);

// Memory the system can give without swapping: MemAvailable of /proc/meminfo,
// else the free physical pages; 0 when unknown (nothing is refused then).
uint64_t AvailableMemory();

// The largest output size of the same aspect as the shape's whose run needs at
// most `available` bytes; {0, 0} when not even 1 pixel high fits.
struct TPictureSize {
  int Width = 0, Height = 0;
};
TPictureSize LargestFittingSize(const ConversionSettings& settings, const TRunShape& shape, uint64_t available);

// Why the run cannot start, or empty when it may: an animated or still GIF larger
// than the format holds, or a run that needs more than `available` bytes (0:
// unknown, never refused for memory).
std::string SizeRefusal(const ConversionSettings& settings, const TRunShape& shape, uint64_t available);

}  // namespace cw
