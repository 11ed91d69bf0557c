// How the C library hands out large blocks, set once at start-up by each program.
#pragma once

namespace cw {

// Blocks of a megabyte and more (pictures, a frame's indices) are mapped and given
// back whole. glibc would otherwise raise this bound as such blocks are freed and
// then carve them from the heap, where the small coded frames kept between them pin
// the space: a long shared-palette run grew by about a frame's indices per frame.
void MapLargeBlocks();

}  // namespace cw
