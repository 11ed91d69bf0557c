// Preloaded into programs run under valgrind. libhwy (loaded with FFmpeg, through
// libjxl) times its clock when it is loaded, with RDTSCP whenever CPUID offers
// it. Valgrind's virtual CPU always offers it, so on hosts without the
// instruction (some virtual machines) the program dies before main. This
// definition takes the place of libhwy's own; nothing Clipweaver uses needs it.
#include <cstdint>

namespace hwy::platform {
uint64_t TimerResolution() { return 1; }
}  // namespace hwy::platform
