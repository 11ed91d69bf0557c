// The in-memory animated GIF: logical screen with its global colour table, the
// ordered frames, the settings used to make frames from bitmaps, and the writer entry.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/bitmap.h"
#include "gif/gif_header.h"
#include "gif/gif_image_types.h"
#include "gif/gif_optimize_options.h"
#include "gif/gif_sub_image.h"

namespace cw {

class TGIFImage {
 public:
  TGIFImage();
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;
  ~TGIFImage();

  TGIFImageList& Images() { return FImages; }
  const TGIFImageList& Images() const { return FImages; }
  TGIFHeader& Header() { return FHeader; }
  const TGIFHeader& Header() const { return FHeader; }
  TGIFGlobalColorMap& GlobalColorMap() { return FHeader.ColorMap(); }
  bool Empty() const { return FImages.Count() == 0; }

  // Appends a frame made from the bitmap and answers its index. A failure leaves the
  // image as it was.
  int Add(const TBitmap& bitmap);
  // Appends the frame itself; a missing frame raises "Object type not supported for operation".
  int Add(std::unique_ptr<TGIFSubImage> frame);
  // Clears the image and adds one frame made from the bitmap.
  void Assign(const TBitmap& bitmap);
  // The rendered picture: a copy of the first frame's bitmap when it covers the
  // screen; an image without frames gives an empty bitmap.
  void AssignTo(TBitmap& bitmap);
  const TBitmap& Bitmap();

  void Clear();

  // Logical screen. Shrinking below a frame raises "Image width (height) too small
  // for contained frames".
  int Width() const { return FHeader.FLogicalScreenDescriptor.ScreenWidth; }
  int Height() const { return FHeader.FLogicalScreenDescriptor.ScreenHeight; }
  void SetWidth(int value);
  void SetHeight(int value);

  int BitsPerPixel() const;
  int ColorResolution() const;
  TGIFVersion Version() const;

  int BackgroundColorIndex() const { return FHeader.FLogicalScreenDescriptor.BackgroundColorIndex; }
  void SetBackgroundColorIndex(int index);
  TColor BackgroundColor();
  void SetBackgroundColor(TColor color);
  int AspectRatio() const { return FHeader.FLogicalScreenDescriptor.AspectRatio; }
  void SetAspectRatio(int value) { FHeader.FLogicalScreenDescriptor.AspectRatio = static_cast<uint8_t>(value); }

  TColorReduction ColorReduction() const { return FColorReduction; }
  void SetColorReduction(TColorReduction value) { FColorReduction = value; }
  TDitherMode DitherMode() const { return FDitherMode; }
  void SetDitherMode(TDitherMode value) { FDitherMode = value; }
  int ReductionBits() const { return FReductionBits; }
  // 3..8, else "Invalid Bits Per Pixel value" and the old value stays.
  void SetReductionBits(int value);

  // Frames held as their coded bytes wherever the optimisation does not need their
  // indices: each step unpacks a frame (or two) and packs it again when done, so a
  // long animation needs no more memory than its coded frames. Costs a coding per
  // step that changes a frame; the file is the same byte for byte.
  bool FramesHeldCoded() const { return FFramesHeldCoded; }
  void SetFramesHeldCoded(bool value) { FFramesHeldCoded = value; }
  // Packs the frame again when frames are held coded.
  void HoldCoded(TGIFSubImage& frame) const {
    if (FFramesHeldCoded) frame.Pack();
  }
  TGIFCompression Compression() const { return FCompression; }
  void SetCompression(TGIFCompression value) { FCompression = value; }

  // Writes the whole file. "Unsupported GIF version" for an image without frames,
  // before any byte.
  void SaveToStream(std::ostream& stream);
  // Writes to a temporary file in the same folder and renames it into place, so a
  // failure leaves no partial file and keeps an older one. With rrKeepExisting a
  // file that took the name meanwhile is kept (TFileAppeared).
  void SaveToFile(const std::string& fileName, TReplaceRule rule = rrReplace);

  // Events and the hooks items call.
  TGIFWarningEvent OnWarning;
  TGIFProgressEvent OnProgress;
  TGIFChangeEvent OnChange;
  void Warning(TGIFSeverity severity, const std::string& message);
  void Progress(TProgressStage stage, int percent, bool redraw, const std::string& message);
  void Changed();
  // Stops drawing of the image; this program never starts any.
  void StopDraw() {}
  // Drops the rendered bitmap (and the global palette when asked).
  void FreeBitmap() { FBitmap.reset(); }
  void PaletteModified() {
    FPaletteModified = true;
    FGlobalPalette.clear();
  }

  // Drawing settings, only carried.
  TGIFDrawOptions FDrawOptions = GIFDefaultDrawOptions;
  TThreadPriority FThreadPriority = tpNormal;
  int FAnimationSpeed = 100;
  int FForceFrame = -1;
  TColor FDrawBackgroundColor = 0x1FFFFFFF;

  // In-place shrinking before writing (gif_optimizer.cpp); only rmPalette among the
  // reductions matters, dither mode and bits are not used.
  void Optimize(TGIFOptimizeOptions options, TColorReduction reduction, TDitherMode dither, int bits);
  // Replaces all colour tables by one global table of at most 256 colours sorted by use.
  void OptimizeColorMap();

 private:
  friend class TGIFSubImage;
  // The screen grows to hold a frame being placed; warns when it was not empty.
  void GrowToHold(int right, int bottom);
  void StoreWidth(int value);
  void StoreHeight(int value);

  TGIFHeader FHeader{this};
  TGIFImageList FImages;
  TColorReduction FColorReduction = rmNetscape;
  TDitherMode FDitherMode = dmNearest;
  int FReductionBits = 8;
  bool FFramesHeldCoded = false;
  TGIFCompression FCompression = gcLZW;
  std::vector<TRGBQuad> FGlobalPalette;
  std::optional<TBitmap> FBitmap;
  bool FPaletteModified = false;
};

}  // namespace cw
