// Which pictures a decoder may leave undecoded while its caller walks forward
// through evenly spaced sampling times, taking from the pictures after the one it
// holds the first at or after each time and no other (the conversion run's
// decode-forward rule). A picture is left out only when taking it is impossible
// whatever the pictures not yet read turn out to be:
//
//   - the caller was on time when it said so: its picture lies before the first
//     sampling time, so it takes the first picture at or after each time;
//   - between its picture and the one in question, no gap between neighbouring
//     pictures read so far holds two sampling times (that could make the caller
//     fall behind and take pictures one after the other);
//   - no sampling time lies between the picture in question and the latest
//     picture before it, and one lies after it, within the caller's last time;
//   - a picture with a later stamp has been read, so it is not the last one.
//
// Pictures still unread can only split those gaps, never widen them, so the
// answer holds for every stream whose pictures come out in stamp order. Whether
// another picture refers to the picture is the decoder's part to judge.
//
// Times are µs stamps as the decoder reports them. Pictures left out are
// reported with the first decoded picture after them, so a caller counting
// pictures counts them in their place.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace cw {

struct TSamplingTimes {
  int64_t First = 0;  // the next sampling time
  int64_t Step = 0;   // > 0
  int64_t Last = 0;   // no sampling time after this one is taken
};

class TPicturePassing {
 public:
  // The caller holds the picture stamped `held` and walks through `times` from it.
  // Nothing is passed when `held` is not before the first time.
  void Begin(int64_t held, TSamplingTimes times);
  // Passes nothing until the next Begin.
  void Stop();
  // After a seek: nothing has been read since.
  void Forget();
  // For good, until Reset: the stream broke a rule passing relies on.
  void Distrust();
  // A new stream: trusted, nothing read, not passing.
  void Reset();

  // Whether a picture stamped `stamp` (read next) may be left out, as far as the
  // sampling times tell; the decoder adds its own test of the picture's kind.
  bool MayPass(std::optional<int64_t> stamp) const;
  // Records a picture read from the stream, and whether it was left out.
  void Read(std::optional<int64_t> stamp, bool passed);
  // Records a picture the decoder gave back (nullopt: without a stamp) and
  // returns how many pictures left out come before it.
  int Decoded(std::optional<int64_t> stamp);

  // Pictures left out and not yet reported: they lie after the held picture.
  bool PassedAhead() const { return !FPassed.empty(); }
  bool Trusted() const { return FTrusted; }

 private:
  // Sampling times at or before `t`.
  int64_t TimesUpTo(int64_t t) const;

  bool FTrusted = true;
  bool FActive = false;
  int64_t FHeld = 0;
  TSamplingTimes FTimes;
  std::set<int64_t> FRead;       // stamps of pictures read since the last seek
  std::multiset<int64_t> FSent;  // stamps sent to the decoder and not yet given back
  std::vector<int64_t> FPassed;  // stamps left out, not yet reported
  std::optional<int64_t> FLastDecoded;
};

}  // namespace cw
