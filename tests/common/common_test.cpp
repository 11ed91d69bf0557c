#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include <gtest/gtest.h>

#include "common/atomic_file.h"
#include "common/bitmap.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "common/time_text.h"

using namespace cw;

TEST(Round, TiesGoToTheEvenNeighbour) {
  const struct {
    double in;
    int64_t out;
  } cases[] = {{2.5, 2},   {3.5, 4},    {0.5, 0},    {1.5, 2},   {-0.5, 0},  {-1.5, -2},
               {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {90.5, 90}, {-2.6, -3}, {0.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.in), c.out) << c.in;
}

TEST(TimeText, FormatsAndWrapsAtADay) {
  EXPECT_EQ(FormatTimeHMS(0), "00:00:00");
  EXPECT_EQ(FormatTimeHMS(90'000'000), "00:01:30");
  EXPECT_EQ(FormatTimeHMSZ(3'723'456'789), "01:02:03:456");
  EXPECT_EQ(FormatTimeHMS((25LL * 3600 + 61) * 1'000'000), "01:01:01");
  EXPECT_EQ(FormatTimeHMSZ(999), "00:00:00:000");
}

TEST(NumberText, ParsesDotAndLocaleSeparator) {
  EXPECT_EQ(ParseDecimal("0.1"), 0.1);
  EXPECT_EQ(ParseDecimal(" 12 "), 12.0);
  EXPECT_FALSE(ParseDecimal(""));
  EXPECT_FALSE(ParseDecimal("abc"));
  EXPECT_FALSE(ParseDecimal("1.2.3"));
  EXPECT_EQ(ParseWhole("640"), 640);
  EXPECT_FALSE(ParseWhole("64.0"));
  EXPECT_FALSE(ParseWhole(""));
  EXPECT_EQ(FormatDecimal(0.10), "0.1");
  EXPECT_EQ(FormatDecimal(2.0), "2");
  EXPECT_EQ(FormatDecimalDot(1.0 / 3.0), "0.333333333333333");
}

TEST(NumberText, WritesPlainDecimalsNeverExponents) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.00005, "0.00005"},
      {1e-6, "0.000001"},
      {-2.5e-7, "-0.00000025"},
      {1e20, "100000000000000000000"},
      {123456789012345.6, "123456789012346"},
      {9.9999999999999999e-5, "0.0001"},
      {0.1 + 0.2, "0.3"},
      {-0.0, "0"},
      {12.5, "12.5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDecimalDot(c.value), c.text) << c.value;
    EXPECT_EQ(ParseDecimal(FormatDecimalDot(c.value)).value_or(-1), std::stod(c.text)) << c.value;
  }
}

TEST(NumberText, CommaLocaleStillAcceptsDot) {
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no comma locale installed";
  EXPECT_EQ(ParseDecimal("1,25"), 1.25);
  EXPECT_EQ(ParseDecimal("1.25"), 1.25);
  EXPECT_EQ(FormatDecimal(1.25), "1,25");
  EXPECT_EQ(FormatDecimalDot(1.25), "1.25");
  EXPECT_EQ(FormatDecimal(0.00005), "0,00005");
  std::setlocale(LC_NUMERIC, "C");
}

// A bitmap moved from holds no pixels, so it must not claim a size either: code
// that refills it by SetSize, or asks Empty() first, must see it empty.
TEST(Bitmap, MovedFromIsEmptyAndCanBeFilledAgain) {
  for (bool byAssignment : {false, true}) {
    TBitmap source(5, 4, 24);
    source.SetPixel(1, 2, TRGBQuad{1, 2, 3, 0});
    std::optional<TBitmap> target;
    if (byAssignment) {
      target.emplace(2, 2, 8);
      *target = std::move(source);
    } else {
      target.emplace(std::move(source));
    }
    EXPECT_EQ(target->Width(), 5) << byAssignment;
    EXPECT_EQ(target->Pixel(1, 2), (TRGBQuad{1, 2, 3, 0})) << byAssignment;
    EXPECT_TRUE(source.Empty()) << byAssignment;  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.BitsSize(), 0u) << byAssignment;
    source.SetSize(3, 2);
    EXPECT_EQ(source.BitsSize(), static_cast<size_t>(source.RowBytes()) * 2) << byAssignment;
    EXPECT_EQ(source.Pixel(2, 1), (TRGBQuad{0, 0, 0, 0})) << byAssignment;
  }
}

TEST(Bitmap, RowsArePaddedAndStoredBottomUp) {
  const struct {
    int width, bits, rowBytes;
  } cases[] = {{1, 1, 4}, {33, 1, 8}, {3, 4, 4},   {9, 4, 8},   {3, 8, 4},
               {5, 8, 8}, {1, 24, 4}, {3, 24, 12}, {5, 24, 16}, {3, 32, 12}};
  for (const auto& c : cases) EXPECT_EQ(TBitmap(c.width, 2, c.bits).RowBytes(), c.rowBytes) << c.width << "x" << c.bits;

  TBitmap picture(2, 3, 24);
  picture.SetPixel(1, 0, MakeRGBQuad(10, 20, 30));  // top row, right pixel
  EXPECT_EQ(picture.StorageRow(2), picture.ScanLine(0));
  EXPECT_EQ(picture.Bits()[2 * picture.RowBytes() + 3], 30);  // blue byte first
  EXPECT_EQ(picture.Bits()[2 * picture.RowBytes() + 5], 10);
}

TEST(Bitmap, IndexedPixelsPackMostSignificantFirst) {
  TBitmap one(10, 1, 1);
  one.SetPixelIndex(0, 0, 1);
  one.SetPixelIndex(9, 0, 1);
  EXPECT_EQ(one.ScanLine(0)[0], 0x80);
  EXPECT_EQ(one.ScanLine(0)[1], 0x40);
  TBitmap four(3, 1, 4);
  four.SetPixelIndex(0, 0, 0xA);
  four.SetPixelIndex(1, 0, 0x5);
  four.SetPixelIndex(2, 0, 0xF);
  EXPECT_EQ(four.ScanLine(0)[0], 0xA5);
  EXPECT_EQ(four.ScanLine(0)[1], 0xF0);
  EXPECT_EQ(four.PixelIndex(1, 0), 5);
}

TEST(Bitmap, TrueColourConversionExpandsThePalette) {
  TBitmap indexed(2, 2, 8);
  indexed.Palette() = {MakeRGBQuad(0, 0, 0), MakeRGBQuad(200, 100, 50)};
  indexed.SetPixelIndex(1, 1, 1);
  indexed.SetPixelIndex(0, 0, 7);  // outside the palette: black
  const TBitmap rgb = ConvertToTrueColour(indexed, 32);
  EXPECT_EQ(rgb.BitsPerPixel(), 32);
  EXPECT_EQ(rgb.Pixel(1, 1), MakeRGBQuad(200, 100, 50));
  EXPECT_EQ(rgb.Pixel(0, 0), MakeRGBQuad(0, 0, 0));
  EXPECT_THROW(TBitmap(1, 1, 16), std::invalid_argument);
}

// Temporary files a killed program left behind are recognised by their name and
// removed once their process is gone; files of running processes and anyone
// else's stay.
TEST(TemporaryFiles, StaleOnesOfOurOwnAreRemoved) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("cw_stale_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string ours = cw::TemporaryNameFor((folder / "clip.gif").string(), "tmp");
  const std::string encoder = cw::TemporaryNameFor((folder / "clip.mp4.gif").string(), "part");
  EXPECT_EQ(fs::path(ours).filename().string().rfind(".clip.gif.cw" + std::to_string(getpid()) + "-", 0), 0u) << ours;
  // A process id above the kernel's limit (4194304) never runs.
  const std::string dead = "99999999";
  const struct {
    std::string name;
    bool stays;
  } files[] = {
      {fs::path(ours).filename().string(), true},
      {fs::path(encoder).filename().string(), true},
      {".clip.gif.cw" + dead + "-0123456789abcdef.tmp", false},
      {".clip.mp4.gif.cw" + dead + "-fedcba9876543210.part", false},
      {"clip.gif.cw" + dead + "-0123456789abcdef.tmp", true},   // not hidden: not ours
      {".clip.gif.cw" + dead + "-0123456789abcdeg.tmp", true},  // not 16 hex digits
      {".clip.gif.cw" + dead + "-0123456789abcdef.bak", true},
      {".notes.tmp", true},
      {"clip.gif", true},
  };
  for (const auto& f : files) std::ofstream(folder / f.name) << "x";
  cw::RemoveStaleTemporaries(folder.string());
  for (const auto& f : files) EXPECT_EQ(fs::exists(folder / f.name), f.stays) << f.name;
  fs::remove_all(folder);
}

// A temporary name stays within the file system's limit whatever the target's
// length, never cuts a character in two, and is still recognised as stale.
TEST(TemporaryFiles, NamesFitForEveryLegalTargetName) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("cw_long_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  const std::string names[] = {"a.gif", std::string(226, 'c') + ".png", std::string(251, 'd') + ".gif",
                               std::string(84, 'e') + euro + euro + euro + euro + euro + euro + std::string(149, 'e')};
  for (const std::string& name : names) {
    ASSERT_LE(name.size(), kFileNameLimit);
    const fs::path target = folder / name;
    const std::string temporary = fs::path(TemporaryNameFor(target.string(), "part")).filename().string();
    EXPECT_LE(temporary.size(), kFileNameLimit) << name.size();
    EXPECT_EQ(temporary.rfind("." + name.substr(0, 20), 0), 0u) << temporary;
    for (size_t i = 0; i + 1 < temporary.size(); ++i) {  // no lead byte without its continuation
      if (static_cast<unsigned char>(temporary[i]) == 0xE2) {
        EXPECT_EQ(static_cast<unsigned char>(temporary[i + 1]), 0x82);
      }
    }

    WriteViaTemporaryFile(target.string(), [](const std::string& path) { std::ofstream(path) << "data"; });
    std::ifstream in(target);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "data") << name.size();

    // The same name left by a process that no longer runs (a child that has
    // ended, whose id has as many digits as ours) goes.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    std::string stale = temporary;
    const size_t id = stale.rfind(".cw") + 3;
    const size_t idLength = stale.find('-', id) - id;
    if (std::to_string(child).size() != idLength) continue;
    stale.replace(id, idLength, std::to_string(child));
    std::ofstream(folder / stale) << "x";
    RemoveStaleTemporaries(folder.string());
    EXPECT_FALSE(fs::exists(folder / stale)) << stale;
    EXPECT_TRUE(fs::exists(target));
  }
  // A name the file system refuses is named as asked, not by its temporary name.
  const std::string tooLong = (folder / std::string(256, 'f')).string();
  try {
    WriteViaTemporaryFile(tooLong, [](const std::string& path) { std::ofstream(path) << "data"; });
    ADD_FAILURE() << "a 256-byte name was written";
  } catch (const std::system_error& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot write " + tooLong + ": File name too long");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
  fs::remove_all(folder);
}

// With rrKeepExisting a file that takes the name while the data is written wins:
// it stays as it was and no trace of the write remains. rrReplace replaces it.
TEST(TemporaryFiles, KeepExistingNeverReplacesAFileThatAppeared) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("cw_keep_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path target = folder / "clip.gif";
  const auto contents = [&] {
    std::ifstream in(target);
    std::string text;
    in >> text;
    return text;
  };
  const auto writeWhileAnotherAppears = [&](TReplaceRule rule) {
    WriteViaTemporaryFile(
        target.string(),
        [&](const std::string& path) {
          std::ofstream(path) << "mine";
          std::ofstream(target) << "theirs";
        },
        rule);
  };

  EXPECT_THROW(writeWhileAnotherAppears(rrKeepExisting), TFileAppeared);
  EXPECT_EQ(contents(), "theirs");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  fs::remove(target);
  writeWhileAnotherAppears(rrReplace);
  EXPECT_EQ(contents(), "mine");

  // Nothing in the way: the rename goes through and the temporary name is gone.
  const fs::path moved = folder / "moved.gif";
  EXPECT_TRUE(RenameWithoutReplacing(target.string(), moved.string()));
  EXPECT_FALSE(fs::exists(target));
  std::ofstream(target) << "new";
  EXPECT_FALSE(RenameWithoutReplacing(target.string(), moved.string()));
  EXPECT_TRUE(fs::exists(target));
  fs::remove_all(folder);
}

// A name holding a zero byte reaches the system cut short, as another name: an
// empty folder, or a file of the user's, there must survive the failed write.
TEST(TemporaryFiles, NameWithAZeroByteTouchesNothing) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("cw_zero_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "empty");
  std::ofstream(folder / "notes.txt") << "mine";
  for (const fs::path& victim : {folder / "empty", folder / "notes.txt"}) {
    const std::string path = victim.string() + std::string(1, '\0') + "/OutputPics/clip.gif";
    bool written = false;
    EXPECT_THROW(cw::WriteViaTemporaryFile(path, [&](const std::string&) { written = true; }), std::invalid_argument);
    EXPECT_FALSE(written);
    EXPECT_TRUE(fs::exists(victim)) << victim;
  }
  fs::remove_all(folder);
}
