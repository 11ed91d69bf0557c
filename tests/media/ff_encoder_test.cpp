/*
 * Checks the option parser and TFFEncoder. An encoder is used in a fixed order: LoadAVLib, then
 * AddTask and SetOutput (each returns a task index or a negative number with LastErrMsg set), then
 * Start. After Start, the host calls DispatchEvents to receive OnProgress and OnTerminate, and a
 * termination with TaskIndex -1 marks the end of all tasks. OnVideoInputHook is called for outputs
 * made with VideoInputHook set. Each test writes into its own TOutputFolder so it can count the
 * files left behind.
 */
#include <unistd.h>

#include <gtest/gtest.h>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "media/ff_encoder.h"
#include "media/ff_option_parser.h"
#include "support/clip_fixtures.h"
#include "support/gif_playback.h"

using namespace cw;
namespace fs = std::filesystem;

namespace {

// A fresh, empty folder for one test's outputs, removed at the end.
struct TOutputFolder {
  fs::path Path;
  explicit TOutputFolder(const std::string& name)
      : Path(test::FixtureFolder() / ("encoder_" + name + "_" + std::to_string(getpid()))) {
    // Clearing first means leftovers from a run that never reached the destructor cannot be
    // counted by FilesIn.
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TOutputFolder() { fs::remove_all(Path); }
  // These two operators let a folder be used wherever a path is expected.
  fs::path operator/(const std::string& name) const { return Path / name; }
  operator const fs::path&() const { return Path; }
};

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  // Only file names one level deep are listed, in the order directory_iterator gives, which is
  // unspecified.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

struct TEncoderRun {
  std::vector<TTerminateInfo> Terminations;
  std::vector<TProgressInfo> Progress;
};

// Runs the encoder until every task has ended, delivering its events here.
TEncoderRun RunToEnd(TFFEncoder& encoder) {
  TEncoderRun run;
  // Events are queued until DispatchEvents is called, so both handlers run on this thread inside
  // the loop below.
  encoder.OnProgress = [&](const TProgressInfo& info) { run.Progress.push_back(info); };
  encoder.OnTerminate = [&](const TTerminateInfo& info) { run.Terminations.push_back(info); };
  EXPECT_TRUE(encoder.Start(1)) << encoder.LastErrMsg();
  while (run.Terminations.empty() || run.Terminations.back().TaskIndex >= 0) encoder.DispatchEvents(50);
  return run;
}

TFFEncoder& LoadedEncoder(TFFEncoder& encoder) {
  EXPECT_TRUE(encoder.LoadAVLib("LibAV"));
  return encoder;
}

TInputOptions Input(const std::string& options) {
  TInputOptions input;
  // The defaults are set before the option text is replaced, so the other fields keep their
  // initial values.
  InitInputOptions(input);
  input.Options = options;
  return input;
}

TOutputOptions Output(const std::string& options, bool hook = false) {
  TOutputOptions output;
  InitOutputOptions(output);
  output.Options = options;
  // Turning this on makes the encoder call OnVideoInputHook for each input picture of this output.
  output.VideoInputHook = hook;
  return output;
}

}  // namespace

TEST(EncoderOptions, ReadsTheKnownOptions) {
  TInputSettings input;
  std::string error;
  ASSERT_TRUE(ParseInputOptions(" -ss 12.5", input, error)) << error;
  EXPECT_EQ(input.StartSeconds, 12.5);
  TInputSettings none;
  ASSERT_TRUE(ParseInputOptions("", none, error));
  // An empty option text leaves StartSeconds unset, which is different from a start at 0.
  EXPECT_FALSE(none.StartSeconds);

  TOutputSettings output;
  ASSERT_TRUE(ParseOutputOptions(" -r 5 -t 10 -s 320x240", output, error)) << error;
  EXPECT_EQ(output.FrameRate, 5.0);
  EXPECT_EQ(output.DurationSeconds, 10.0);
  EXPECT_EQ(output.Width, 320);
  EXPECT_EQ(output.Height, 240);

  const struct {
    const char* text;
    double seconds;
  } times[] = {{"0", 0}, {"12.5", 12.5}, {".5", 0.5}, {"01:02.5", 62.5}, {"1:00:01", 3601}};
  for (const auto& c : times) EXPECT_EQ(ParseOptionSeconds(c.text), c.seconds) << c.text;
  const struct {
    const char* text;
    double rate;
  } rates[] = {{"5", 5}, {"12.5", 12.5}, {"30000/1001", 30000.0 / 1001}};
  for (const auto& c : rates) EXPECT_EQ(ParseOptionRate(c.text), c.rate) << c.text;
}

TEST(EncoderOptions, RejectsWhatItDoesNotKnowWithAMessage) {
  const struct {
    const char* text;
    const char* message;
  } outputs[] = {
      {"-vcodec gif", "unknown output option \"-vcodec\""},
      {"-r", "missing value for option \"-r\""},
      {"-r 0", "invalid value \"0\" for option \"-r\""},
      {"-r 12,5", "invalid value \"12,5\" for option \"-r\""},
      {"-t 0", "invalid value \"0\" for option \"-t\""},
      {"-t -5", "invalid value \"-5\" for option \"-t\""},
      {"-s 320", "invalid value \"320\" for option \"-s\""},
      {"-s 0x240", "invalid value \"0x240\" for option \"-s\""},
      {"-s 70000x10", "invalid value \"70000x10\" for option \"-s\""},
      {"5 -r", "option expected instead of \"5\""},
      {"-ss 3", "unknown output option \"-ss\""},
  };
  for (const auto& c : outputs) {
    TOutputSettings settings;
    std::string error;
    EXPECT_FALSE(ParseOutputOptions(c.text, settings, error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
  // Seconds above 59 in a clock time, text that is not a time, an output-only option and a missing
  // value are each refused on the input side.
  const char* inputs[] = {"-ss 1:75", "-ss abc", "-r 5", "-ss"};
  for (const char* text : inputs) {
    TInputSettings settings;
    std::string error;
    EXPECT_FALSE(ParseInputOptions(text, settings, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(FFEncoder, SetUpFailuresAreNegativeWithAMessage) {
  TFFEncoder encoder;
  LoadedEncoder(encoder);
  const std::string clip = test::TestPatternClip("25", 1, "mp4");
  const TOutputFolder folder("setup");

  EXPECT_LT(encoder.AddTask((folder / "missing.mp4").string(), Input("")), 0);
  // The message must name the missing input so the user can tell which task failed.
  EXPECT_NE(encoder.LastErrMsg().find("missing.mp4"), std::string::npos) << encoder.LastErrMsg();
  EXPECT_LT(encoder.AddTask(clip, Input(" -t 3")), 0);
  EXPECT_EQ(encoder.LastErrMsg(), "unknown input option \"-t\"");

  const int task = encoder.AddTask(clip, Input(""));
  ASSERT_GE(task, 0) << encoder.LastErrMsg();
  const std::string existing = (folder / "clip.mp4.gif").string();
  // A file already at the output path must make SetOutput fail, and the check at the end confirms
  // its content was not overwritten.
  std::ofstream(existing) << "older result";
  EXPECT_LT(encoder.SetOutput(task, existing, Output(" -r 5")), 0);
  EXPECT_EQ(encoder.LastErrMsg(), "Output file \"" + existing + "\" already exists");
  EXPECT_LT(encoder.SetOutput(task, (folder / "a.gif").string(), Output(" -q 3")), 0);
  EXPECT_EQ(encoder.LastErrMsg(), "unknown output option \"-q\"");
  // The same options that would otherwise be accepted are refused with an .mp4 name, a folder that
  // does not exist, and a task index that was never added.
  EXPECT_LT(encoder.SetOutput(task, (folder / "a.mp4").string(), Output(" -r 5")), 0);
  EXPECT_LT(encoder.SetOutput(task, (folder / "no_folder" / "a.gif").string(), Output(" -r 5")), 0);
  EXPECT_LT(encoder.SetOutput(task + 1, (folder / "a.gif").string(), Output(" -r 5")), 0);
  // The only task has no accepted output, so Start has nothing to run.
  EXPECT_FALSE(encoder.Start(1));  // the task has no output yet
  std::ifstream kept(existing);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "older result");
}

TEST(FFEncoder, HookSeesEveryInputPictureOfTheRangeAndMayReturnAPaletteBitmap) {
  TFFEncoder encoder;
  LoadedEncoder(encoder);
  const std::string clip = test::TestPatternClip("25", 2, "mp4");
  const TOutputFolder folder("hook");
  const std::string result = (folder / "out.gif").string();
  ASSERT_EQ(encoder.AddTask(clip, Input(" -ss 0.5")), 0) << encoder.LastErrMsg();
  // The output is resampled to 5 pictures per second for 1 s at 32x24, with the hook enabled.
  ASSERT_EQ(encoder.SetOutput(0, result, Output(" -r 5 -t 1 -s 32x24", true)), 0) << encoder.LastErrMsg();

  std::vector<int64_t> numbers, stamps;
  // The counter detects a second hook call starting before the first returns.
  std::atomic<int> inside{0};
  bool overlapped = false, wrongPicture = false;
  encoder.OnVideoInputHook = [&](THookInfo& info) {
    overlapped |= inside.fetch_add(1) != 0;
    // The hook must receive the source picture, 64x48 at 32 bits, not one scaled to the 32x24
    // output size.
    wrongPicture |= info.TaskIndex != 0 || info.Bitmap->Width() != 64 || info.Bitmap->Height() != 48 ||
                    info.Bitmap->BitsPerPixel() != 32;
    numbers.push_back(info.FrameNumber);
    stamps.push_back(info.PTS);
    // Hand back an 8-bit picture of one grey: the encoder must expand it.
    TBitmap grey(info.Bitmap->Width(), info.Bitmap->Height(), 8);
    grey.Palette().assign(256, MakeRGBQuad(128, 128, 128));
    *info.Bitmap = grey;
    inside.fetch_sub(1);
  };
  const TEncoderRun run = RunToEnd(encoder);
  // Exactly two terminations are expected: one for task 0 and then the closing one with TaskIndex
  // -1.
  ASSERT_EQ(run.Terminations.size(), 2u);
  EXPECT_TRUE(run.Terminations[0].Finished) << run.Terminations[0].ExceptionMsg;
  EXPECT_EQ(run.Terminations[1].TaskIndex, -1);

  EXPECT_FALSE(overlapped);
  EXPECT_FALSE(wrongPicture);
  // Pictures every 40 ms from 0: the one at 0.48 s is still on screen at the seek
  // point and comes first, at 0; then 0.52 s .. 1.48 s.
  ASSERT_EQ(numbers.size(), 26u) << testing::PrintToString(stamps);
  for (size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(numbers[i], static_cast<int64_t>(i));
    // Stamps count from the seek point at 0.5 s: the picture at 0.52 s gives 1*40000 - 20000 =
    // 20000, and the last, at 1.48 s, is index 25, which is 980000.
    EXPECT_NEAR(stamps[i], i == 0 ? 0 : static_cast<int64_t>(i) * 40000 - 20000, 1000) << i;
  }
  EXPECT_TRUE(fs::exists(result));
  EXPECT_EQ(FilesIn(folder).size(), 1u);  // no temporary file left
}

TEST(FFEncoder, StopWithWaitEndsTheTaskAndLeavesNoFile) {
  TFFEncoder encoder;
  LoadedEncoder(encoder);
  // 4 s at 25 per second is 100 input pictures, so fewer than 100 hook calls at Stop shows that
  // the stop came before the end.
  const std::string clip = test::TestPatternClip("25", 4, "mp4", "320x240");
  const TOutputFolder folder("stop");
  const std::string result = (folder / "out.gif").string();
  ASSERT_EQ(encoder.AddTask(clip, Input("")), 0);
  ASSERT_EQ(encoder.SetOutput(0, result, Output(" -r 25", true)), 0) << encoder.LastErrMsg();
  std::atomic<int> calls{0};
  encoder.OnVideoInputHook = [&](THookInfo&) { ++calls; };
  std::vector<TTerminateInfo> ends;
  encoder.OnTerminate = [&](const TTerminateInfo& info) { ends.push_back(info); };
  ASSERT_TRUE(encoder.Start(1));
  while (calls < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // With true, Stop returns only after the work has halted, so Running is already false on the
  // next line.
  encoder.Stop(true);
  EXPECT_FALSE(encoder.Running());
  const int callsAtStop = calls;
  EXPECT_LT(callsAtStop, 100);
  EXPECT_TRUE(ends.empty());  // events wait for the host's dispatch
  encoder.DispatchEvents();
  ASSERT_EQ(ends.size(), 2u);
  // A task ended by Stop reports neither completion nor an exception.
  EXPECT_FALSE(ends[0].Finished);
  EXPECT_FALSE(ends[0].Exception);
  EXPECT_EQ(ends[1].TaskIndex, -1);
  EXPECT_TRUE(FilesIn(folder).empty());
  EXPECT_EQ(calls, callsAtStop);
}

TEST(FFEncoder, ReportsProgressAndAFailedTask) {
  TFFEncoder encoder;
  LoadedEncoder(encoder);
  encoder.ProgressInterval = 0;  // every picture
  const std::string clip = test::TestPatternClip("25", 1, "mp4");
  const TOutputFolder folder("progress");
  ASSERT_EQ(encoder.AddTask(clip, Input("")), 0);
  ASSERT_EQ(encoder.SetOutput(0, (folder / "a.gif").string(), Output(" -r 10 -t 0.8")), 0);
  // The second task starts past the clip's end: it has nothing to write.
  ASSERT_EQ(encoder.AddTask(clip, Input(" -ss 5")), 1);
  ASSERT_EQ(encoder.SetOutput(1, (folder / "b.gif").string(), Output(" -r 10")), 1);
  const TEncoderRun run = RunToEnd(encoder);

  ASSERT_FALSE(run.Progress.empty());
  int64_t last = 0;
  for (const TProgressInfo& info : run.Progress) {
    if (info.TaskIndex != 0) continue;
    // The total is the -t 0.8 limit expressed in microseconds.
    EXPECT_EQ(info.TotalDuration, 800000);
    EXPECT_GE(info.CurrentDuration, last);
    EXPECT_LE(info.CurrentDuration, info.TotalDuration);
    last = info.CurrentDuration;
  }
  // The last report must reach at least 0.7 s of the 0.8 s, so progress is not reported only at
  // the start.
  EXPECT_GE(last, 700000);
  // Three terminations are expected: task 0, the failed task 1, and the closing one with TaskIndex
  // -1.
  ASSERT_EQ(run.Terminations.size(), 3u);
  EXPECT_TRUE(run.Terminations[0].Finished);
  EXPECT_FALSE(run.Terminations[1].Finished);
  EXPECT_TRUE(run.Terminations[1].Exception);
  EXPECT_EQ(run.Terminations[1].ExceptionMsg, "no picture in the chosen range");
  // The failed task leaves no partial b.gif behind.
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"a.gif"});
}

// Sizes the scaler refuses (65535 pictures wide to one pixel) fail the task with
// the reason, and leave no file.
TEST(FFEncoder, UnscalableSizeFailsTheTaskWithTheReason) {
  TFFEncoder encoder;
  LoadedEncoder(encoder);
  // ffv1 is lossless, so the clip keeps its exact 65534x2 size for the scaler to refuse.
  const std::string clip = test::MakeClip("-f lavfi -i color=c=red:s=65534x2:r=5:d=0.4 -c:v ffv1", "mkv");
  const TOutputFolder folder("unscalable");
  ASSERT_EQ(encoder.AddTask(clip, Input("")), 0) << encoder.LastErrMsg();
  ASSERT_EQ(encoder.SetOutput(0, (folder / "a.gif").string(), Output(" -s 1x1")), 0) << encoder.LastErrMsg();
  const TEncoderRun run = RunToEnd(encoder);
  ASSERT_EQ(run.Terminations.size(), 2u);
  EXPECT_TRUE(run.Terminations[0].Exception);
  EXPECT_EQ(run.Terminations[0].ExceptionMsg, "cannot scale 65534x2 pictures to 1x1");
  EXPECT_TRUE(FilesIn(folder).empty());
}

// A jump in the time stamps longer than ten seconds is closed up, so the task ends
// with the stream's last picture at once instead of filling hours with copies of
// one picture; a shorter pause is kept as the time it lasts.
TEST(FFEncoder, LongJumpInTimeStampsIsClosedUpShortPauseIsKept) {
  const struct {
    int JumpSeconds;
    int ShownHundredths;  // the GIF's whole playing time
  } cases[] = {{36000, 200}, {5, 700}};
  for (const auto& c : cases) {
    // 2 s of pictures with the jump after the first second.
    const std::string clip =
        test::MakeClip("-f lavfi -i testsrc2=size=64x48:rate=25:duration=2 -vf \"setpts='if(lt(N,25),N/25," +
                           std::to_string(c.JumpSeconds) + "+N/25)/TB'\" -vsync passthrough -c:v ffv1",
                       "mkv");
    TFFEncoder encoder;
    LoadedEncoder(encoder);
    const TOutputFolder folder("jump" + std::to_string(c.JumpSeconds));
    const std::string result = (folder / "out.gif").string();
    ASSERT_EQ(encoder.AddTask(clip, Input("")), 0) << encoder.LastErrMsg();
    ASSERT_EQ(encoder.SetOutput(0, result, Output(" -r 5")), 0) << encoder.LastErrMsg();
    const TEncoderRun run = RunToEnd(encoder);
    ASSERT_TRUE(run.Terminations.front().Finished) << run.Terminations.front().ExceptionMsg;
    const test::TPlayedGif gif = test::PlayGif(result);
    ASSERT_TRUE(gif.Ok) << gif.Error;
    int shown = 0;
    // GIF frame delays are in hundredths of a second, so their sum is the whole playing time.
    for (const test::TPlayedFrame& frame : gif.Frames) shown += frame.Delay;
    EXPECT_EQ(shown, c.ShownHundredths) << c.JumpSeconds;
  }
}
