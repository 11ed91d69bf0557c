/*
 * Drives TEncoderRoute end to end on clips made by the fixtures and checks the GIF it writes by
 * reading it back with giflib. TFakeHost stands in for the front end and records every message,
 * question, progress report and opened path. Its OnPump callback lets a test act while a run is
 * under way, for example to start a second route or to request a cancel. TOutputFolder gives each
 * test its own output folder with an OutputPics sub-folder, which is where EncoderResultPath
 * places the result. Table tests first check the pure functions that build the option texts and
 * the result name.
 */
#include <gif_lib.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "common/rounding.h"
#include "convert/encoder_route.h"
#include "support/clip_fixtures.h"

using namespace cw;
namespace fs = std::filesystem;

namespace {

// Records what the route asks of the front end.
class TFakeHost : public TRunHost {
 public:
  std::vector<std::string> Messages;
  std::vector<std::pair<std::string, std::string>> Questions;
  std::vector<std::pair<double, std::string>> ProgressCalls;
  std::vector<std::pair<std::string, bool>> Opened;
  // One entry per call, so {true, false} means the label was shown once and hidden once.
  std::vector<bool> LabelShown;
  // The answer given to every yes/no question; false stands for No, so nothing is opened.
  bool Answer = true;
  int Pumps = 0;
  // Runs inside each Pump, which the route calls while the task runs; the cancel and arrival tests
  // rely on this to act mid-run.
  std::function<void()> OnPump;

  void Pump() override {
    ++Pumps;
    if (OnPump) OnPump();
  }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    Questions.emplace_back(caption, text);
    return Answer;
  }
  // The progress track is 200 pixels wide; the progress test checks that each fraction lands on a
  // whole pixel of this width.
  int TrackWidth() const override { return 200; }
  void SetProgress(double fraction, const std::string& percentText) override {
    ProgressCalls.emplace_back(fraction, percentText);
  }
  void ShowProgressLabel(bool visible) override { LabelShown.push_back(visible); }
  void OpenResult(const std::string& path, bool isFolder) override { Opened.emplace_back(path, isFolder); }
};

// An output folder with its OutputPics sub-folder, removed at the end.
struct TOutputFolder {
  fs::path Root;
  explicit TOutputFolder(const std::string& name)
      : Root(test::FixtureFolder() / ("route_" + name + "_" + std::to_string(getpid()))) {
    // Clears anything an earlier aborted run left behind, so Results() sees only this run's
    // output.
    fs::remove_all(Root);
    fs::create_directories(Root / "OutputPics");
  }
  ~TOutputFolder() { fs::remove_all(Root); }
  // The file names in OutputPics; an empty list means no GIF, finished or partial, was left there.
  std::vector<std::string> Results() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Root / "OutputPics"))
      names.push_back(entry.path().filename().string());
    return names;
  }
};

// The settings for a run over `clip` from `start` to `end` µs.
ConversionSettings Settings(const std::string& clip, const TOutputFolder& folder, int64_t start, int64_t end) {
  ConversionSettings s;
  s.InputFile = clip;
  s.OutputFolder = folder.Root.string() + "/";
  s.StartTime = start;
  s.EndTime = end;
  // The rate is text as the front end gives it; 5 pictures per second.
  s.ImagesPerSecond = "5";
  s.GifQuality = gqWindows256;
  return s;
}

// The GIF as giflib reads it: size, pictures, loop count, and the colour at the
// centre of the first picture (which covers the whole screen).
struct TGifFacts {
  int Width = 0, Height = 0, Pictures = 0;
  int Loops = -1;  // -1: no NETSCAPE2.0 block
  GifColorType Centre{};
};

// On any giflib failure it adds a non-fatal failure and returns the defaults (0 pictures, Loops
// -1), so the caller's checks fail instead of crashing.
TGifFacts ReadGif(const std::string& path) {
  TGifFacts facts;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) {
    ADD_FAILURE() << "giflib cannot open " << path << ": " << GifErrorString(error);
    return facts;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "giflib cannot read " << path << ": " << GifErrorString(gif->Error);
  } else {
    facts.Width = gif->SWidth;
    facts.Height = gif->SHeight;
    facts.Pictures = gif->ImageCount;
    const SavedImage& first = gif->SavedImages[0];
    // Stops one short of the count because the NETSCAPE2.0 application block is followed by its
    // data sub-block, which is read at i + 1.
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
      const ExtensionBlock& block = first.ExtensionBlocks[i];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0") {
        const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
        // The loop count is little-endian in bytes 1 and 2, after the sub-block id in byte 0;
        // bytes {1, 0, 0} give 0, which means loop for ever.
        facts.Loops = data.Bytes[1] | (data.Bytes[2] << 8);
      }
    }
    // The picture's local colour map wins over the screen's global map when both are present.
    const ColorMapObject* map = first.ImageDesc.ColorMap ? first.ImageDesc.ColorMap : gif->SColorMap;
    // The screen centre is moved into the first picture's own coordinates; a 64x48 screen with the
    // picture at (0, 0) gives x 32, y 24.
    const int x = facts.Width / 2 - first.ImageDesc.Left, y = facts.Height / 2 - first.ImageDesc.Top;
    // RasterBits holds one palette index per pixel in rows of ImageDesc.Width.
    facts.Centre = map->Colors[first.RasterBits[y * first.ImageDesc.Width + x]];
  }
  DGifCloseFile(gif, &error);
  return facts;
}

// Used as the effect hook; the route hands it a 32-bit bitmap, so each row is Width * 4 bytes and
// every byte, the fourth included, is inverted.
void Invert(TBitmap& bitmap, const std::string& effect) {
  // Being an ASSERT in a void function, a wrong effect name fails the test and leaves the bitmap
  // untouched.
  ASSERT_EQ(effect, "Invert");
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width() * 4; ++x) row[x] = static_cast<uint8_t>(255 - row[x]);
  }
}

std::string SolidClip() {  // 2 s of the colour (32, 64, 192)
  // 2 s at 25 pictures per second gives 50 input pictures of 64x48, with no audio stream.
  return test::MakeClip(
      "-f lavfi -i color=c=0x2040C0:s=64x48:r=25:d=2 -c:v libx264 -preset ultrafast "
      "-pix_fmt yuv444p -an",
      "mp4");
}

}  // namespace

// Worked case: a start of 12.5 s gives input " -ss 12.5" and 10 s of range gives " -t 10"; a start
// of 0 gives no -ss at all, and -s appears only with smUserDefined.
TEST(EncoderRoute, OptionTexts) {
  const struct {
    int64_t start, end;
    const char* rate;
    TSizeMode size;
    const char *width, *height, *input, *output;
  } cases[] = {
      {0, 10'000'000, "1", smOriginalSize, "640", "480", "", " -r 1 -t 10"},
      {12'500'000, 22'500'000, "5", smUserDefined, "320", "240", " -ss 12.5", " -r 5 -t 10 -s 320x240"},
      {30'000'000, 60'000'000, "12,5", smOriginalSize, "320", "240", " -ss 30", " -r 12.5 -t 30"},
      {1, 2'000'001, "1.2.5", smUserDefined, "64", "48", " -ss 0.000001", " -r 1.25 -t 2 -s 64x48"},
      {50, 100, "2.5e-1", smOriginalSize, "1", "1", " -ss 0.00005", " -r 0.25 -t 0.00005"},
      {0, 4'000'000, "1e1", smOriginalSize, "1", "1", "", " -r 10 -t 4"},
      {250'000, 1'250'000, " 2 ", smOriginalSize, "1", "1", " -ss 0.25", " -r 2 -t 1"},
  };
  for (const auto& c : cases) {
    ConversionSettings s;
    s.StartTime = c.start;
    s.EndTime = c.end;
    s.ImagesPerSecond = c.rate;
    s.SizeMode = c.size;
    s.OutputWidth = c.width;
    s.OutputHeight = c.height;
    const TEncoderOptionTexts texts = BuildEncoderOptionTexts(s);
    EXPECT_EQ(texts.Input, c.input) << c.start;
    EXPECT_EQ(texts.Output, c.output) << c.start;
  }
}

// Each option gets a leading space and its spaces collapsed; the number after -r, -t or -aspect
// has a comma read as a dot, only its first dot kept, any exponent expanded and trailing text such
// as "x" dropped.
TEST(EncoderRoute, AppendOutputOptionNormalisesNumbersOfRateAspectAndTime) {
  const struct {
    const char *before, *option, *after;
  } cases[] = {
      {"", "-r 12,5", " -r 12.5"},
      {"", "-r 1.2.5", " -r 1.25"},
      {"", "-r 2.5e-1", " -r 0.25"},
      {"", "-t 5e-05", " -t 0.00005"},
      {" -r 5", "  -t   7,25x ", " -r 5 -t 7.25"},
      {"", "-aspect 4:3", " -aspect 4.3"},
      {"", "-s 320x240", " -s 320x240"},  // not a number option: kept as it is
      {"", "-r", " -r "},
  };
  for (const auto& c : cases) {
    std::string options = c.before;
    AppendOutputOption(options, c.option);
    EXPECT_EQ(options, c.after) << c.option;
  }
}

// The whole input file name, extension included, gets ".gif" appended, and a folder without a
// trailing slash still gets its separator.
TEST(EncoderRoute, ResultIsNamedAfterTheWholeInputFileName) {
  ConversionSettings s;
  s.OutputFolder = "/data/out";
  s.InputFile = "/videos/clip.mp4";
  EXPECT_EQ(EncoderResultPath(s), "/data/out/OutputPics/clip.mp4.gif");
  s.InputFile = "/videos/noextension";
  EXPECT_EQ(EncoderResultPath(s), "/data/out/OutputPics/noextension.gif");
}

// Two set-up failures: an output folder with no OutputPics, and an input file that does not exist.
TEST(EncoderRoute, SetUpFailureIsShownOnceAndEndsTheRun) {
  TFFEncoder encoder;
  ASSERT_TRUE(encoder.LoadAVLib("LibAV"));
  TOutputFolder folder("failure");
  const std::string clip = test::TestPatternClip("25", 1, "mp4");
  ConversionSettings s = Settings(clip, folder, 0, 1'000'000);
  // This folder is never created, so its OutputPics is missing.
  const fs::path gone = folder.Root / "gone";  // an output folder removed after the run's checks

  const struct {
    std::string input, outputFolder, message;
  } cases[] = {
      {clip, gone.string() + "/",
       "Cannot do convert, Error: the folder \"" + (gone / "OutputPics").string() + "\" does not exist"},
      {(folder.Root / "missing.mp4").string(), s.OutputFolder, ""},
  };
  for (const auto& c : cases) {
    s.InputFile = c.input;
    s.OutputFolder = c.outputFolder;
    TFakeHost host;
    TRunFlags flags;
    TEncoderRoute route(encoder, s, host, flags, Invert);
    route.Run();
    ASSERT_EQ(host.Messages.size(), 1u) << c.input;
    if (!c.message.empty()) {
      EXPECT_EQ(host.Messages[0], c.message);
    }
    EXPECT_EQ(host.Messages[0].rfind("Cannot do convert, Error: ", 0), 0u) << host.Messages[0];
    EXPECT_GT(host.Messages[0].size(), std::string("Cannot do convert, Error: ").size());
    // After a failed set-up the run flag is cleared and the encoder is left idle, so a later run
    // can start.
    EXPECT_FALSE(flags.EncoderRunning);
    EXPECT_TRUE(host.Questions.empty());
    EXPECT_FALSE(encoder.Running());
  }
  // Neither failure leaves a file in the real output folder.
  EXPECT_TRUE(folder.Results().empty());
}

// The whole file as raw bytes; empty if the file cannot be opened.
static std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two runs into one folder, the later one finishing first: the earlier one's GIF
// never replaces it. Its task is held in the effect hook until the later run has
// written its GIF; then its own rename finds the name taken, the user is told as
// when the file is there at the start, and the other file stays as it was.
TEST(EncoderRoute, AGifThatAppearedDuringTheTaskIsKept) {
  // Two encoders are needed because the later route runs nested inside the earlier one's Pump
  // while the first encoder is still busy.
  TFFEncoder encoder, laterEncoder;
  ASSERT_TRUE(encoder.LoadAVLib("LibAV"));
  ASSERT_TRUE(laterEncoder.LoadAVLib("LibAV"));
  TOutputFolder folder("arrival");
  const std::string clip = test::TestPatternClip("25", 2, "mp4");
  ConversionSettings earlier = Settings(clip, folder, 0, 1'000'000);
  earlier.Effect = "Invert";  // the hook runs, so the task can be held in it
  // The same clip and folder give the same result path, so both runs target one GIF name.
  const ConversionSettings later = Settings(clip, folder, 1'000'000, 2'000'000);
  const std::string result = EncoderResultPath(earlier);

  std::atomic<bool> laterDone{false};
  const auto holdUntilLaterDone = [&](TBitmap& bitmap, const std::string& effect) {
    // Waits at most 2000 × 5 ms = 10 s, so a later run that never finishes makes the test fail
    // instead of hang.
    for (int i = 0; i < 2000 && !laterDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Invert(bitmap, effect);
  };
  TFakeHost host, laterHost;
  TRunFlags flags, laterFlags;
  std::string laterBytes;
  // Runs on the first pump of the earlier route; laterDone makes every later pump a no-op, so the
  // nested run happens once.
  host.OnPump = [&] {
    if (laterDone) return;
    TEncoderRoute laterRoute(laterEncoder, later, laterHost, laterFlags);
    laterRoute.Run();
    EXPECT_TRUE(laterRoute.Wrote());
    // Keeps the later GIF's bytes, so the check below can prove the earlier run left them
    // unchanged.
    laterBytes = FileBytes(result);
    laterDone = true;
  };
  TEncoderRoute route(encoder, earlier, host, flags, holdUntilLaterDone);
  route.Run();

  EXPECT_FALSE(route.Wrote());
  EXPECT_TRUE(route.NameTaken());
  EXPECT_EQ(host.Messages,
            std::vector<std::string>{"Cannot do convert, Error: Output file \"" + result + "\" already exists"});
  EXPECT_EQ(host.Questions.size(), 1u);  // the finish question as after every started task
  ASSERT_FALSE(laterBytes.empty());
  EXPECT_EQ(FileBytes(result), laterBytes);
  // The folder holds exactly one file, so the earlier run leaves nothing of its own behind.
  EXPECT_EQ(folder.Results(), std::vector<std::string>{fs::path(result).filename().string()});
}

TEST(EncoderRoute, WritesTheRangeAtTheRateAndSizeAndAsksTheFinishQuestion) {
  TFFEncoder encoder;
  ASSERT_TRUE(encoder.LoadAVLib("LibAV"));
  // A ProgressInterval of 0 asks for a report on every picture.
  encoder.ProgressInterval = 0;  // a report for every picture
  TOutputFolder folder("whole");
  const std::string clip = test::TestPatternClip("25", 2, "mp4");
  ConversionSettings s = Settings(clip, folder, 0, 2'000'000);
  s.SizeMode = smUserDefined;
  s.OutputWidth = "32";
  s.OutputHeight = "24";
  std::atomic<int> effects{0};
  TFakeHost host;
  TRunFlags flags;
  {
    // The route lives only inside this block, so it is destroyed before the encoder's callbacks
    // are checked.
    TEncoderRoute route(encoder, s, host, flags, [&](TBitmap&, const std::string&) { ++effects; });
    route.Run();
  }
  EXPECT_FALSE(encoder.OnTerminate || encoder.OnProgress || encoder.OnVideoInputHook);  // detached
  EXPECT_TRUE(host.Messages.empty()) << host.Messages[0];
  EXPECT_EQ(effects, 0);  // "None": no hook
  EXPECT_FALSE(flags.EncoderRunning);

  const TGifFacts gif = ReadGif(EncoderResultPath(s));
  EXPECT_EQ(gif.Pictures, 10);  // 5 per second for 2 s
  EXPECT_EQ(gif.Width, 32);
  EXPECT_EQ(gif.Height, 24);
  EXPECT_EQ(gif.Loops, 0);  // for ever
  EXPECT_EQ(folder.Results().size(), 1u);

  // At least one per-picture report plus the final one sent on termination.
  ASSERT_GE(host.ProgressCalls.size(), 2u);
  for (size_t i = 0; i + 1 < host.ProgressCalls.size(); ++i) {
    const auto& [fraction, text] = host.ProgressCalls[i];
    // Worked case: a fraction of 0.25 is 50 of the 200 track pixels, and its text is "25 %".
    EXPECT_NEAR(fraction * 200, static_cast<double>(Round(fraction * 200)), 1e-9);  // whole pixels of the track
    EXPECT_EQ(text, std::to_string(Round(fraction * 100)) + " %");
  }
  EXPECT_EQ(host.ProgressCalls.back(), std::make_pair(1.0, std::string()));  // termination: full bar
  // The label is shown when the task starts and hidden when it ends.
  EXPECT_EQ(host.LabelShown, (std::vector<bool>{true, false}));
  ASSERT_EQ(host.Questions.size(), 1u);
  EXPECT_EQ(host.Questions[0].first, "Tips");
  // The "\r" in the text is the line break the host receives.
  EXPECT_EQ(host.Questions[0].second, "Task has been finished.\rDo you want to open output folder?");
  EXPECT_EQ(host.Opened, (std::vector<std::pair<std::string, bool>>{{EncoderResultPath(s), false}}));
}

TEST(EncoderRoute, EffectRunsInTheHookOnEveryInputPicture) {
  TFFEncoder encoder;
  ASSERT_TRUE(encoder.LoadAVLib("LibAV"));
  TOutputFolder folder("effect");
  // The range from 1 s to 2 s of the 25-per-second clip sends 25 pictures through the hook and
  // gives 5 GIF pictures at 5 per second.
  ConversionSettings s = Settings(SolidClip(), folder, 1'000'000, 2'000'000);
  s.Effect = "Invert";
  std::atomic<int> calls{0};
  TFakeHost host;
  host.Answer = false;
  TRunFlags flags;
  TEncoderRoute route(encoder, s, host, flags, [&](TBitmap& bitmap, const std::string& effect) {
    ++calls;
    Invert(bitmap, effect);
  });
  route.Run();
  EXPECT_EQ(calls, 25);  // 1 s of a 25 pictures per second clip
  const TGifFacts gif = ReadGif(EncoderResultPath(s));
  EXPECT_EQ(gif.Pictures, 5);
  // A tolerance of 6 leaves room for colour changes from the H.264 clip and the palette reduction.
  EXPECT_NEAR(gif.Centre.Red, 255 - 32, 6);
  EXPECT_NEAR(gif.Centre.Green, 255 - 64, 6);
  EXPECT_NEAR(gif.Centre.Blue, 255 - 192, 6);
  EXPECT_EQ(host.Questions.size(), 1u);
  EXPECT_TRUE(host.Opened.empty());  // answered No
}

// Built without a hook argument, the route applies the program's own effect named in Settings.
TEST(EncoderRoute, TheProgramsEffectsRunInTheHook) {
  // "Black/White" hands back an 8-bit palette picture, "Invert" keeps 32 bits.
  const struct {
    const char* effect;
    int red, green, blue;
  } cases[] = {
      {"Invert", 255 - 32, 255 - 64, 255 - 192},
      {"Red", 32, 0, 0},
      {"Black/White", 0, 0, 0},
  };
  for (const auto& c : cases) {
    TFFEncoder encoder;
    ASSERT_TRUE(encoder.LoadAVLib("LibAV"));
    TOutputFolder folder("program_effect");
    // 0 to 0.4 s at 5 per second gives 2 GIF pictures.
    ConversionSettings s = Settings(SolidClip(), folder, 0, 400'000);
    s.Effect = c.effect;
    TFakeHost host;
    TRunFlags flags;
    TEncoderRoute(encoder, s, host, flags).Run();
    const TGifFacts gif = ReadGif(EncoderResultPath(s));
    EXPECT_EQ(gif.Pictures, 2) << c.effect;
    EXPECT_NEAR(gif.Centre.Red, c.red, 6) << c.effect;
    EXPECT_NEAR(gif.Centre.Green, c.green, 6) << c.effect;
    EXPECT_NEAR(gif.Centre.Blue, c.blue, 6) << c.effect;
  }
}

// The hook swaps the bitmap for an 8-bit palette picture with every pixel at index 7; the GIF must
// show that entry's colour, within 2, since no video coding follows the hook.
TEST(EncoderRoute, APaletteBitmapFromTheHookIsEncodedInItsColours) {
  TFFEncoder encoder;
  ASSERT_TRUE(encoder.LoadAVLib("LibAV"));
  TOutputFolder folder("palette");
  ConversionSettings s = Settings(SolidClip(), folder, 0, 400'000);
  s.Effect = "Custom";
  TFakeHost host;
  TRunFlags flags;
  TEncoderRoute(encoder, s, host, flags, [](TBitmap& bitmap, const std::string&) {
    TBitmap indexed(bitmap.Width(), bitmap.Height(), 8);
    indexed.Palette().assign(256, MakeRGBQuad(0, 0, 0));
    indexed.Palette()[7] = MakeRGBQuad(200, 100, 50);
    for (int y = 0; y < indexed.Height(); ++y)
      for (int x = 0; x < indexed.Width(); ++x) indexed.SetPixelIndex(x, y, 7);
    bitmap = indexed;
  }).Run();
  const TGifFacts gif = ReadGif(EncoderResultPath(s));
  EXPECT_EQ(gif.Pictures, 2);
  EXPECT_NEAR(gif.Centre.Red, 200, 2);
  EXPECT_NEAR(gif.Centre.Green, 100, 2);
  EXPECT_NEAR(gif.Centre.Blue, 50, 2);
}

// Effect is left unset here, so the Invert hook passed in is never called; the GIF keeps the
// clip's colours and its 64x48 size.
TEST(EncoderRoute, OriginalColoursWithoutEffect) {
  TFFEncoder encoder;
  ASSERT_TRUE(encoder.LoadAVLib("LibAV"));
  TOutputFolder folder("plain");
  ConversionSettings s = Settings(SolidClip(), folder, 0, 1'000'000);
  TFakeHost host;
  TRunFlags flags;
  TEncoderRoute route(encoder, s, host, flags, Invert);
  route.Run();
  const TGifFacts gif = ReadGif(EncoderResultPath(s));
  EXPECT_EQ(gif.Width, 64);
  EXPECT_EQ(gif.Height, 48);
  EXPECT_NEAR(gif.Centre.Red, 32, 6);
  EXPECT_NEAR(gif.Centre.Green, 64, 6);
  EXPECT_NEAR(gif.Centre.Blue, 192, 6);
}

// After Cancel nothing has finished: no GIF, and no finish question.
TEST(EncoderRoute, CancelStopsTheTaskLeavesNoGifAndAsksNothing) {
  TFFEncoder encoder;
  ASSERT_TRUE(encoder.LoadAVLib("LibAV"));
  TOutputFolder folder("cancel");
  // A 4 s 320x240 clip gives enough work for the cancel to land mid-run.
  const std::string clip = test::TestPatternClip("25", 4, "mp4", "320x240");
  ConversionSettings s = Settings(clip, folder, 0, 4'000'000);
  s.Effect = "Invert";
  std::atomic<int> calls{0};
  TFakeHost host;
  TRunFlags flags;
  host.OnPump = [&] {
    if (calls >= 2) flags.CancelRequested = true;  // once the task is well under way
  };
  TEncoderRoute route(encoder, s, host, flags, [&](TBitmap&, const std::string&) { ++calls; });
  route.Run();
  EXPECT_FALSE(encoder.Running());
  // The full range is 4 s at 25 per second, or 100 input pictures, so fewer than 100 hook calls
  // shows the run stopped early.
  EXPECT_LT(calls, 100);  // stopped well before the clip's end
  // Not even a partial GIF is left in OutputPics.
  EXPECT_TRUE(folder.Results().empty());
  EXPECT_TRUE(host.Questions.empty());
  EXPECT_TRUE(host.Opened.empty());
}
