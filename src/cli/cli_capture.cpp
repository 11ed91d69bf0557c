// capture VIDEO --at TIME -o FILE: saves the picture at TIME as the capture
// button does, at the output size with the filter and effect given.
#include <cstdio>

#include "cli/cli_arguments.h"
#include "cli/cli_commands.h"
#include "cli/cli_host.h"
#include "common/number_text.h"
#include "convert/frame_capture.h"
#include "media/image_error.h"
#include "player/my_seek.h"
#include "player/video_loader.h"
#include "settings/settings_tables.h"

namespace cw::cli {

namespace {

// This text is printed after every usage error and is returned by CaptureUsageText, so the options
// it lists must follow the parser in RunCapture.
constexpr const char* kCaptureUsage =
    "usage: clipweaver-cli capture VIDEO --at TIME -o FILE [options]\n"
    "  --at TIME                 the picture at or after TIME (seconds or hh:mm:ss[.fff])\n"
    "  -o, --output FILE         the still file; its extension picks the format\n"
    "                            (jpg, bmp, gif, tga, tif, pcx, png, ico)\n"
    "  --size WxH                output size (default: the video's size)\n"
    "  --filter smooth|sharpen|sawtooth\n"
    "  --effect NAME             one of the twelve effect names (default None)\n"
    "  --overwrite ask|all|cancel   an existing FILE (default: ask on a terminal, else cancel)\n"
    "  --                        ends the options (for a VIDEO whose name starts with \"-\")\n";

// Seeks paint nothing here.
class TSilentPlayerHost : public TPlayerHost {
 public:
  // An empty Pump means the seek below draws nothing. The picture is taken only afterwards, by
  // CaptureFrame.
  void Pump() override {}
};

}  // namespace

int RunCapture(const std::vector<std::string>& arguments) {
  // Before any work: a Ctrl-C from the first moment on leaves no file.
  InstallInterruptHandler();
  std::string video, at, output, effect;
  std::pair<int, int> size{0, 0};
  ConversionSettings settings;
  // The default is set before parsing so that a later --overwrite replaces it. Without a terminal
  // nobody could answer a question, so the default is to cancel.
  TOverwritePolicy overwrite = InteractiveTerminal() ? opAsk : opCancel;
  try {
    TArgumentReader reader(arguments);
    while (!reader.Done()) {
      const std::string argument = reader.Next();
      // Capture takes exactly one VIDEO. A second positional argument is a usage error, not a
      // batch as it is in convert.
      if (reader.Positional(argument)) {
        if (!video.empty()) throw TUsageError("unexpected argument \"" + argument + "\"");
        video = argument;
      } else if (argument == "--at") at = reader.Value(argument);
      else if (argument == "-o" || argument == "--output") output = reader.Value(argument);
      else if (argument == "--size") size = ParseSizeArgument(argument, reader.Value(argument));
      else if (argument == "--filter")
        settings.Interpolation = ParseChoice(argument, reader.Value(argument), {"smooth", "sharpen", "sawtooth"});
      else if (argument == "--effect") {
        effect = reader.Value(argument);
        // The effect name is checked while parsing, so a misspelt effect exits 2 before any video
        // is loaded. The name itself is applied only after loading.
        if (EffectIndex(effect) < 0) throw TUsageError("--effect: \"" + effect + "\" names no effect");
      } else if (argument == "--overwrite") {
        const int choice = ParseChoice(argument, reader.Value(argument), {"ask", "all", "cancel"});
        // ParseChoice returns the index in the list: 0 gives ask, 1 gives all and 2 gives cancel.
        overwrite = choice == 0 ? opAsk : choice == 1 ? opAll : opCancel;
      } else throw TUsageError("unexpected argument \"" + argument + "\"");
    }
    // A usage error prints its message and then the whole usage text, and the command exits with
    // kExitUsage (2).
    if (video.empty() || at.empty() || output.empty()) throw TUsageError("VIDEO, --at and -o are needed");
  } catch (const TUsageError& error) {
    std::fprintf(stderr, "clipweaver-cli capture: %s\n%s", error.what(), kCaptureUsage);
    return kExitUsage;
  }

  TFFDecoder decoder;
  PlayerState state;
  // Loading resets the size and the effect in settings, which is why --size and --effect are
  // applied only after this call.
  const TLoadResult load = LoadVideo(decoder, state, settings, video, LibraryFolder());
  if (!load.Loaded()) {
    PrintMessage(load.Message + (load.Detail.empty() ? "" : " (" + load.Detail + ")"));
    return kExitFailure;
  }
  if (Interrupted()) return InterruptedExitCode();
  int64_t position = 0;
  try {
    // --at is parsed only after the load. A bad time still exits 2, but its message comes without
    // the usage text.
    position = ParseTimeArgument("--at", at);
  } catch (const TUsageError& error) {
    std::fprintf(stderr, "clipweaver-cli capture: %s\n", error.what());
    return kExitUsage;
  }
  // No picture starts at or after the end: the last one is not what was asked for.
  if (state.VideoDuration > 0 && position >= state.VideoDuration) {
    // VideoDuration is in microseconds, as the division by 1e6 for the message shows. A 10 s video
    // holds 10000000, so --at 10 is refused. A duration of 0 skips this check.
    PrintMessage("--at " + at + " lies past the end of \"" + video + "\" (" + FormatDecimal(state.VideoDuration / 1e6) +
                 " s); nothing was saved.");
    return kExitFailure;
  }
  // A width of 0 means --size was not given. A given pair becomes the user-defined size, stored as
  // text fields.
  if (size.first > 0) {
    settings.SizeMode = smUserDefined;
    settings.OutputWidth = std::to_string(size.first);
    settings.OutputHeight = std::to_string(size.second);
  }
  if (!effect.empty()) settings.Effect = effect;

  TSilentPlayerHost player;
  (void)MYSeek(decoder, state, player, position);  // nothing aborts a seek here
  TImageView view;
  TCliCaptureHost host(output, overwrite);
  try {
    const TCaptureResult result = CaptureFrame(decoder, settings, view, host);
    // After a Ctrl-C, any outcome short of a save is reported as the interrupt, before the other
    // outcomes are looked at.
    if (result.Outcome != coSaved && Interrupted()) return InterruptedExitCode();
    // No picture at the asked position exits 1; no message is printed at this point.
    if (result.Outcome == coNoPicture) return kExitFailure;
    if (result.Outcome == coDeclined) {
      PrintMessage(output + " already exists; not overwritten (see --overwrite).");
      return kExitFailure;
    }
    // stdout carries only the saved file's name. Every message in this command goes to stderr.
    std::printf("%s\n", result.FileName.c_str());
    return 0;
  } catch (const ImageException& error) {
    PrintMessage(error.what());
    return kExitFailure;
  }
}

const char* CaptureUsageText() { return kCaptureUsage; }

}  // namespace cw::cli
