/*
 * A per-thread pointer holds the stop query; scopes nest by saving and restoring the pointer they
 * replaced.
 */
#include "gif/gif_stop.h"

namespace cw {

namespace {
thread_local const TGIFStopQuery* tQuery = nullptr;
}  // namespace

TGIFStopScope::TGIFStopScope(const TGIFStopQuery* query) : FPrevious(tQuery) { tQuery = query; }

TGIFStopScope::~TGIFStopScope() { tQuery = FPrevious; }

const TGIFStopQuery* CurrentStopQuery() { return tQuery; }

void ThrowIfStopped() {
  if (tQuery && *tQuery && (*tQuery)()) throw TGIFStopped();
}

}  // namespace cw
