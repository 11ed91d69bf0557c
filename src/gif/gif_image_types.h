// Settings and event types of the GIF image model: compression choice, drawing
// options carried as settings, progress stages and the event signatures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gif/gif_types.h"

namespace cw {

class TGIFImage;

enum TGIFCompression { gcLZW, gcRLE };

// Drawing options: the model only carries them as settings.
enum TGIFDrawOption {
  goAsync,
  goTransparent,
  goAnimate,
  goLoop,
  goLoopContinously,
  goValidateCanvas,
  goDirectDraw,
  goClearOnLoop,
  goTile,
  goDither,
  goAutoDither
};
using TGIFDrawOptions = uint32_t;  // bit (1 << option) per option
inline constexpr TGIFDrawOptions DrawOptionBit(TGIFDrawOption o) { return 1u << o; }
inline constexpr TGIFDrawOptions GIFDefaultDrawOptions =
    DrawOptionBit(goAsync) | DrawOptionBit(goTransparent) | DrawOptionBit(goAnimate) | DrawOptionBit(goLoop) |
    DrawOptionBit(goClearOnLoop) | DrawOptionBit(goDither) | DrawOptionBit(goAutoDither);

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

enum TProgressStage { psStarting, psRunning, psEnding };

struct TGIFRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TGIFRect&, const TGIFRect&) = default;
};

// Progress: sender, stage, percent done, redraw flag, rectangle, message.
using TGIFProgressEvent = std::function<void(TGIFImage& sender, TProgressStage stage, int percent, bool redraw,
                                             const TGIFRect& rect, const std::string& message)>;
// Warnings: sender, severity (always gsWarning here), message.
using TGIFWarningEvent = std::function<void(TGIFImage& sender, TGIFSeverity severity, const std::string& message)>;
using TGIFChangeEvent = std::function<void(TGIFImage& sender)>;

// The fixed messages of the encoder.
namespace gif_msg {
inline constexpr const char* kUnsupportedObject = "Object type not supported for operation";
inline constexpr const char* kInvalidBitsPerPixel = "Invalid Bits Per Pixel value";
inline constexpr const char* kColorTableOverflow = "Color table overflow";
inline constexpr const char* kInvalidColorIndex = "Invalid color index";
inline constexpr const char* kColorTableEmpty = "Color table is empty";
inline constexpr const char* kInvalidPixelCoordinates = "Invalid pixel coordinates";
inline constexpr const char* kImageEmpty = "Image is empty";
inline constexpr const char* kWidthTooSmall = "Image width too small for contained frames";
inline constexpr const char* kHeightTooSmall = "Image height too small for contained frames";
inline constexpr const char* kExceedsScreen = "Image exceeds Logical Screen size";
inline constexpr const char* kUnsupportedVersion = "Unsupported GIF version";
inline constexpr const char* kColorNotInTable = "Color not in color table";
inline constexpr const char* kInvalidStreamOperation = "Invalid stream operation";
inline constexpr const char* kConverting = "Converting...";
inline constexpr const char* kSaving = "Saving...";
inline constexpr const char* kRendering = "Rendering...";
}  // namespace gif_msg

}  // namespace cw
