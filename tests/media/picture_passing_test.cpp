// Which pictures may be left out while a caller samples forward, and how the
// ones left out are counted. Stamps in these tables are in ms-sized units.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "media/h264_nal_units.h"
#include "media/picture_passing.h"

using namespace cw;

namespace {

struct TPassCase {
  const char* Name;
  int64_t Held;
  TSamplingTimes Times;
  std::vector<int64_t> ReadBefore;  // stamps read before, in decoding order (never left out)
  int64_t Stamp;                    // the picture in question
  bool MayPass;
};
// ctest lists a case by its name, not by its bytes.
void PrintTo(const TPassCase& c, std::ostream* out) { *out << c.Name; }


// Sampling times 100, 200, 300 ... 900 unless said otherwise.
const TPassCase kPassCases[] = {
    {"BetweenTwoSamplingTimesWithALaterPictureRead", 0, {100, 100, 900}, {0, 133}, 33, true},
    {"NothingLaterReadYet_MayBeTheLastPicture", 0, {100, 100, 900}, {0, 33}, 67, false},
    {"ASamplingTimeFallsOnIt", 0, {100, 100, 900}, {0, 67, 133}, 100, false},
    {"TheFirstPictureAfterASamplingTime", 0, {100, 100, 900}, {0, 67, 167}, 133, false},
    {"JustBeforeASamplingTime", 0, {100, 100, 900}, {0, 67, 167}, 99, true},
    // A gap of 0..250 holds 100 and 200: the caller falls behind and takes the
    // pictures after it one by one.
    {"AfterAGapHoldingTwoSamplingTimes", 0, {100, 100, 900}, {0, 250, 290}, 280, false},
    {"AfterAGapHoldingOneSamplingTime", 0, {100, 100, 900}, {0, 150, 190}, 180, true},
    {"NoSamplingTimeAfterItUpToTheLast", 0, {100, 100, 250}, {0, 150, 205, 240}, 210, false},
    {"ASamplingTimeAfterItUpToTheLast", 0, {100, 100, 300}, {0, 150, 205, 240}, 210, true},
    {"AtOrBeforeTheHeldPicture", 50, {100, 100, 900}, {0, 50, 133}, 40, false},
    {"HeldPictureNotBeforeTheFirstTime", 100, {100, 100, 900}, {0, 100, 233}, 133, false},
    {"ADuplicateStamp", 0, {100, 100, 900}, {0, 33, 133}, 33, false},
};

class PicturePassing : public ::testing::TestWithParam<TPassCase> {};

TEST_P(PicturePassing, LeavesOutOnlyPicturesTheCallerCannotTake) {
  const TPassCase& c = GetParam();
  TPicturePassing passing;
  for (const int64_t stamp : c.ReadBefore) {
    if (stamp <= c.Held) passing.Read(stamp, false);
  }
  passing.Begin(c.Held, c.Times);
  for (const int64_t stamp : c.ReadBefore)
    if (stamp > c.Held) passing.Read(stamp, false);
  EXPECT_EQ(passing.MayPass(c.Stamp), c.MayPass);
}

INSTANTIATE_TEST_SUITE_P(Cases, PicturePassing, ::testing::ValuesIn(kPassCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PicturePassingState, NothingPassesWithoutBeginAfterStopOrWithoutAStamp) {
  TPicturePassing passing;
  passing.Read(0, false);
  passing.Read(133, false);
  EXPECT_FALSE(passing.MayPass(33));
  passing.Begin(0, {100, 100, 900});
  EXPECT_TRUE(passing.MayPass(33));
  EXPECT_FALSE(passing.MayPass(std::nullopt));
  passing.Stop();
  EXPECT_FALSE(passing.MayPass(33));
  passing.Begin(0, {100, 100, 900});
  passing.Forget();  // a seek: nothing read since
  EXPECT_FALSE(passing.MayPass(33));
}

TEST(PicturePassingState, PicturesLeftOutAreCountedWithTheNextPictureAfterThem) {
  TPicturePassing passing;
  passing.Read(0, false);
  EXPECT_EQ(passing.Decoded(0), 0);
  passing.Begin(0, {100, 100, 900});
  // Decoding order of a group with B-pictures: 133, then 33, 67, 100.
  passing.Read(133, false);
  ASSERT_TRUE(passing.MayPass(33));
  passing.Read(33, true);
  ASSERT_TRUE(passing.MayPass(67));
  passing.Read(67, true);
  passing.Read(100, false);
  EXPECT_TRUE(passing.PassedAhead());
  EXPECT_EQ(passing.Decoded(100), 2);
  EXPECT_FALSE(passing.PassedAhead());
  EXPECT_EQ(passing.Decoded(133), 0);
  EXPECT_TRUE(passing.Trusted());
}

TEST(PicturePassingState, ADroppedOrReorderedOrUnstampedPictureEndsPassingForTheStream) {
  const struct {
    const char* Name;
    std::vector<int64_t> Sent;
    std::vector<std::optional<int64_t>> Given;
  } cases[] = {
      {"a picture sent and never given back", {0, 133, 67}, {0, 133}},
      {"out of stamp order", {0, 133}, {0, 133, 100}},
      {"without a stamp", {0, 133}, {0, std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPicturePassing passing;
    for (const int64_t stamp : c.Sent) passing.Read(stamp, false);
    for (const auto& stamp : c.Given) passing.Decoded(stamp);
    EXPECT_FALSE(passing.Trusted());
    passing.Read(300, false);
    passing.Begin(133, {200, 100, 900});
    EXPECT_FALSE(passing.MayPass(167));
    passing.Reset();  // another stream
    EXPECT_TRUE(passing.Trusted());
  }
}

// NAL unit header bytes: forbidden bit, nal_ref_idc (2 bits), type (5 bits).
constexpr uint8_t kNonRefSlice = 0x01, kRefSlice = 0x41, kIdr = 0x65, kSei = 0x06, kDelimiter = 0x09, kSps = 0x67,
                  kPartitionA = 0x02;

std::vector<uint8_t> LengthPrefixed(const std::vector<std::vector<uint8_t>>& units, int lengthSize) {
  std::vector<uint8_t> packet;
  for (const auto& unit : units) {
    for (int i = lengthSize - 1; i >= 0; --i) packet.push_back(static_cast<uint8_t>(unit.size() >> (8 * i)));
    packet.insert(packet.end(), unit.begin(), unit.end());
  }
  return packet;
}

std::vector<uint8_t> StartCoded(const std::vector<std::vector<uint8_t>>& units) {
  std::vector<uint8_t> packet;
  for (const auto& unit : units) {
    packet.insert(packet.end(), {0, 0, 0, 1});
    packet.insert(packet.end(), unit.begin(), unit.end());
  }
  return packet;
}

TEST(H264AccessUnit, OnlyUnreferencedSlicesWithNothingElseNeededAreDisposable) {
  const struct {
    const char* Name;
    std::vector<std::vector<uint8_t>> Units;
    bool Disposable;
  } cases[] = {
      {"one unreferenced slice", {{kNonRefSlice, 0x9a, 0x00, 0x10}}, true},
      {"delimiter and two unreferenced slices", {{kDelimiter, 0x10}, {kNonRefSlice, 0x9a}, {kNonRefSlice, 0x9b}}, true},
      {"a referenced slice", {{kRefSlice, 0x9a}}, false},
      {"one slice of two referenced", {{kNonRefSlice, 0x9a}, {kRefSlice, 0x9b}}, false},
      {"an IDR slice", {{kIdr, 0x88}}, false},
      {"an SEI message before the slice", {{kSei, 0x05, 0x01}, {kNonRefSlice, 0x9a}}, false},
      {"parameter sets", {{kSps, 0x64}, {kNonRefSlice, 0x9a}}, false},
      {"a data partition", {{kPartitionA, 0x9a}}, false},
      {"no slice at all", {{kDelimiter, 0x10}}, false},
      {"forbidden bit set", {{0x81, 0x9a}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const int lengthSize : {1, 2, 4}) {
      const std::vector<uint8_t> packet = LengthPrefixed(c.Units, lengthSize);
      EXPECT_EQ(H264AccessUnitIsDisposable(packet, {lengthSize}), c.Disposable) << lengthSize << "-byte lengths";
    }
    EXPECT_EQ(H264AccessUnitIsDisposable(StartCoded(c.Units), {0}), c.Disposable) << "start codes";
  }
}

TEST(H264AccessUnit, DamagedFramingIsNeverDisposable) {
  const std::vector<uint8_t> slice = LengthPrefixed({{kNonRefSlice, 0x9a, 0x00}}, 4);
  const std::vector<uint8_t> cut(slice.begin(), slice.end() - 1);  // the length points past the end
  EXPECT_FALSE(H264AccessUnitIsDisposable(cut, {4}));
  EXPECT_FALSE(H264AccessUnitIsDisposable(std::vector<uint8_t>{0, 0, 0, 0, kNonRefSlice}, {4}));  // zero length
  EXPECT_FALSE(
      H264AccessUnitIsDisposable(std::vector<uint8_t>{7, 7, 0, 0, 1, kNonRefSlice}, {0}));  // no start code first
  EXPECT_FALSE(H264AccessUnitIsDisposable({}, {4}));
  EXPECT_FALSE(H264AccessUnitIsDisposable(slice, {3}));
}

TEST(H264AccessUnit, FramingComesFromTheAvcRecord) {
  const std::vector<uint8_t> avcc = {1, 0x64, 0, 0x1f, 0xfd, 0xe1, 0};  // 2-byte lengths
  EXPECT_EQ(H264FramingOf(avcc).LengthSize, 2);
  const std::vector<uint8_t> annexB = {0, 0, 0, 1, kSps};
  EXPECT_EQ(H264FramingOf(annexB).LengthSize, 0);
  EXPECT_EQ(H264FramingOf({}).LengthSize, 0);
}

}  // namespace
