// Capturing the current picture: size, filter and effect, the proposed name, the
// overwrite question with Replace and Cancel, and a decoder without a picture.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "convert/frame_capture.h"
#include "player/video_loader.h"
#include "support/clip_fixtures.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

// A scripted capture host: ChooseFile always returns File, where an empty File stands for a
// cancelled save dialog, and an empty Answer stands for a prompt closed without an answer,
// returned as a default TOverwriteAnswer.
class TScriptedCaptureHost : public TCaptureHost {
 public:
  std::string File;
  std::optional<TOverwriteAnswer> Answer;
  std::vector<std::string> Messages, Questions, Proposed;
  void Pump() override {}
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  std::string ChooseFile(const std::string& proposed) override {
    Proposed.push_back(proposed);
    return File;
  }
  TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& question) override {
    // " [mode 0]" is appended only for kPromptReplaceCancel, so the expected question text also
    // checks which buttons were offered.
    Questions.push_back(question.Text + (question.PromptMode == kPromptReplaceCancel ? " [mode 0]" : ""));
    return Answer.value_or(TOverwriteAnswer{});
  }
};

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Capture : public ::testing::Test {
 protected:
  // Each test gets an empty folder named after the test and the process, and a freshly loaded
  // one-second clip; a failed load stops the test.
  void SetUp() override {
    Folder = test::FixtureFolder() /
             ("capture_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
              std::to_string(getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    Clip = test::TestPatternClip("25", 1, "mp4");
    ASSERT_TRUE(LoadVideo(Decoder, State, Settings, Clip, "").Loaded());
  }
  void TearDown() override { fs::remove_all(Folder); }

  TFFDecoder Decoder;
  PlayerState State;
  ConversionSettings Settings;
  TImageView View;
  TScriptedCaptureHost Host;
  fs::path Folder;
  std::string Clip;
};

TEST_F(Capture, RightAfterLoadSavesTheFirstPictureAtItsOwnSize) {
  Host.File = (Folder / "first.bmp").string();
  Settings.Effect = "Invert";
  const TCaptureResult result = CaptureFrame(Decoder, Settings, View, Host);
  ASSERT_EQ(result.Outcome, coSaved);
  EXPECT_EQ(result.FileName, Host.File);
  // The proposed name is the clip's file name followed by "_".
  EXPECT_EQ(Host.Proposed, std::vector<std::string>{fs::path(Clip).filename().string() + "_"});

  // The negative of the decoder's picture, without letterbox bars.
  TBitmap picture;
  // The decoder's current picture, copied at 24 bits, to compare against the pixel bytes of the
  // saved BMP.
  Decoder.SetBitmapBitsPixel(24);
  ASSERT_TRUE(Decoder.CopyToBitmap(picture));
  const std::string bytes = ReadBytes(Host.File);
  uint32_t offset = 0;
  // A BMP stores the offset of its pixel data as a 32-bit little-endian value at byte 10, read
  // here in host byte order.
  std::memcpy(&offset, bytes.data() + 10, 4);
  // The pixel data is exactly the size of the decoder's picture, which shows no letterbox bars
  // were added.
  ASSERT_EQ(bytes.size() - offset, picture.BitsSize());
  for (size_t i = 0; i < picture.BitsSize(); ++i)
    ASSERT_EQ(static_cast<uint8_t>(bytes[offset + i]), 255 - picture.Bits()[i]) << i;
}

TEST_F(Capture, ResamplesToTheOutputSize) {
  Host.File = (Folder / "small.png").string();
  Settings.OutputWidth = "16";
  Settings.OutputHeight = "12";
  Settings.Interpolation = ipSmooth;
  ASSERT_EQ(CaptureFrame(Decoder, Settings, View, Host).Outcome, coSaved);
  const std::string png = ReadBytes(Host.File);
  ASSERT_GT(png.size(), 24u);
  // Bytes 1 to 3 of the PNG signature spell "PNG".
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const auto be32 = [&](size_t at) {
    return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) | uint8_t(png[at + 3]);
  };
  // The 8-byte signature plus the IHDR chunk's 4-byte length and 4-byte type put the big-endian
  // width at offset 16 and the height at 20.
  EXPECT_EQ(be32(16), 16u);
  EXPECT_EQ(be32(20), 12u);
}

TEST_F(Capture, AnExistingFileIsReplacedOnlyAfterReplace) {
  // A name of 41 characters, which the overwrite question must shorten.
  Host.File = (Folder / (std::string(41, 'n') + ".bmp")).string();
  std::ofstream(Host.File) << "old";

  Host.Answer = TOverwriteAnswer{false, false, true};  // Cancel
  EXPECT_EQ(CaptureFrame(Decoder, Settings, View, Host).Outcome, coDeclined);
  Host.Answer.reset();  // the prompt closed without an answer
  // A prompt closed without an answer declines just as Cancel does.
  EXPECT_EQ(CaptureFrame(Decoder, Settings, View, Host).Outcome, coDeclined);
  EXPECT_EQ(ReadBytes(Host.File), "old");

  Host.Answer = TOverwriteAnswer{true, false, false};  // Replace
  EXPECT_EQ(CaptureFrame(Decoder, Settings, View, Host).Outcome, coSaved);
  // "BM" opens a BMP, so the old three-byte text has been replaced.
  EXPECT_EQ(ReadBytes(Host.File).substr(0, 2), "BM");
  // One question for each of the three captures.
  ASSERT_EQ(Host.Questions.size(), 3u);
  // The shown name is cut to its first 40 characters and followed by "...".
  EXPECT_EQ(Host.Questions[0], std::string(40, 'n') + "...\ralready exist,overwrite currently file? [mode 0]");
}

TEST_F(Capture, CancelledSaveDialogWritesNothing) {
  Host.File.clear();
  // An empty File means the save dialog was cancelled, so nothing is written.
  EXPECT_EQ(CaptureFrame(Decoder, Settings, View, Host).Outcome, coDeclined);
  EXPECT_TRUE(fs::is_empty(Folder));
}

// The type chosen in the save dialog gives its extension to a name without a
// picture extension of its own, the proposed "clip.mp4_" among them.
TEST(CaptureFileName, TakesTheChosenTypesExtensionWhenItHasNoPictureExtension) {
  const struct {
    const char *Name, *Chosen, *Saved;
  } cases[] = {
      {"/shots/clip.mp4_", "jpg", "/shots/clip.mp4_.jpg"},
      {"/shots/shot", "png", "/shots/shot.png"},
      {"/shots/v1.2/shot", "tif", "/shots/v1.2/shot.tif"},
      {"/shots/shot.JPEG", "png", "/shots/shot.JPEG"},  // its own extension, in capitals
      {"/shots/shot.bmp", "jpg", "/shots/shot.bmp"},
      {"/shots/shot.txt", "bmp", "/shots/shot.txt.bmp"},
      {"/shots/shot", "", "/shots/shot"},  // no type chosen
  };
  // "clip.mp4_" has no picture extension, so it gets ".jpg"; ".txt" is not a picture extension, so
  // ".bmp" is appended after it; the dot in the folder "v1.2" is not read as an extension.
  for (const auto& c : cases) EXPECT_EQ(WithChosenExtension(c.Name, c.Chosen), c.Saved) << c.Name;
}

TEST(CaptureWithoutPicture, ShowsTheDecodersError) {
  TFFDecoder decoder;  // nothing loaded
  ConversionSettings settings;
  TImageView view;
  TScriptedCaptureHost host;
  host.File = "/nonexistent/never.bmp";
  // With nothing loaded there is no picture; the decoder's last error is shown once, and the save
  // dialog never opens, as the empty Proposed list shows.
  EXPECT_EQ(CaptureFrame(decoder, settings, view, host).Outcome, coNoPicture);
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0], "***ReadFrame failed: " + decoder.LastErrMsg());
  EXPECT_TRUE(host.Proposed.empty());
}

}  // namespace
}  // namespace cw
