// Long work of the GIF encoder (reducing a picture, optimising, writing) stops
// when whoever started it asks. The work asks the stop query in force on its
// thread between rows and between frames, and throws TGIFStopped once it answers
// true; the caller that installed the query catches it. Work without a query
// never stops. ParallelFor hands the caller's query on to its helper threads.
#pragma once

#include <functional>

namespace cw {

struct TGIFStopped {};

// Asked from every thread that works for the caller: it must be thread-safe.
using TGIFStopQuery = std::function<bool()>;

// Puts `query` in force on this thread for the scope's life; the query in force
// before comes back after it. A null query stops nothing.
class TGIFStopScope {
 public:
  explicit TGIFStopScope(const TGIFStopQuery* query);
  ~TGIFStopScope();
  TGIFStopScope(const TGIFStopScope&) = delete;
  TGIFStopScope& operator=(const TGIFStopScope&) = delete;

 private:
  const TGIFStopQuery* FPrevious;
};

// The query in force on this thread, or null.
const TGIFStopQuery* CurrentStopQuery();

// Throws TGIFStopped when the query in force answers true.
void ThrowIfStopped();

}  // namespace cw
