// clipweaver-cli convert and capture as a user runs them: files, what is printed
// where, and the exit codes.
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "support/clip_fixtures.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = FixtureFolder() / ("cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                "_" + std::to_string(getpid()));
    fs::remove_all(Folder);
    Clip = TestPatternClip("25", 2, "mp4");
    Base = fs::path(Clip).stem().string();
  }
  void TearDown() override { fs::remove_all(Folder); }
  fs::path Results() const { return Folder / "OutputPics"; }

  fs::path Folder;
  std::string Clip, Base;
};

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(Cli, ConvertPrintsEachWrittenFileOnStdout) {
  const TCliRun run = RunCli({"convert", Clip, "-o", Folder.string(), "--format", "png", "--ips", "2.5", "--start",
                              "0.4", "--end", "00:00:01.6", "--size", "32x24", "--effect", "Black/White"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  std::vector<std::string> expected;
  for (int j = 0; j < 3; ++j) expected.push_back((Results() / (Base + std::to_string(j) + ".png")).string());
  EXPECT_EQ(Lines(run.Out), expected);
  for (const std::string& file : expected) EXPECT_TRUE(fs::exists(file));
  EXPECT_NE(run.Err.find("Output folder: " + Results().string()), std::string::npos) << run.Err;
}

TEST_F(Cli, ConvertToAnimatedGifInTheDocumentsFolderByDefault) {
  fs::create_directories(Folder);
  const TCliRun run = RunCli({"convert", Clip, "--ips", "4", "--gif-quality", "2", "--delay", "0.2", "-q"},
                             {{{"XDG_DOCUMENTS_DIR", Folder.string()}}});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const fs::path gif = Results() / (Base + ".gif");
  EXPECT_EQ(Lines(run.Out), std::vector<std::string>{gif.string()});
  EXPECT_EQ(ReadBytes(gif).substr(0, 6), "GIF89a");
  EXPECT_TRUE(run.Err.empty()) << run.Err;  // quiet
}

TEST_F(Cli, UsageErrorsExitWith2) {
  const std::vector<std::vector<std::string>> cases = {
      {"convert"},
      {"convert", Clip, "--bogus"},
      {"convert", Clip, "--size", "64"},
      {"convert", Clip, "--effect", "Sepia"},
      {"convert", Clip, "--gif-quality", "8"},
      {"convert", Clip, "--ips", "0"},
      {"convert", Clip, "--ips", "-5"},
      {"convert", Clip, "--start", "1:75"},
      {"convert", Clip, "--start", "1.5", "--end", "1"},
      {"convert", Clip, "--format", "webp"},
      {"capture", Clip, "--at", "1"},
      {"convert", Clip, "-o", ""},  // an unset variable: not the documents folder
      {"nonsense"},
  };
  for (const auto& arguments : cases) {
    const TCliRun run = RunCli(arguments);
    EXPECT_EQ(run.ExitCode, 2) << arguments.back() << "\n" << run.Err;
    EXPECT_TRUE(run.Out.empty());
    EXPECT_FALSE(run.Err.empty());
  }
  EXPECT_FALSE(fs::exists(Folder));
}

// A video whose name starts with "-" is named after "--", which ends the options.
TEST_F(Cli, DoubleDashEndsTheOptions) {
  fs::create_directories(Folder);
  const fs::path dashed = Folder / "-dashed.mp4";
  fs::copy_file(Clip, dashed);
  const TCliRun bare = RunCli({"convert", "-o", Folder.string(), "-dashed.mp4", "-q"});
  EXPECT_EQ(bare.ExitCode, 2);
  const std::string cwd = fs::current_path().string();
  fs::current_path(Folder);
  const TCliRun convert =
      RunCli({"convert", "-o", Folder.string(), "--format", "png", "--ips", "1", "-q", "--", "-dashed.mp4"});
  const TCliRun probe = RunCli({"probe", "--", "-dashed.mp4"});
  fs::current_path(cwd);
  EXPECT_EQ(convert.ExitCode, 0) << convert.Err;
  EXPECT_EQ(Lines(convert.Out).size(), 2u) << convert.Out;
  EXPECT_EQ(probe.ExitCode, 0) << probe.Err;
  EXPECT_NE(probe.Out.find("VideoWidth:"), std::string::npos);
}

TEST_F(Cli, AFileThatIsNoVideoExitsWith1) {
  const TCliRun run = RunCli({"convert", MakeFile("not_a_video.mp4", "text"), "-o", Folder.string()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Fail to recognize the video format!"), std::string::npos) << run.Err;
}

// A missing or unreadable video is named with its path, for what it is: not a
// format the program fails to recognise.
TEST_F(Cli, AMissingOrUnreadableVideoSaysSoWithItsPath) {
  fs::create_directories(Folder);
  const fs::path locked = Folder / "locked.mp4";
  fs::copy_file(Clip, locked);
  fs::permissions(locked, fs::perms::none);
  const bool unreadable = !std::ifstream(locked).is_open();  // the superuser reads it all the same
  const std::string lockedPath = locked.string();
  const struct {
    std::string Video, Message;
    bool Applies;
  } cases[] = {
      {(Folder / "missing.mp4").string(), "The file \"" + (Folder / "missing.mp4").string() + "\" does not exist.\n",
       true},
      {"missing.mp4", "The file \"missing.mp4\" does not exist.\n", true},
      {lockedPath, "\"" + lockedPath + "\" cannot be read: Permission denied.\n", unreadable},
  };
  for (const auto& c : cases) {
    if (!c.Applies) continue;
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"convert", c.Video, "-o", Folder.string()}, {"probe", c.Video}}) {
      const TCliRun run = RunCli(command);
      EXPECT_EQ(run.ExitCode, 1) << command[0] << " " << c.Video;
      EXPECT_EQ(run.Err, c.Message) << command[0];
    }
  }
  EXPECT_FALSE(fs::exists(Results()));
}

// Without a terminal nobody can be asked: existing files stop the run unless
// --overwrite says otherwise, on every route to an animated GIF (quality 1 hands
// the GIF to FFmpeg's muxer, which names it after the whole file name).
TEST_F(Cli, ExistingFilesFollowTheOverwritePolicy) {
  const struct {
    const char* Quality;
    std::string Name;
  } routes[] = {{"6", Base + ".gif"}, {"1", fs::path(Clip).filename().string() + ".gif"}};
  for (const auto& route : routes) {
    SCOPED_TRACE(std::string("quality ") + route.Quality);
    fs::create_directories(Results());
    const fs::path gif = Results() / route.Name;
    std::ofstream(gif) << "old";
    const std::vector<std::string> convert = {"convert",       Clip,         "-o", Folder.string(), "--ips", "2",
                                              "--gif-quality", route.Quality};
    const auto with = [&](const std::string& policy) {
      std::vector<std::string> arguments = convert;
      if (!policy.empty()) arguments.insert(arguments.end(), {"--overwrite", policy});
      return RunCli(arguments);
    };

    TCliRun run = with("");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(ReadBytes(gif), "old");
    run = with("skip");  // nothing asked for was written: a refusal, said on stderr
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Out.empty());
    EXPECT_NE(run.Err.find("not overwritten"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadBytes(gif), "old");
    run = with("all");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Lines(run.Out), std::vector<std::string>{gif.string()});
    EXPECT_EQ(ReadBytes(gif).substr(0, 6), "GIF89a");
    fs::remove_all(Folder);
  }
}

// Ctrl-C and SIGTERM cancel like the Cancel button: the stills written stay, no
// temporary file is left, and the exit code is 128 + the signal.
TEST_F(Cli, SignalsCancelAndKeepTheStillsWritten) {
  for (const auto& [signal, code] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    fs::remove_all(Folder);
    const TCliRun run = RunCli({"convert", Clip, "-o", Folder.string(), "--format", "bmp", "--ips", "25", "--size",
                                "1600x1200", "--filter", "smooth"},
                               {{}, 1, signal});
    EXPECT_EQ(run.ExitCode, code) << run.Err;
    EXPECT_EQ(run.Err.find("Output folder:"), std::string::npos) << run.Err;
    const size_t written = Lines(run.Out).size();
    EXPECT_GE(written, 1u);
    EXPECT_LT(written, 50u);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(Results())) {
      files += entry.is_regular_file();
      EXPECT_EQ(entry.path().extension(), ".bmp") << entry.path();
    }
    EXPECT_EQ(files, written);
  }
}

// The encoder route answers Ctrl-C and SIGTERM at once also while one picture
// gives hundreds of output pictures: four pictures 9 s apart at 100 a second run
// for minutes.
TEST_F(Cli, SignalsStopTheEncoderRouteAtOnce) {
  const std::string slow = MakeClip(
      "-f lavfi -t 4 -i testsrc2=size=640x480:rate=1 -vf setpts=N*9/TB "
      "-vsync passthrough -c:v ffv1",
      "mkv");
  for (const auto& [signal, code] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    fs::remove_all(Folder);
    TCliOptions options;
    options.Signal = signal;
    options.InterruptAfter = std::chrono::milliseconds(2500);
    const TCliRun run =
        RunCli({"convert", slow, "-o", Folder.string(), "--gif-quality", "1", "--ips", "100", "-q"}, options);
    EXPECT_EQ(run.ExitCode, code) << run.Err;
    EXPECT_GE(run.SecondsAfterSignal, 0);
    EXPECT_LT(run.SecondsAfterSignal, 3.0);
    for (const auto& entry : fs::directory_iterator(Results())) ADD_FAILURE() << "left " << entry.path();
  }
}

TEST_F(Cli, CaptureWritesThePictureAtTheTime) {
  fs::create_directories(Folder);
  const fs::path file = Folder / "shot.png";
  TCliRun run = RunCli({"capture", Clip, "--at", "1.5", "-o", file.string(), "--size", "40x30"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(Lines(run.Out), std::vector<std::string>{file.string()});
  EXPECT_EQ(ReadBytes(file).substr(1, 3), "PNG");

  run = RunCli({"capture", Clip, "--at", "1", "-o", file.string()});  // exists: not replaced without a terminal
  EXPECT_EQ(run.ExitCode, 1);
  run = RunCli({"capture", Clip, "--at", "1", "-o", (Folder / "shot.xyz").string()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_FALSE(fs::exists(Folder / "shot.xyz"));
}

// A time past the end is refused by name instead of saving the last picture.
TEST_F(Cli, CaptureRefusesATimePastTheEnd) {
  fs::create_directories(Folder);
  for (const char* at : {"100", "2", "00:00:02.5"}) {  // the clip is 2 s long
    const TCliRun run = RunCli({"capture", Clip, "--at", at, "-o", (Folder / "shot.png").string()});
    EXPECT_EQ(run.ExitCode, 1) << at;
    EXPECT_EQ(run.Err,
              std::string("--at ") + at + " lies past the end of \"" + Clip + "\" (2 s); nothing was saved.\n");
    EXPECT_FALSE(fs::exists(Folder / "shot.png")) << at;
  }
}

// A capture killed while writing leaves its temporary file; the next capture into
// that folder removes it (and only what is stale and ours), as runs do.
TEST_F(Cli, CaptureRemovesStaleTemporaries) {
  fs::create_directories(Folder);
  const fs::path stale = Folder / ".shot.png.cw99999999-0123456789abcdef.tmp";  // no such process
  const fs::path other = Folder / ".notes.tmp";
  std::ofstream(stale) << "left by a killed capture";
  std::ofstream(other) << "someone else's";
  const TCliRun run = RunCli({"capture", Clip, "--at", "1", "-o", (Folder / "other.png").string()});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(other));
}

// A write the system refuses is reported with the system's reason, on every
// route, and leaves neither a result nor a temporary file. The file size limit
// stands in for a full disk: writes past it fail with EFBIG ("File too large").
TEST_F(Cli, RefusedWritesSayWhy) {
  const struct {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {
      {"gif", {"--gif-quality", "2"}},
      {"encoder route", {"--gif-quality", "1"}},
      {"stills", {"--format", "png"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(Folder);
    fs::create_directories(Results());
    const fs::path err = Folder / "stderr.txt";
    std::string command = "trap '' XFSZ; ulimit -f 2; exec '" + std::string(CLIPWEAVER_BINARY_DIR) +
                          "/clipweaver-cli' convert '" + Clip + "' -o '" + Folder.string() +
                          "' --ips 5 --size 640x480 -q";
    for (const std::string& option : c.options) command += " " + option;
    const int status = std::system(("sh -c \"" + command + "\" >/dev/null 2>'" + err.string() + "'").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.name;
    const std::string message = ReadBytes(err);
    EXPECT_NE(message.find("File too large"), std::string::npos) << c.name << ": " << message;
    for (const auto& entry : fs::directory_iterator(Results())) ADD_FAILURE() << c.name << " left " << entry.path();
  }
}

// A small file system of its own at `folder` (a tmpfs of `size`, read-only when
// asked), unmounted at the end; Mounted() is false where the test may not mount.
class TScratchMount {
 public:
  TScratchMount(const fs::path& folder, const char* size, bool readOnly) : FFolder(folder) {
    fs::create_directories(folder);
    const std::string options = std::string("size=") + size;
    FMounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!FMounted) return;
    fs::create_directories(folder / "OutputPics");
    if (readOnly) FMounted = mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
  }
  ~TScratchMount() { umount2(FFolder.c_str(), MNT_DETACH); }
  bool Mounted() const { return FMounted; }

 private:
  fs::path FFolder;
  bool FMounted = false;
};

// Pictures the system does not let the run write (a nearly full disk, a read-only
// output folder, a folder in the way) do not pass for a finished run: the end says
// how many could not be written and the system's reason for the first, and the
// exit code is 1. The pictures written are listed as usual.
TEST_F(Cli, PicturesThatCouldNotBeWrittenAreToldAndTheExitCodeIs1) {
  const struct {
    const char* What;
    const char* MountSize;  // a tmpfs of this size as the output folder, or none
    bool ReadOnly;
    const char* Reason;
  } cases[] = {
      {"folder in the way", nullptr, false, ": Is a directory"},
      {"nearly full disk", "64k", false, ": No space left on device"},
      {"read-only folder", "64k", true, ": Read-only file system"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(Folder);
    std::unique_ptr<TScratchMount> scratch;
    if (c.MountSize) {
      scratch = std::make_unique<TScratchMount>(Folder, c.MountSize, c.ReadOnly);
      if (!scratch->Mounted()) {
        std::cout << c.What << ": skipped, no tmpfs can be mounted here\n";
        continue;
      }
    } else {
      fs::create_directories(Results() / (Base + "03.bmp"));
    }
    // Ten stills of 9270 bytes: five fit in 64 KiB.
    const TCliRun run = RunCli({"convert", Clip, "-o", Folder.string(), "--format", "bmp", "--ips", "5", "--size",
                                "64x48", "--overwrite", "all"});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    const size_t written = Lines(run.Out).size();
    const size_t failed = 10 - written;
    if (c.ReadOnly) EXPECT_EQ(written, 0u);
    else EXPECT_GE(written, 1u);
    ASSERT_GE(failed, 1u);
    const std::string note = std::to_string(failed) + " of 10 pictures could not be written.\nThe first failed: ";
    EXPECT_EQ(run.Err.rfind(note, 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
  }
}

// Names of up to 255 bytes are legal on every Linux file system, so they are
// written, on every route that makes files; one byte more is refused naming the file.
TEST_F(Cli, LegalLongNamesAreWritten) {
  fs::create_directories(Folder);
  const fs::path shot = Folder / (std::string(251, 's') + ".png");
  TCliRun run = RunCli({"capture", Clip, "--at", "1", "-o", shot.string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadBytes(shot).substr(1, 3), "PNG");

  // Videos named so that the result names take all 255 bytes.
  const struct {
    const char* format;
    size_t base;
    std::string result;
  } cases[] = {
      {"png", 250, "0.png"},  // 2 stills: one digit
      {"gif", 251, ".gif"},
  };
  for (const auto& c : cases) {
    const std::string base(c.base, 'v');
    const fs::path video = Folder / (base + ".mp4");
    fs::create_symlink(Clip, video);
    run = RunCli({"convert", video.string(), "-o", Folder.string(), "--format", c.format, "--ips", "1"});
    EXPECT_EQ(run.ExitCode, 0) << c.format << ": " << run.Err;
    EXPECT_TRUE(fs::exists(Results() / (base + c.result))) << c.format;
    fs::remove(video);
  }

  const fs::path tooLong = Folder / (std::string(252, 't') + ".png");
  run = RunCli({"capture", Clip, "--at", "1", "-o", tooLong.string()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "Cannot write file " + tooLong.string() + ": File name too long\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 2);  // the shot and OutputPics
}

// A folder, a named pipe, a socket or a device is refused at once (a pipe would
// otherwise wait for a writer for ever), saying what it is.
TEST_F(Cli, InputsThatAreNotFilesAreRefusedSayingWhatTheyAre) {
  fs::create_directories(Folder / "clips");
  const std::string pipe = (Folder / "pipe.mp4").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A socket's path must fit in sun_path (108 bytes): it lives in the temporary folder.
  const std::string socketPath =
      (fs::temp_directory_path() / ("cw_socket_" + std::to_string(getpid()) + ".mp4")).string();
  fs::remove(socketPath);
  ASSERT_LT(socketPath.size(), sizeof(sockaddr_un::sun_path));
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  EXPECT_EQ(RunCli({"convert", (Folder / "clips").string(), "-o", Folder.string()}).Err,
            "\"clips\" is a folder, not a video file.\n");
  const struct {
    std::string input, kind;
  } cases[] = {{pipe, "a named pipe"}, {socketPath, "a socket"}, {"/dev/null", "a character device"}};
  for (const auto& c : cases) {
    for (const char* command : {"convert", "probe"}) {
      const TCliRun run = RunCli({command, c.input});
      EXPECT_EQ(run.ExitCode, 1) << c.input;
      EXPECT_NE(run.Err.find("is " + c.kind + ", not a video file."), std::string::npos) << run.Err;
    }
  }
  close(listener);
  fs::remove(socketPath);
}

// A size whose run cannot fit in the machine's memory is refused before anything
// runs, naming the largest size that fits. A thousand frames of 16384 x 16384
// would hold 250 GB of indices.
TEST_F(Cli, ARunBeyondTheMachinesMemoryIsRefusedBeforeItStarts) {
  const std::string longClip =
      MakeClip("-f lavfi -i testsrc2=s=16x16:r=25 -t 40 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -an", "mp4");
  const TCliRun run = RunCli({"convert", longClip, "-o", Folder.string(), "--ips", "25", "--size", "16384x16384"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err.rfind("Not enough memory for 16384 x 16384: the run needs about ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(" are available. The largest size that fits is "), std::string::npos) << run.Err;
  EXPECT_TRUE(run.Out.empty());
  EXPECT_FALSE(fs::exists(Results()));
}

// Ctrl-C at any moment of the first half second after the program has started,
// also while the video is being loaded, cancels: exit 130 and no file.
TEST_F(Cli, ACtrlCFromTheFirstMomentCancelsAndLeavesNoFile) {
  for (int after = 0; after <= 500; after += 50) {
    fs::remove_all(Folder);
    TCliOptions options;
    options.InterruptAfter = std::chrono::milliseconds(after);
    const TCliRun run =
        RunCli({"convert", Clip, "-o", Folder.string(), "--ips", "25", "--size", "1280x960", "-q"}, options);
    EXPECT_EQ(run.ExitCode, 130) << after << " ms: " << run.Err;
    EXPECT_TRUE(run.Out.empty()) << after << " ms";
    if (fs::exists(Results()))
      for (const auto& entry : fs::directory_iterator(Results())) ADD_FAILURE() << after << " ms left " << entry.path();
  }
}

}  // namespace
}  // namespace cw::test
