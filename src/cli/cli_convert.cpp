// convert VIDEO [options]: loads VIDEO as the desktop program does, applies the
// options to the conversion settings, and runs the conversion into
// <output folder>/OutputPics/.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "cli/cli_arguments.h"
#include "cli/cli_batch.h"
#include "cli/cli_commands.h"
#include "cli/cli_estimate.h"
#include "cli/cli_host.h"
#include "common/number_text.h"
#include "convert/conversion_run.h"
#include "gif/gif_clip_level.h"
#include "player/video_loader.h"
#include "settings/settings_tables.h"

namespace cw::cli {

namespace {

// This text is shown after every usage error and is returned by ConvertUsageText. Each option it
// lists is handled in ReadOptions.
constexpr const char* kConvertUsage =
    "usage: clipweaver-cli convert VIDEO... [options]\n"
    "  -o, --output-folder DIR   results go to DIR/OutputPics/ (default: the documents folder)\n"
    "  --start TIME --end TIME   work range; TIME is seconds (12.5) or hh:mm:ss[.fff]\n"
    "  --ips TEXT                images per second (default 1)\n"
    "  --size WxH                output size (default: the video's size)\n"
    "  --filter smooth|sharpen|sawtooth\n"
    "  --effect NAME             None, Black/White, GrayScale, Emboss, Invert, Blur, Sharpen,\n"
    "                            Noise, Brighten, Red, Green, Blue\n"
    "  --format jpg|bmp|gif|still-gif|tga|tif|pcx|png|ico   (default gif: animated)\n"
    "  --gif-quality 0..7        0 best, 1 FFmpeg's encoder, 2 Netscape 216, 3 grey,\n"
    "                            4 Windows 20, 5 Windows 4 grey, 6 black/white,\n"
    "                            7 high quality, small file (one palette for the clip)\n"
    "  --no-dither               nearest colours instead of Floyd-Steinberg (qualities 2..6)\n"
    "  --level N                 quality 7 only: 1 (smallest file) .. 100 (best picture, default)\n"
    "  --max-size SIZE           quality 7 only: the best GIF of at most SIZE bytes; K = 1000,\n"
    "                            M = 1000000 (750K, 8M); exit 1 if even level 1 is larger\n"
    "  --delay SECONDS           delay of each GIF frame (default 0.1)\n"
    "  --jpeg-quality N  --bmp-colors bw|bw-dither|16|256|24  --tga-colors mono|256|24\n"
    "  --tga-compress  --tiff-colors mono|256|24  --tiff-compression none|lzw|jpeg|zip\n"
    "  --ico-size 16|32|64  --ico-colors 16|256|16m  --ico-transparent RRGGBB\n"
    "  --overwrite ask|all|skip|cancel   existing files (default: ask on a terminal, else cancel)\n"
    "  -q, --quiet               no progress display\n"
    "  --estimate                print the expected size of the result; nothing is written\n"
    "  -j, --jobs N              with several VIDEOs: conversions at once (default: the cores)\n"
    "  --                        ends the options (for a VIDEO whose name starts with \"-\")\n";

// Options that only make sense once the video has been loaded (the load resets
// the size and the effect).
struct TConvertOptions {
  // The one video this process converts: the only VIDEO given, or the one picked by --batch-item.
  std::string Video;
  std::vector<std::string> Videos;  // more than one makes a batch
  // 0 leaves the choice to RunBatch; a given value lies within 1..kMaxJobs.
  int Jobs = 0;
  int BatchItem = -1;  // in a batch's child process: the one video it converts
  std::string OutputFolder;
  std::string Start, End;
  bool SizeGiven = false;
  std::pair<int, int> Size;
  std::string Effect;
  // The default is worked out when the struct is built, so it depends on whether a terminal is
  // attached when RunConvert starts.
  TOverwritePolicy Overwrite = InteractiveTerminal() ? opAsk : opCancel;
  bool Quiet = false;
  bool Estimate = false;  // print the expected size instead of running
  // This is kept only to name the offending option in the error raised when quality 7 of the
  // animated GIF was not chosen.
  std::string SharedPaletteOption;  // the first of --level/--max-size given, if any
};

// The documents folder ($XDG_DOCUMENTS_DIR, else ~/Documents) when it exists,
// else the current folder.
std::string DefaultOutputFolder() {
  namespace fs = std::filesystem;
  // Errors are ignored on purpose. A failing is_directory counts as no folder, and current_path
  // with an error_code gives an empty path when it fails.
  std::error_code ignored;
  if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
      documents && *documents && fs::is_directory(documents, ignored))
    return documents;
  if (const char* home = std::getenv("HOME"); home && *home) {
    const fs::path documents = fs::path(home) / "Documents";
    if (fs::is_directory(documents, ignored)) return documents.string();
  }
  return fs::current_path(ignored).string();
}

TColor ParseColour(const std::string& option, const std::string& text) {
  // Exactly six hex digits are checked first, so the stoi below cannot throw. For example,
  // "ff8000" gives the components 255, 128 and 0.
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    throw TUsageError(option + ": \"" + text + "\" is not a colour RRGGBB");
  const auto component = [&](size_t at) { return static_cast<uint8_t>(std::stoi(text.substr(at, 2), nullptr, 16)); };
  return MakeColor(component(0), component(2), component(4));
}

void ReadOptions(const std::vector<std::string>& arguments, TConvertOptions& options, ConversionSettings& settings) {
  TArgumentReader reader(arguments);
  while (!reader.Done()) {
    const std::string argument = reader.Next();
    if (reader.Positional(argument)) {
      // Positional arguments are collected in the order given. A child's --batch-item is an index
      // into this list, so the parent and child must see the same VIDEOs.
      options.Videos.push_back(argument);
    } else if (argument == "-j" || argument == "--jobs") {
      options.Jobs = ParseWholeArgument(argument, reader.Value(argument), 1, kMaxJobs);
    } else if (argument == "--batch-item") {
      // The upper bound kMaxBatchItem only limits the number. Whether the index names an actual
      // VIDEO is checked after the loop.
      options.BatchItem = ParseWholeArgument(argument, reader.Value(argument), 0, kMaxBatchItem);
    } else if (argument == "-o" || argument == "--output-folder") {
      options.OutputFolder = reader.Value(argument);
      // Left out, the documents folder is meant; given empty, most likely a variable that was not set.
      if (options.OutputFolder.empty()) throw TUsageError(argument + ": the folder name is empty");
    } else if (argument == "--start") options.Start = reader.Value(argument);
    else if (argument == "--end") options.End = reader.Value(argument);
    else if (argument == "--ips") {
      settings.ImagesPerSecond = reader.Value(argument);
      // The rate is checked at once, so a bad --ips fails before any video is loaded.
      CheckRateArgument(argument, settings.ImagesPerSecond);
    } else if (argument == "--size") {
      options.Size = ParseSizeArgument(argument, reader.Value(argument));
      options.SizeGiven = true;
    } else if (argument == "--filter") {
      settings.Interpolation = ParseChoice(argument, reader.Value(argument), {"smooth", "sharpen", "sawtooth"});
    } else if (argument == "--effect") {
      options.Effect = reader.Value(argument);
      if (EffectIndex(options.Effect) < 0) throw TUsageError("--effect: \"" + options.Effect + "\" names no effect");
    } else if (argument == "--format") {
      settings.OutputFormat = ParseChoice(argument, reader.Value(argument),
                                          {"jpg", "bmp", "gif", "still-gif", "tga", "tif", "pcx", "png", "ico"});
    } else if (argument == "--gif-quality") {
      settings.GifQuality = ParseWholeArgument(argument, reader.Value(argument), 0, kGifQualityCount - 1);
    } else if (argument == "--level") {
      settings.GifLevel = ParseWholeArgument(argument, reader.Value(argument), kClipLevelSmallest, kClipLevelBest);
      // Only the first of --level and --max-size is remembered, so the error below names that one.
      // Each option still sets its own setting.
      if (options.SharedPaletteOption.empty()) options.SharedPaletteOption = argument;
    } else if (argument == "--max-size") {
      settings.GifMaxSize = ParseByteSizeArgument(argument, reader.Value(argument));
      if (options.SharedPaletteOption.empty()) options.SharedPaletteOption = argument;
    } else if (argument == "--no-dither") {
      settings.GifDither = false;
    } else if (argument == "--delay") {
      settings.FrameDelay = reader.Value(argument);
      const auto delay = ParseDecimal(settings.FrameDelay);
      // The negated comparison also rejects a NaN, because every comparison with NaN is false. The
      // text itself stays in settings and is used as given.
      if (!delay || !(*delay >= 0) || *delay > 655.35)
        throw TUsageError("--delay: \"" + settings.FrameDelay + "\" is not a delay from 0 to 655.35 seconds");
    } else if (argument == "--jpeg-quality") {
      settings.JpegQuality = ParseWholeArgument(argument, reader.Value(argument), 1, 100);
    } else if (argument == "--bmp-colors") {
      settings.BmpColors = static_cast<TBmpColors>(
          ParseChoice(argument, reader.Value(argument), {"bw", "bw-dither", "16", "256", "24"}));
    } else if (argument == "--tga-colors") {
      settings.TgaColors =
          static_cast<TTgaColors>(ParseChoice(argument, reader.Value(argument), {"mono", "256", "24"}));
    } else if (argument == "--tga-compress") {
      settings.TgaCompression = true;
    } else if (argument == "--tiff-colors") {
      settings.TiffColors =
          static_cast<TTiffColors>(ParseChoice(argument, reader.Value(argument), {"mono", "256", "24"}));
    } else if (argument == "--tiff-compression") {
      settings.TiffCompression =
          static_cast<TTiffCompression>(ParseChoice(argument, reader.Value(argument), {"none", "lzw", "jpeg", "zip"}));
    } else if (argument == "--ico-size") {
      // The size is 16 shifted by the choice index: "16" gives 16<<0 = 16, "32" gives 16<<1 = 32,
      // and "64" gives 16<<2 = 64.
      settings.IcoSize = 16 << ParseChoice(argument, reader.Value(argument), {"16", "32", "64"});
    } else if (argument == "--ico-colors") {
      settings.IcoColors = static_cast<TIcoColors>(ParseChoice(argument, reader.Value(argument), {"16", "256", "16m"}));
    } else if (argument == "--ico-transparent") {
      settings.IcoTransparent = true;
      settings.IcoTransparentColor = ParseColour(argument, reader.Value(argument));
    } else if (argument == "--overwrite") {
      // The choice index is cast straight to TOverwritePolicy, so the order of this list must
      // follow the order of that enum.
      options.Overwrite = static_cast<TOverwritePolicy>(
          ParseChoice(argument, reader.Value(argument), {"ask", "all", "skip", "cancel"}));
    } else if (argument == "-q" || argument == "--quiet") {
      options.Quiet = true;
    } else if (argument == "--estimate") {
      options.Estimate = true;
    } else {
      throw TUsageError("unexpected argument \"" + argument + "\"");
    }
  }
  // This is checked after the whole loop, because --format and --gif-quality may come after
  // --level or --max-size on the command line.
  if (!options.SharedPaletteOption.empty() &&
      (settings.EffectiveOutputFormat() != ofAnimatedGif || settings.GifQuality != gqSharedPalette))
    throw TUsageError(options.SharedPaletteOption +
                      " belongs to the animated GIF's quality 7: add --format gif --gif-quality 7");
  if (options.Videos.empty()) throw TUsageError("no VIDEO given");
  // Outside a batch BatchItem stays -1, and std::max turns that into 0, the first VIDEO. In a
  // child, K must index one of the VIDEOs it was given.
  if (options.BatchItem >= static_cast<int>(options.Videos.size())) throw TUsageError("--batch-item: no such VIDEO");
  options.Video = options.Videos[std::max(options.BatchItem, 0)];
}

// The work range from --start/--end within the loaded video.
void ApplyWorkRange(const TConvertOptions& options, PlayerState& state, ConversionSettings& settings) {
  // An empty --start means 0, and an empty --end means the video's duration. ParseTimeArgument may
  // throw a TUsageError, which LoadWithOptions catches.
  const int64_t start = options.Start.empty() ? 0 : ParseTimeArgument("--start", options.Start);
  int64_t end = options.End.empty() ? state.VideoDuration : ParseTimeArgument("--end", options.End);
  // An end past the video is clamped, not refused. A start at or after the clamped end is still an
  // error: on a 60 s video, --start 70 --end 80 fails.
  if (end > state.VideoDuration) end = state.VideoDuration;
  if (start >= end) throw TUsageError("the work range is empty: --start must lie before --end and the video's end");
  SetWorkRange(state, settings, start, end);
}

// Loads `video` and applies the options the load resets (range, size, effect);
// the exit code when that fails.
std::optional<int> LoadWithOptions(const TConvertOptions& options, const std::string& video, TFFDecoder& decoder,
                                   PlayerState& state, ConversionSettings& settings) {
  // Each load resets the range, the size and the effect, so this function applies them again after
  // every load, once per video.
  const TLoadResult load = LoadVideo(decoder, state, settings, video, LibraryFolder());
  if (!load.Loaded()) {
    PrintMessage(load.Message + (load.Detail.empty() ? "" : " (" + load.Detail + ")"));
    return kExitFailure;
  }
  if (Interrupted()) return InterruptedExitCode();
  // A bad range is a usage error (exit 2), but it is found only after loading, so no usage text is
  // printed with it.
  try {
    ApplyWorkRange(options, state, settings);
  } catch (const TUsageError& error) {
    std::fprintf(stderr, "clipweaver-cli convert: %s\n", error.what());
    return kExitUsage;
  }
  if (options.SizeGiven) {
    settings.SizeMode = smUserDefined;
    settings.OutputWidth = std::to_string(options.Size.first);
    settings.OutputHeight = std::to_string(options.Size.second);
  }
  if (!options.Effect.empty()) settings.Effect = options.Effect;
  return std::nullopt;
}

// --estimate: each video's expected size, one after the other, nothing written.
// The exit code is the first failure's, else 0.
int EstimateEach(const TConvertOptions& options, const ConversionSettings& chosen) {
  int exitCode = 0;
  for (const std::string& video : options.Videos) {
    TFFDecoder decoder;
    PlayerState state;
    // Each video starts from its own copy of the parsed settings, because loading and the work
    // range change them per video.
    ConversionSettings settings = chosen;
    std::optional<int> result = LoadWithOptions(options, video, decoder, state, settings);
    // The video's name is printed with the estimate only when there are several videos. A failed
    // load keeps its own exit code, and no estimate is printed for it.
    if (!result) result = PrintEstimate(settings, options.Videos.size() > 1 ? video : std::string());
    // An interrupt takes precedence over any earlier result and stops the loop.
    if (Interrupted()) return InterruptedExitCode();
    // Only the first nonzero code is kept. Later videos are still estimated, but their failures do
    // not replace it.
    if (exitCode == 0) exitCode = *result;
  }
  return exitCode;
}

int ExitCode(const TRunReport& report) {
  // A file that appeared during the write and was kept makes the run fail, even when it otherwise
  // finished or was declined. This message replaces the outcome's own one.
  if (!report.KeptArrival.empty() && (report.Outcome == roFinished || report.Outcome == roDeclined)) {
    PrintMessage("Not written: " + report.KeptArrival +
                 " appeared while this run was writing it and was kept (see --overwrite).");
    return kExitFailure;
  }
  switch (report.Outcome) {
    case roFinished:
      // The run finished, but no frames came out of the range. That counts as a failure with its
      // own message.
      if (report.OutputFrameCount == 0) {
        PrintMessage(kNothingToConvert);
        return kExitFailure;
      }
      // When existing files were declined and nothing was written, the run fails with a message of
      // its own. A mix of written and declined files passes on to the test below.
      if (report.Written == 0 && report.Declined > 0) {
        PrintMessage("Nothing written: an existing file was not overwritten (see --overwrite).");
        return kExitFailure;
      }
      // The run has said how many pictures could not be written, and why.
      return report.Failed > 0 || report.Written == 0 ? kExitFailure : 0;
    case roCancelled:
      return InterruptedExitCode();
    case roDeclined:
      PrintMessage("Stopped: an existing file was not overwritten (see --overwrite).");
      return kExitFailure;
    case roFailed:
      // Told marks an error the run has already reported. Otherwise its last error is printed
      // here.
      if (!report.Told) PrintMessage(report.LastError);
      break;
    // NotStarted and Refused print nothing here and fall through to exit 1.
    case roNotStarted:
    case roRefused:
      break;
  }
  return kExitFailure;
}

}  // namespace

int RunConvert(const std::vector<std::string>& arguments) {
  // Before any work: a Ctrl-C from the first moment on cancels and leaves no file.
  InstallInterruptHandler();
  TConvertOptions options;
  ConversionSettings settings;
  try {
    ReadOptions(arguments, options, settings);
  } catch (const TUsageError& error) {
    std::fprintf(stderr, "clipweaver-cli convert: %s\n%s", error.what(), kConvertUsage);
    return kExitUsage;
  }
  // --estimate is tested before the batch check, so several VIDEOs are estimated one after the
  // other in this process and no children are started.
  if (options.Estimate) return EstimateEach(options, settings);
  // Several VIDEOs and no --batch-item make this process the batch's parent, which reruns convert
  // once per video with the same arguments. The last field is true for anything but an animated
  // GIF, that is, for numbered stills.
  if (options.Videos.size() > 1 && options.BatchItem < 0)
    return RunBatch({arguments, options.Videos, options.Jobs, options.Overwrite, options.Quiet,
                     settings.EffectiveOutputFormat() != ofAnimatedGif});

  TFFDecoder decoder;
  PlayerState state;
  if (const std::optional<int> failed = LoadWithOptions(options, options.Video, decoder, state, settings))
    return *failed;
  // Without -o, the documents folder or the current folder is used, and nothing is created.
  if (options.OutputFolder.empty()) {
    settings.OutputFolder = DefaultOutputFolder();
  } else {
    // A folder named on the command line is made when missing; OutputPics inside it is the run's.
    std::error_code ignored;
    // The error code is ignored, so a folder that cannot be made is not reported at this point.
    std::filesystem::create_directories(options.OutputFolder, ignored);
    settings.OutputFolder = options.OutputFolder;
  }

  TFFEncoder encoder;
  // Only an animated GIF at quality gqWindows256 loads the encoder library beforehand. If that
  // load fails, the command exits 1 before any conversion starts.
  if (settings.EffectiveOutputFormat() == ofAnimatedGif && settings.GifQuality == gqWindows256 &&
      !encoder.AVLibLoaded() && !encoder.LoadAVLib(LibraryFolder())) {
    PrintMessage(kLaunchErrorMessage);
    return kExitFailure;
  }

  TRunFlags flags;
  // A batch child sends its progress and questions to the parent over kReportFd. Otherwise the
  // host draws on this terminal, and Quiet only applies there.
  const std::unique_ptr<TCliRunHost> host =
      options.BatchItem >= 0 ? std::make_unique<TBatchChildHost>(flags, options.Overwrite)
                             : std::make_unique<TCliRunHost>(flags, options.Overwrite, options.Quiet);
  TConversionRun run(decoder, encoder, state, settings, *host, flags);
  const TRunReport report = run.Run();
  // The progress bar is ended before the closing messages, so they start on a line of their own.
  host->EndBar();
  if (report.Written > 0 && report.Outcome != roCancelled && !options.Quiet) {
    // The level a limit chose, so that the same picture can be asked for again.
    if (settings.GifMaxSize > 0 && report.GifLevel > 0)
      PrintMessage("Level chosen for the size limit: " + std::to_string(report.GifLevel));
    PrintMessage("Output folder: " + settings.ResultFolder());
  }
  // The report alone decides the exit code and any last message printed.
  return ExitCode(report);
}

const char* ConvertUsageText() { return kConvertUsage; }

}  // namespace cw::cli
