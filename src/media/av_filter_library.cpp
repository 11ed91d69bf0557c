/*
 * Opens libavfilter by its versioned name at run time and resolves the functions the program calls
 * into a table of pointers. The load runs once, inside a function-local static, so every later
 * call gets the same table or the same error text. The table is handed out only when every symbol
 * resolved and the library reports the major version the headers declare.
 */
#include "media/av_filter_library.h"

#include <dlfcn.h>

namespace cw {

namespace {

// Result of one load attempt: an empty Error means Library is fully resolved.
struct TLoaded {
  TAVFilterLibrary Library{};
  std::string Error;
};

// Resolves `name` into `function`; false when the library lacks it.
template <class TFunction>
bool Resolve(void* handle, const char* name, TFunction& function) {
  function = reinterpret_cast<TFunction>(dlsym(handle, name));
  return function != nullptr;
}

TLoaded Load() {
  TLoaded loaded;
  // The name carries the major version the headers declare.
  const std::string soname = "libavfilter.so." + std::to_string(LIBAVFILTER_VERSION_MAJOR);
  // Never closed: graphs may live until the program ends.
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    // dlerror may give no text, so the reason is appended only when there is one.
    loaded.Error = "cannot load " + soname + (reason ? std::string(": ") + reason : std::string());
    return loaded;
  }
  TAVFilterLibrary& l = loaded.Library;
  // The && chain stops at the first missing symbol, so the pointers after it stay null from
  // Library's value initialization.
  const bool complete =
      Resolve(handle, "avfilter_version", l.Version) && Resolve(handle, "avfilter_get_by_name", l.GetByName) &&
      Resolve(handle, "avfilter_graph_alloc", l.GraphAlloc) && Resolve(handle, "avfilter_graph_free", l.GraphFree) &&
      Resolve(handle, "avfilter_graph_create_filter", l.GraphCreateFilter) &&
      Resolve(handle, "avfilter_graph_parse_ptr", l.GraphParse) &&
      Resolve(handle, "avfilter_graph_config", l.GraphConfig) &&
      Resolve(handle, "avfilter_inout_alloc", l.InOutAlloc) && Resolve(handle, "avfilter_inout_free", l.InOutFree) &&
      Resolve(handle, "av_buffersrc_add_frame_flags", l.SourceAddFrame) &&
      Resolve(handle, "av_buffersrc_close", l.SourceClose) &&
      Resolve(handle, "av_buffersink_get_frame", l.SinkGetFrame) &&
      Resolve(handle, "av_buffersink_get_time_base", l.SinkTimeBase);
  if (!complete) {
    loaded.Error = soname + " lacks functions this program needs";
  } else if (AV_VERSION_MAJOR(l.Version()) != LIBAVFILTER_VERSION_MAJOR) {
    loaded.Error = "libavfilter " + std::to_string(AV_VERSION_MAJOR(l.Version())) + " found, " +
                   std::to_string(LIBAVFILTER_VERSION_MAJOR) + " needed";
  }
  return loaded;
}

}  // namespace

const TAVFilterLibrary* AVFilterLibrary(std::string& error) {
  // A function-local static is initialized once even when several threads call at the same time,
  // so dlopen runs a single time.
  static const TLoaded loaded = Load();
  if (!loaded.Error.empty()) {
    error = loaded.Error;
    return nullptr;
  }
  return &loaded.Library;
}

}  // namespace cw
