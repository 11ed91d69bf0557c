// How many threads each video decoder may use: one per core by default. A batch
// that runs a conversion per core asks each for one, so that the conversions do
// not crowd each other's cores with threads.
#pragma once

namespace cw {

// 0 when FFmpeg picks (one per core), otherwise the number set.
int DecoderThreads();
// Sets that number; 0 goes back to one per core.
void SetDecoderThreads(int threads);

}  // namespace cw
