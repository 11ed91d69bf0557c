// FFmpeg's filter library, loaded the first time a filter graph is built.
//
// Linked normally it would be loaded with its many dependencies (speech, fonts,
// GPU filters, ...) at every start of the programs, about 50 ms, although only
// the GIF route of FFmpeg's own filters uses it. It is looked up the same way the
// linked libraries are: the "LibAV" folder beside the executable first, then the
// system.
#pragma once

#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace cw {

// The functions of libavfilter this program calls.
struct TAVFilterLibrary {
  decltype(&avfilter_version) Version;
  decltype(&avfilter_get_by_name) GetByName;
  decltype(&avfilter_graph_alloc) GraphAlloc;
  decltype(&avfilter_graph_free) GraphFree;
  decltype(&avfilter_graph_create_filter) GraphCreateFilter;
  decltype(&avfilter_graph_parse_ptr) GraphParse;
  decltype(&avfilter_graph_config) GraphConfig;
  decltype(&avfilter_inout_alloc) InOutAlloc;
  decltype(&avfilter_inout_free) InOutFree;
  decltype(&av_buffersrc_add_frame_flags) SourceAddFrame;
  decltype(&av_buffersrc_close) SourceClose;
  decltype(&av_buffersink_get_frame) SinkGetFrame;
  decltype(&av_buffersink_get_time_base) SinkTimeBase;
};

// The library, loaded on first use (thread-safe); null with `error` saying why
// when it cannot be loaded or is not the major version this program was built for.
const TAVFilterLibrary* AVFilterLibrary(std::string& error);

}  // namespace cw
