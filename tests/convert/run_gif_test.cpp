// The animated GIF of a run, read back by giflib: frames, delays, the loop
// extension, and the colours each quality allows.
#include <gif_lib.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "convert/result_names.h"
#include "gif/gif_palettes.h"
#include "run_fixture.h"
#include "support/gif_playback.h"

namespace cw::test {
namespace {

struct TGifFrame {
  int Delay = -1;
  bool LoopFirst = false;  // a NETSCAPE2.0 loop block comes before the graphic control block
  int Loops = -1;
};
struct TGifRead {
  bool Ok = false;
  std::vector<TGifFrame> Frames;
  std::set<uint32_t> ColoursUsed;  // 0xRRGGBB of every pixel of every frame
};

TGifRead ReadGif(const fs::path& file) {
  TGifRead read;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  if (!gif) return read;
  const std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(gif, [](GifFileType* g) {
    int ignored;
    DGifCloseFile(g, &ignored);
  });
  if (DGifSlurp(gif) != GIF_OK) return read;
  read.Ok = true;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    TGifFrame frame;
    bool loopSeen = false;
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0") {
        loopSeen = true;
        if (e + 1 < image.ExtensionBlockCount && image.ExtensionBlocks[e + 1].Function == CONTINUE_EXT_FUNC_CODE) {
          const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
          frame.Loops = data.Bytes[1] | (data.Bytes[2] << 8);
        }
      } else if (block.Function == GRAPHICS_EXT_FUNC_CODE) {
        GraphicsControlBlock control;
        DGifExtensionToGCB(block.ByteCount, block.Bytes, &control);
        frame.Delay = control.DelayTime;
        frame.LoopFirst = loopSeen;
      }
    }
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    std::optional<int> transparent;
    GraphicsControlBlock control;
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK && control.TransparentColor != NO_TRANSPARENT_COLOR)
      transparent = control.TransparentColor;
    const int pixels = image.ImageDesc.Width * image.ImageDesc.Height;
    for (int p = 0; p < pixels; ++p) {
      const int index = image.RasterBits[p];
      if (transparent && index == *transparent) continue;
      const GifColorType c = map->Colors[index];
      read.ColoursUsed.insert((c.Red << 16) | (c.Green << 8) | c.Blue);
    }
    read.Frames.push_back(frame);
  }
  return read;
}

uint32_t Rgb(const TRGBQuad& q) { return (q.Red << 16) | (q.Green << 8) | q.Blue; }

std::set<uint32_t> PaletteSet(const TPaletteEntries& palette) {
  std::set<uint32_t> set;
  for (const TRGBQuad& q : palette) set.insert(Rgb(q));
  return set;
}

bool Within(const std::set<uint32_t>& used, const std::set<uint32_t>& allowed) {
  return std::includes(allowed.begin(), allowed.end(), used.begin(), used.end());
}

struct TQualityCase {
  const char* Name;
  int Quality;
  std::set<uint32_t> Allowed;  // empty: any colours
  size_t MinColours;           // at least this many distinct colours appear
};
// ctest lists a case by its name, not by its bytes.
void PrintTo(const TQualityCase& c, std::ostream* out) { *out << c.Name; }


std::vector<TQualityCase> QualityCases() {
  return {
      {"BestQuality", gqBestQuality, {}, 32},
      {"Netscape216", gqNetscape216, PaletteSet(NetscapePalette()), 8},
      {"GrayScale", gqGrayScale, PaletteSet(GrayScalePalette()), 8},
      {"Windows20", gqWindows20, PaletteSet(DefaultSystemPalette()), 4},
      {"WindowsGray4", gqWindowsGray4, PaletteSet(WindowsGrayPalette()), 2},
      {"Monochrome", gqMonochrome, PaletteSet(MonochromePalette()), 2},
      {"SharedPalette", gqSharedPalette, {}, 32},
  };
}

class RunGif : public RunFixture, public ::testing::WithParamInterface<TQualityCase> {};

TEST_P(RunGif, FramesDelaysLoopAndPaletteOfEachQuality) {
  const TQualityCase& c = GetParam();
  const std::string clip = TestPatternClip("25", 2, "mp4");
  Load(clip);
  Settings.OutputFormat = ofAnimatedGif;
  Settings.GifQuality = c.Quality;
  Settings.ImagesPerSecond = "2";
  Settings.FrameDelay = "0.250";

  const TRunReport report = Run();
  ASSERT_EQ(report.Outcome, roFinished) << report.LastError;
  EXPECT_EQ(report.Written, 4);
  const fs::path gif = Results() / (ResultBaseName(clip) + ".gif");
  EXPECT_EQ(Host.Written, std::vector<std::string>{gif.string()});
  EXPECT_EQ(Settings.FrameDelay, "0.25");  // normalised after the pictures

  const TGifRead read = ReadGif(gif);
  ASSERT_TRUE(read.Ok);
  ASSERT_EQ(read.Frames.size(), 4u);
  EXPECT_TRUE(read.Frames[0].LoopFirst);
  EXPECT_EQ(read.Frames[0].Loops, 0);
  for (const TGifFrame& frame : read.Frames) EXPECT_EQ(frame.Delay, 25);
  for (size_t i = 1; i < read.Frames.size(); ++i) EXPECT_EQ(read.Frames[i].Loops, -1) << i;
  if (!c.Allowed.empty()) {
    EXPECT_TRUE(Within(read.ColoursUsed, c.Allowed));
  }
  EXPECT_GE(read.ColoursUsed.size(), c.MinColours);
  EXPECT_TRUE(Host.WaitPanelShown == (c.Quality == gqBestQuality || c.Quality == gqSharedPalette));
  EXPECT_EQ(Host.FinishQuestions, 1);
  EXPECT_EQ(FilesIn(Results()).size(), 1u);  // no temporary file left beside it
}

INSTANTIATE_TEST_SUITE_P(Qualities, RunGif, ::testing::ValuesIn(QualityCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// A still clip (lossless, so every decoded picture is the same) through the
// shared-palette quality: the pictures after the first add (next to) nothing.
TEST_F(RunFixture, SharedPaletteStillClipWritesOneFrame) {
  const std::string clip = MakeClip(
      "-f lavfi -i testsrc2=s=96x64:r=25 -vf trim=end_frame=1,tpad=stop=60:stop_mode=clone -t 2 "
      "-c:v libx264 -preset ultrafast -qp 0 -pix_fmt yuv420p -an",
      "mp4");
  Load(clip);
  Settings.OutputFormat = ofAnimatedGif;
  Settings.GifQuality = gqSharedPalette;
  Settings.ImagesPerSecond = "4";
  ASSERT_EQ(Run().Outcome, roFinished);
  const TPlayedGif gif = PlayGif((Results() / (ResultBaseName(clip) + ".gif")).string());
  ASSERT_TRUE(gif.Ok) << gif.Error;
  ASSERT_FALSE(gif.Frames.empty());
  long written = 0;
  for (size_t i = 1; i < gif.Frames.size(); ++i)
    written += long(gif.Frames[i].Width) * gif.Frames[i].Height - gif.Frames[i].TransparentPixels;
  EXPECT_LE(written, 96 * 64 * 7 / 100) << gif.Frames.size() << " frames";
}

TEST_F(RunFixture, GifScreenHasTheOutputSize) {
  const std::string clip = TestPatternClip("25", 1, "mp4");
  Load(clip);
  Settings.OutputFormat = ofAnimatedGif;
  Settings.GifQuality = gqMonochrome;
  Settings.SizeMode = smUserDefined;
  Settings.OutputWidth = "32";
  Settings.OutputHeight = "20";
  ASSERT_EQ(Run().Outcome, roFinished);

  int error = 0;
  GifFileType* gif = DGifOpenFileName((Results() / (ResultBaseName(clip) + ".gif")).c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, 32);
  EXPECT_EQ(gif->SHeight, 20);
  EXPECT_EQ(gif->ImageCount, 1);
  DGifCloseFile(gif, &error);
}

// A work range too short for one picture leaves an image without frames, which
// the writer refuses: the user is told why in a "Tips" box and no file appears.
TEST_F(RunFixture, GifWithoutFramesIsReportedAndNotWritten) {
  Load(TestPatternClip("25", 1, "mp4"));
  Settings.OutputFormat = ofAnimatedGif;
  Settings.ImagesPerSecond = "1";
  SetRange(0, 0.4);
  const TRunReport report = Run();
  EXPECT_EQ(report.Outcome, roFailed);
  ASSERT_EQ(Host.Tips.size(), 1u);
  EXPECT_EQ(Host.Tips[0], "nothing to convert: the range holds no picture at this rate");
  EXPECT_EQ(Host.FinishQuestions, 0);
  EXPECT_TRUE(FilesIn(Results()).empty());
  EXPECT_FALSE(Flags.Converting);
}

// A front end that can stop the final optimise-and-write (the command line's
// Ctrl-C) ends the run as cancelled wherever that phase is: no GIF, no temporary
// file, no message, no finish question. The shared-palette quality makes all its
// frames in that phase, so there the window's Cancel (pressed while events are
// pumped) stops it too.
TEST_F(RunFixture, StoppedFinalWriteLeavesNoFile) {
  const std::string clip = TestPatternClip("25", 2, "mp4");
  const struct {
    int Quality;
    bool ByCancel;  // Cancel pressed at a pump, rather than the host's stop answer
  } cases[] = {{gqBestQuality, false},
               {gqNetscape216, false},
               {gqWindowsGray4, false},
               {gqSharedPalette, false},
               {gqSharedPalette, true}};
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.Quality) + (c.ByCancel ? " by Cancel" : " by the host");
    // How often this quality's final phase asks, so that stops can land in it.
    // Asked from the encoder's worker threads too.
    std::atomic<int> asked = 0;
    int stopAt = 0;
    const auto ask = [&] { return ++asked >= stopAt && stopAt > 0; };
    Host.StopFinalWrite = nullptr;
    Host.OnPump = nullptr;
    if (c.ByCancel) {
      // Pumps of the final phase: after the wait panel shows, before the GIF is written.
      Host.OnPump = [&](int) {
        if (Host.WaitPanelShown && Host.Written.empty() && ask()) TConversionRun::Cancel(Flags);
      };
    } else {
      Host.StopFinalWrite = ask;
    }
    const auto run = [&](int stop) {
      fs::remove_all(Results());
      Load(clip);
      Settings.OutputFormat = ofAnimatedGif;
      Settings.GifQuality = c.Quality;
      Settings.ImagesPerSecond = "5";
      Host.Tips.clear();
      Host.Written.clear();
      Host.WaitPanelShown = false;
      Host.FinishQuestions = 0;
      asked = 0;
      stopAt = stop;
      return Run();
    };
    ASSERT_EQ(run(0).Outcome, roFinished) << name;
    ASSERT_GT(asked, 4) << name;
    const int total = asked;

    for (int stop : {1, total / 2, total}) {
      const TRunReport report = run(stop);
      EXPECT_EQ(report.Outcome, roCancelled) << name << " at " << stop;
      EXPECT_TRUE(FilesIn(Results()).empty()) << name << " at " << stop;
      EXPECT_TRUE(Host.Tips.empty()) << name;
      EXPECT_TRUE(Host.Written.empty()) << name;
      EXPECT_EQ(Host.FinishQuestions, 0) << name;
      EXPECT_FALSE(Flags.Converting) << name;
    }
  }
}

}  // namespace
}  // namespace cw::test
