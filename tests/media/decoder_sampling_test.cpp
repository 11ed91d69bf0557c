// Sampling forward with pictures left out gives exactly the pictures, and the
// count of pictures, of decoding every one; ending it part way leaves the decoder
// where decoding every picture would have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/ff_decoder.h"
#include "support/clip_fixtures.h"

using namespace cw;

namespace {

// 64x48 at 30 pictures per second, each picture different (the ramp moves one
// step per source picture), 3 s, H.264 with B-pictures.
std::string SamplingClip(const std::string& extension, const std::string& select = "",
                         const std::string& options = "") {
  return test::MakeClip("-f lavfi -i nullsrc=s=64x48:r=30 -vf \"format=yuv420p,geq=lum='mod(N+X,256)':cb=128:cr=128" +
                            select + "\" -t 3 -c:v libx264 -preset medium -bf 3 -pix_fmt yuv420p -an " + options,
                        extension);
}

struct TPicture {
  int64_t PTS = 0;
  std::vector<uint8_t> Bits;
  friend bool operator==(const TPicture&, const TPicture&) = default;
};

TPicture Held(TFFDecoder& decoder) {
  TBitmap bitmap;
  EXPECT_TRUE(decoder.CopyToBitmap(bitmap));
  return {decoder.FrameInfo().PTS, {bitmap.Bits(), bitmap.Bits() + bitmap.BitsSize()}};
}

void Open(TFFDecoder& decoder, const std::string& clip) {
  ASSERT_TRUE(decoder.LoadAVLib("LibAV")) << decoder.LastErrMsg();
  ASSERT_TRUE(decoder.LoadFile(clip)) << decoder.LastErrMsg();
  decoder.SetBitmapBitsPixel(24);
}

std::vector<TPicture> EveryPicture(const std::string& clip) {
  TFFDecoder decoder;
  Open(decoder, clip);
  std::vector<TPicture> pictures;
  while (decoder.Decode(-1)) pictures.push_back(Held(decoder));
  return pictures;
}

constexpr int64_t kStep = 100000;  // 10 per second from 30
constexpr int64_t kLast = 2500000;

// The sampling rule applied to every picture: from the picture taken before, the
// first later picture at or after the sampling time. Indexes into `all`.
std::vector<size_t> ExpectedPicks(const std::vector<TPicture>& all) {
  std::vector<size_t> picks;
  size_t held = 0;
  for (int64_t time = kStep; time <= kLast; time += kStep) {
    size_t next = held + 1;
    while (next < all.size() && all[next].PTS < time) ++next;
    if (next >= all.size()) break;
    picks.push_back(held = next);
  }
  return picks;
}

struct TWalk {
  std::vector<TPicture> Picks;
  std::vector<int> Tally;  // pictures decoded or left out, up to each pick
  int LeftOut = 0;
};

// Samples like a conversion run does, for `picks` sampling times.
TWalk Sample(TFFDecoder& decoder, size_t picks) {
  TWalk walk;
  int tally = 0;
  const auto decode = [&] {
    if (!decoder.Decode(-1)) return false;
    tally += 1 + decoder.FrameInfo().Skipped;
    walk.LeftOut += decoder.FrameInfo().Skipped;
    return true;
  };
  if (!decode()) return walk;
  for (int64_t time = kStep; time <= kLast && walk.Picks.size() < picks; time += kStep) {
    decoder.BeginSampling({time, kStep, kLast});
    if (!decode()) break;
    while (decoder.FrameInfo().PTS < time && decode()) {
    }
    if (decoder.FrameInfo().PTS < time) break;  // the stream ended
    walk.Picks.push_back(Held(decoder));
    walk.Tally.push_back(tally);
  }
  return walk;
}

struct TClipCase {
  const char* Name;
  std::string Clip;
};

std::vector<TClipCase> ClipCases() {
  return {{"mp4 with B-pictures", SamplingClip("mp4")},
          {"MPEG-TS with B-pictures (start codes)", SamplingClip("ts")},
          // Pictures 20 to 31 missing: a gap of 0.43 s, over four sampling times.
          {"variable rate",
           SamplingClip("mkv", ",select='not(between(n,20,31))*not(eq(mod(n,7),3))'", "-fps_mode passthrough")}};
}

TEST(DecoderSampling, GivesThePicturesAndTheCountOfDecodingEveryPicture) {
  for (const TClipCase& c : ClipCases()) {
    SCOPED_TRACE(c.Name);
    const std::vector<TPicture> all = EveryPicture(c.Clip);
    const std::vector<size_t> expected = ExpectedPicks(all);
    ASSERT_GT(expected.size(), 20u);

    TFFDecoder decoder;
    Open(decoder, c.Clip);
    const TWalk walk = Sample(decoder, expected.size());
    ASSERT_EQ(walk.Picks.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(walk.Picks[k].PTS, all[expected[k]].PTS) << "pick " << k;
      EXPECT_TRUE(walk.Picks[k] == all[expected[k]]) << "pick " << k;
      EXPECT_EQ(walk.Tally[k], static_cast<int>(expected[k]) + 1) << "pick " << k;
    }
    EXPECT_GT(walk.LeftOut, 0) << "pictures were left out";
  }
}

TEST(DecoderSampling, EndingPartWayGoesOnWithThePictureAfterTheHeldOne) {
  for (const TClipCase& c : ClipCases()) {
    SCOPED_TRACE(c.Name);
    const std::vector<TPicture> all = EveryPicture(c.Clip);
    const std::vector<size_t> expected = ExpectedPicks(all);
    for (const size_t stopAfter : {1u, 4u, 11u}) {
      SCOPED_TRACE("ended after pick " + std::to_string(stopAfter));
      TFFDecoder decoder;
      Open(decoder, c.Clip);
      const TWalk walk = Sample(decoder, stopAfter);
      ASSERT_EQ(walk.Picks.size(), stopAfter);
      decoder.EndSampling();
      EXPECT_TRUE(Held(decoder) == all[expected[stopAfter - 1]]) << "the held picture stays";
      std::vector<int64_t> rest, expectedRest;
      while (decoder.Decode(-1)) {
        rest.push_back(decoder.FrameInfo().PTS);
        EXPECT_EQ(decoder.FrameInfo().Skipped, 0);
      }
      for (size_t i = expected[stopAfter - 1] + 1; i < all.size(); ++i) expectedRest.push_back(all[i].PTS);
      EXPECT_EQ(rest, expectedRest);
    }
  }
}

// Without sampling, and for a seek during it, every picture is decoded.
TEST(DecoderSampling, ASeekEndsIt) {
  const std::string clip = SamplingClip("mp4");
  const std::vector<TPicture> all = EveryPicture(clip);
  TFFDecoder decoder;
  Open(decoder, clip);
  ASSERT_TRUE(decoder.Decode(-1));
  decoder.BeginSampling({kStep, kStep, kLast});
  ASSERT_TRUE(decoder.Seek(0));
  for (const TPicture& picture : all) {
    ASSERT_TRUE(decoder.Decode(-1));
    EXPECT_EQ(decoder.FrameInfo().PTS, picture.PTS);
    EXPECT_EQ(decoder.FrameInfo().Skipped, 0);
  }
}

}  // namespace
