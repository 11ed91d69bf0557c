// How a run ends: refusals, overwrite answers, Cancel, pictures that fail, every
// still format, the picture pipeline, and the encoder route.
#include <map>

#include "convert/encoder_route.h"
#include "convert/result_names.h"
#include "run_fixture.h"

namespace cw::test {
namespace {

// Fills the names a run of `count` stills would write with the text "old".
std::vector<fs::path> PlantOldFiles(const RunFixture&, const ConversionSettings& settings, int count) {
  std::vector<fs::path> files;
  fs::create_directories(fs::path(settings.ResultFolder()));
  for (int j = 0; j < count; ++j) {
    files.emplace_back(ResultFileName(settings, j, count));
    std::ofstream(files.back()) << "old";
  }
  return files;
}

class RunOutcome : public RunFixture {
 protected:
  void LoadStills() {
    Load(RunClip(2));
    Settings.OutputFormat = ofBmp;
    Settings.ImagesPerSecond = "2";  // 4 pictures
  }
};

TEST_F(RunOutcome, RefusalsTellTheUserAndStartNothing) {
  {
    TFFDecoder empty;  // no video loaded
    Settings.InputFile = "whatever.mp4";
    TConversionRun run(empty, Encoder, State, Settings, Host, Flags);
    EXPECT_EQ(run.Run().Outcome, roRefused);
    EXPECT_EQ(Host.Messages, std::vector<std::string>{"Please input video file."});
  }
  LoadStills();
  Host.Messages.clear();
  Settings.OutputFolder.clear();
  EXPECT_EQ(Run().Outcome, roRefused);
  Settings.OutputFolder = (Folder / "missing" / "deeper").string();  // only OutputPics itself is made
  EXPECT_EQ(Run().Outcome, roRefused);
  EXPECT_EQ(Host.Messages,
            (std::vector<std::string>{"Please select output folder!",
                                      "Error! current path is disabled!\rCannot create \"" + Folder.string() +
                                          "/missing/deeper/OutputPics\": No such file or directory"}));
  EXPECT_FALSE(fs::exists(Folder / "missing"));

  // No message at all: an empty input path, or a rate that parses to 0.
  Host.Messages.clear();
  Settings.OutputFolder = Folder.string();
  Settings.ImagesPerSecond = "zero";
  EXPECT_EQ(Run().Outcome, roNotStarted);
  Settings.ImagesPerSecond = "2";
  Settings.InputFile.clear();
  EXPECT_EQ(Run().Outcome, roNotStarted);
  EXPECT_TRUE(Host.Messages.empty());
  EXPECT_FALSE(Flags.Converting);
  EXPECT_FALSE(fs::exists(Results()));
}

TEST_F(RunOutcome, ReplaceAllAsksOnceAndRewritesEverything) {
  LoadStills();
  const auto files = PlantOldFiles(*this, Settings, 4);
  Host.Answers = {kReplaceAll};
  const TRunReport report = Run();
  EXPECT_EQ(report.Outcome, roFinished);
  EXPECT_EQ(report.Written, 4);
  EXPECT_EQ(Host.Prompts.size(), 1u);
  for (const fs::path& file : files) EXPECT_NE(ReadBytes(file), "old") << file;
}

TEST_F(RunOutcome, SkipLeavesThatFileAndTheOthersHoldTheirOwnPicture) {
  LoadStills();
  const auto files = PlantOldFiles(*this, Settings, 4);
  Host.Answers = {kReplace, kSkip, kReplace, kReplace};
  const TRunReport report = Run();
  EXPECT_EQ(report.Outcome, roFinished);
  EXPECT_EQ(report.Written, 3);
  EXPECT_EQ(report.Declined, 1);
  EXPECT_EQ(Host.Prompts.size(), 4u);
  EXPECT_EQ(ReadBytes(files[1]), "old");

  const auto pictures = DecodeAll(Settings.InputFile);
  const int expected[] = {0, -1, 25, 38};  // 2 per second: 0, 0.5, 1.0, 1.5 s
  for (int j : {0, 2, 3}) EXPECT_EQ(PictureIndexOf(pictures, files[j]), expected[j]) << j;
  EXPECT_EQ(Host.FinishQuestions, 1);
}

TEST_F(RunOutcome, CancelInThePromptKeepsWhatWasWritten) {
  LoadStills();
  const auto files = PlantOldFiles(*this, Settings, 4);
  Host.Answers = {kReplace, kReplace, kCancel};
  const TRunReport report = Run();
  EXPECT_EQ(report.Outcome, roDeclined);
  EXPECT_EQ(report.Written, 2);
  EXPECT_NE(ReadBytes(files[1]), "old");
  EXPECT_EQ(ReadBytes(files[2]), "old");
  EXPECT_EQ(ReadBytes(files[3]), "old");
  EXPECT_EQ(Host.FinishQuestions, 1);  // something was written
}

TEST_F(RunOutcome, AnimatedGifAsksOnceForItsSingleName) {
  Load(RunClip(2));
  Settings.OutputFormat = ofAnimatedGif;
  Settings.GifQuality = gqGrayScale;
  Settings.ImagesPerSecond = "2";
  const fs::path gif = ResultFileName(Settings, 0, 4);
  fs::create_directories(gif.parent_path());

  std::ofstream(gif) << "old";
  Host.Answers = {kSkip};
  TRunReport report = Run();
  EXPECT_EQ(report.Outcome, roFinished);
  EXPECT_EQ(report.Written, 0);
  EXPECT_EQ(ReadBytes(gif), "old");
  EXPECT_EQ(Host.FinishQuestions, 0);

  Host.Answers = {kReplace};  // Replace decides for the whole run
  Host.Prompts.clear();
  report = Run();
  EXPECT_EQ(report.Outcome, roFinished);
  EXPECT_EQ(report.Written, 4);
  EXPECT_EQ(Host.Prompts.size(), 1u);
  EXPECT_EQ(ReadBytes(gif).substr(0, 6), "GIF89a");
}

TEST_F(RunOutcome, CancelDuringTheLoopWritesNoGif) {
  Load(RunClip(2));
  Settings.OutputFormat = ofAnimatedGif;
  Settings.GifQuality = gqNetscape216;
  Settings.ImagesPerSecond = "2";
  // Cancel is pressed while the catch-up decode after picture 1 waits.
  int pumpsInPicture1 = 0;
  Host.OnPump = [&](int picture) {
    if (picture == 1 && ++pumpsInPicture1 == 3) TConversionRun::Cancel(Flags);
  };
  const TRunReport report = Run();
  EXPECT_EQ(report.Outcome, roCancelled);
  EXPECT_TRUE(FilesIn(Results()).empty());
  EXPECT_EQ(Host.FinishQuestions, 0);
  EXPECT_TRUE(Host.Tips.empty());
  EXPECT_FALSE(Flags.Converting);
}

TEST_F(RunOutcome, CancelKeepsTheStillsWrittenSoFar) {
  LoadStills();
  // Pressed while picture 2 shows its progress: that picture is still finished,
  // the loop stops before the next one.
  Host.OnPump = [&](int picture) {
    if (picture == 2) TConversionRun::Cancel(Flags);
  };
  const TRunReport report = Run();
  EXPECT_EQ(report.Outcome, roCancelled);
  const std::string base = ResultBaseName(Settings.InputFile);
  EXPECT_EQ(FilesIn(Results()), (std::set<std::string>{base + "0.bmp", base + "1.bmp", base + "2.bmp"}));
  EXPECT_EQ(Host.FinishQuestions, 0);
}

// A picture that cannot be written is left out and the run goes on.
TEST_F(RunOutcome, APictureThatFailsIsSkipped) {
  LoadStills();
  fs::create_directories(fs::path(ResultFileName(Settings, 1, 4)));  // a folder where picture 1 goes
  Host.Answers = {kReplace};
  const TRunReport report = Run();
  EXPECT_EQ(report.Outcome, roFinished);
  EXPECT_EQ(report.Written, 3);
  EXPECT_EQ(report.Failed, 1);
  EXPECT_TRUE(fs::is_regular_file(ResultFileName(Settings, 3, 4)));
  EXPECT_TRUE(fs::is_directory(ResultFileName(Settings, 1, 4)));
}

// Pictures that cannot be written (here a folder holds their names) do not pass
// for a finished task: the end of the run says how many are missing and the
// system's reason for the first, before the finish question (asked only when
// something was written).
TEST_F(RunOutcome, PicturesThatCouldNotBeWrittenAreCountedWithTheFirstReason) {
  const struct {
    const char* What;
    std::vector<int> Blocked;
    int Written;
  } cases[] = {
      {"one of four", {2}, 3},
      {"all four", {0, 1, 2, 3}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    LoadStills();
    fs::remove_all(Results());
    for (int j : c.Blocked) fs::create_directories(fs::path(ResultFileName(Settings, j, 4)));
    Host.Messages.clear();
    Host.FinishQuestions = 0;
    Host.Answers = {kReplaceAll};
    const TRunReport report = Run();
    EXPECT_EQ(report.Outcome, roFinished);
    EXPECT_EQ(report.Written, c.Written);
    EXPECT_EQ(report.Failed, static_cast<int>(c.Blocked.size()));
    const std::string first = ResultFileName(Settings, c.Blocked.front(), 4);
    EXPECT_EQ(Host.Messages, std::vector<std::string>{std::to_string(c.Blocked.size()) +
                                                      " of 4 pictures could not be written.\rThe first failed: "
                                                      "Cannot write file " +
                                                      first + ": Is a directory"});
    EXPECT_EQ(Host.FinishQuestions, c.Written > 0 ? 1 : 0);
  }
}

TEST_F(RunOutcome, ProgressAndFinishOpenTheLastFile) {
  LoadStills();
  Host.FinishAnswer = true;
  State.TimelinePos = State.VideoDuration / 2;  // where the player stood
  Run();
  EXPECT_EQ(Host.Percents, (std::vector<std::string>{"25 %", "50 %", "75 %", "100 %"}));
  EXPECT_EQ(Host.Opened, std::vector<std::string>{"file " + ResultFileName(Settings, 3, 4)});
  EXPECT_DOUBLE_EQ(Host.Fraction, 0.5);  // the bar is back where the player stood
  EXPECT_FALSE(Host.Locked);
}

// The still is the picture at the output size with the effect.
TEST_F(RunOutcome, StillsAreResizedAndGetTheEffect) {
  Load(RunClip(1));
  Settings.OutputFormat = ofBmp;
  Settings.Effect = "Invert";
  ASSERT_EQ(Run().Written, 1);
  std::vector<uint8_t> negative = DecodeAll(Settings.InputFile)[0].Bits;
  for (uint8_t& byte : negative) byte = static_cast<uint8_t>(255 - byte);
  EXPECT_EQ(BmpPixels(ResultFileName(Settings, 0, 1)), negative);

  Settings.SizeMode = smUserDefined;
  Settings.OutputWidth = "20";
  Settings.OutputHeight = "10";
  Host.Answers = {kReplace};
  ASSERT_EQ(Run().Written, 1);
  const std::string bytes = ReadBytes(ResultFileName(Settings, 0, 1));
  int32_t width = 0, height = 0;
  std::memcpy(&width, bytes.data() + 18, 4);
  std::memcpy(&height, bytes.data() + 22, 4);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(std::abs(height), 10);
}

TEST_F(RunOutcome, EveryStillFormatWritesNumberedFiles) {
  Load(RunClip(1));
  Settings.ImagesPerSecond = "2";
  const std::pair<int, const char*> formats[] = {{ofJpeg, "jpg"}, {ofBmp, "bmp"}, {ofStillGif, "gif"}, {ofTga, "tga"},
                                                 {ofTiff, "tif"}, {ofPcx, "pcx"}, {ofPng, "png"},      {ofIco, "ico"}};
  const std::string base = ResultBaseName(Settings.InputFile);
  for (const auto& [format, extension] : formats) {
    Settings.OutputFormat = format;
    fs::remove_all(Results());
    const TRunReport report = Run();
    EXPECT_EQ(report.Written, 2) << extension << " " << report.LastError;
    EXPECT_EQ(FilesIn(Results()), (std::set<std::string>{base + "0." + extension, base + "1." + extension}));
    for (int j = 0; j < 2; ++j) EXPECT_GT(fs::file_size(ResultFileName(Settings, j, 2)), 0u) << extension;
  }
}

TEST_F(RunOutcome, EncoderRouteNamesTheGifAfterTheWholeFile) {
  Load(RunClip(1));
  ASSERT_TRUE(Encoder.LoadAVLib(""));
  Settings.OutputFormat = ofAnimatedGif;
  Settings.GifQuality = gqWindows256;
  Settings.ImagesPerSecond = "5";
  const fs::path gif = Results() / (fs::path(Settings.InputFile).filename().string() + ".gif");

  TRunReport report = Run();
  EXPECT_EQ(report.Outcome, roFinished);
  EXPECT_EQ(Host.Written, std::vector<std::string>{gif.string()});
  EXPECT_EQ(ReadBytes(gif).substr(0, 3), "GIF");
  EXPECT_EQ(Host.FinishQuestions, 1);
}

// "Windows 256 Colors" meets an existing GIF as the other qualities do: the
// overwrite prompt, and its answers decide.
TEST_F(RunOutcome, EncoderRouteAsksBeforeReplacingAnExistingGif) {
  const struct {
    const char* What;
    TOverwriteAnswer Answer;
    TRunOutcome Outcome;
    bool Replaced;
  } cases[] = {
      {"Replace", kReplace, roFinished, true},
      {"Replace all", kReplaceAll, roFinished, true},
      {"Skip", kSkip, roFinished, false},
      {"Cancel", kCancel, roDeclined, false},
  };
  Load(RunClip(1));
  ASSERT_TRUE(Encoder.LoadAVLib(""));
  Settings.OutputFormat = ofAnimatedGif;
  Settings.GifQuality = gqWindows256;
  Settings.ImagesPerSecond = "5";
  const fs::path gif = Results() / (fs::path(Settings.InputFile).filename().string() + ".gif");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fs::create_directories(Results());
    std::ofstream(gif) << "old";
    Host.Prompts.clear();
    Host.Messages.clear();
    Host.FinishQuestions = 0;
    Host.Answers = {c.Answer};
    const TRunReport report = Run();
    EXPECT_EQ(report.Outcome, c.Outcome);
    EXPECT_EQ(Host.Prompts, std::vector<std::string>{gif.filename().string() + "\r" + kOverwriteQuestion});
    EXPECT_TRUE(Host.Messages.empty()) << Host.Messages[0];
    EXPECT_EQ(report.Written, c.Replaced ? 1 : 0);
    EXPECT_EQ(report.Declined, c.Replaced ? 0 : 1);
    EXPECT_EQ(ReadBytes(gif).substr(0, 3), c.Replaced ? "GIF" : "old");
    EXPECT_EQ(Host.FinishQuestions, c.Replaced ? 1 : 0);
    EXPECT_EQ(FilesIn(Results()), std::set<std::string>{gif.filename().string()});  // no temporary file left
  }
}

// Two runs of the same video into one folder, both starting with no result there:
// the later one (the range from 2 s to 4 s) runs to its end inside one of the
// earlier one's event pumps, after the earlier one has checked the name of a
// result for the last time and before it writes it (a still's name is checked
// once, the animated GIF's at every picture). The earlier run treats the name as
// existing at that moment: Cancel keeps the other run's files as they are,
// Replace all writes over them.
TEST_F(RunOutcome, AResultThatAppearedDuringTheRunIsReplacedOnlyAfterReplace) {
  const struct {
    const char* name;
    int format, quality;
    int picture;  // the picture during whose second pump (after the name's check) the other run ends
  } routes[] = {
      {"stills", ofBmp, gqBestQuality, 0},  // the pump after resize and effect, before the write
      {"animated GIF", ofAnimatedGif, gqNetscape216, 3},
      {"shared palette", ofAnimatedGif, gqSharedPalette, 3},
  };
  const std::string clip = RunClip(4);
  for (const auto& route : routes) {
    for (const TOverwriteAnswer answer : {kCancel, kReplaceAll}) {
      SCOPED_TRACE(std::string(route.name) + (answer.Cancelled ? ", Cancel" : ", Replace all"));
      fs::remove_all(Results());
      TFakeRunHost earlierHost(Flags);
      Load(clip);
      Settings.OutputFormat = route.format;
      Settings.GifQuality = route.quality;
      Settings.ImagesPerSecond = "2";  // 4 pictures in 2 s
      SetRange(0, 2);

      std::map<std::string, std::string> laterFiles;
      int pumps = 0;
      earlierHost.OnPump = [&](int picture) {
        if (picture != route.picture || ++pumps != 2) return;
        TFFDecoder decoder;
        TFFEncoder encoder;
        PlayerState state;
        ConversionSettings settings = Settings;
        TRunFlags flags;
        TFakeRunHost host(flags);
        ASSERT_TRUE(LoadVideo(decoder, state, settings, clip, "").Loaded());
        SetWorkRange(state, settings, 2'000'000, 4'000'000);
        const TRunReport later = TConversionRun(decoder, encoder, state, settings, host, flags).Run();
        ASSERT_EQ(later.Outcome, roFinished);
        for (const std::string& file : host.Written) laterFiles[file] = ReadBytes(file);
      };
      earlierHost.Answers = {answer};
      const TRunReport report = TConversionRun(Decoder, Encoder, State, Settings, earlierHost, Flags).Run();

      ASSERT_FALSE(laterFiles.empty());
      const std::string first = ResultFileName(Settings, 0, 4);  // the GIF's one name, or the first still
      EXPECT_EQ(earlierHost.Prompts,
                std::vector<std::string>{fs::path(first).filename().string() + "\r" + kOverwriteQuestion});
      std::map<std::string, std::string> files;
      for (const auto& [file, bytes] : laterFiles) files[file] = ReadBytes(file);
      if (answer.Cancelled) {
        EXPECT_EQ(report.Outcome, roDeclined);
        EXPECT_EQ(report.Written, 0);
        EXPECT_EQ(report.KeptArrival, first);
        EXPECT_TRUE(earlierHost.Written.empty());
        EXPECT_EQ(files, laterFiles);  // untouched
      } else {
        EXPECT_EQ(report.Outcome, roFinished);
        EXPECT_EQ(report.Written, 4);
        EXPECT_TRUE(report.KeptArrival.empty());
        for (const auto& [file, bytes] : laterFiles) EXPECT_NE(files[file], bytes) << file;
      }
      EXPECT_EQ(FilesIn(Results()).size(), laterFiles.size());  // no temporary file left
    }
  }
}

TEST(OverwriteQuestion, LongNamesAreCutTo40CharactersWithTheFullNameAsHint) {
  const std::string forty(40, 'a');
  TOverwriteQuestion q = OverwriteQuestion("/x/" + forty, kPromptFourAnswers);
  EXPECT_EQ(q.Text, forty + "\ralready exist,overwrite currently file?");
  EXPECT_TRUE(q.Hint.empty());

  q = OverwriteQuestion("/x/" + forty + "b.png", kPromptReplaceCancel);
  EXPECT_EQ(q.Text, forty + "...\ralready exist,overwrite currently file?");
  EXPECT_EQ(q.Hint, forty + "b.png");
  EXPECT_EQ(q.PromptMode, kPromptReplaceCancel);

  // Characters, not bytes: a cut never splits one.
  std::string accented;
  for (int i = 0; i < 41; ++i) accented += "\xC3\xA9";  // é
  q = OverwriteQuestion("/x/" + accented, kPromptFourAnswers);
  EXPECT_EQ(q.Text, accented.substr(0, 80) + "...\ralready exist,overwrite currently file?");
}

}  // namespace
}  // namespace cw::test
