// The file layout: header with logical screen and global table, every frame with
// its extensions, descriptor, local table and coded data, then the trailer.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "common/rounding.h"
#include "gif/gif_encoder.h"
#include "gif/gif_file.h"
#include "gif/gif_image.h"
#include "gif/gif_stop.h"
#include "gif/gif_writer.h"

namespace cw {

namespace {
// Entries as red, green, blue, padded with black to 2^BitsPerPixel entries.
void WriteColorTable(std::ostream& stream, const TGIFColorMap& map) {
  WriteBytes(stream, map.Data(), static_cast<size_t>(map.Count()) * sizeof(TGIFColor));
  const int padding = (1 << map.BitsPerPixel()) - map.Count();
  static const uint8_t black[3 * 256] = {};
  WriteBytes(stream, black, static_cast<size_t>(padding) * sizeof(TGIFColor));
}

// Codes the frames that are not coded yet on a helper thread and, while it waits
// for the next frame to write, on the writer's own thread: each takes the first
// frame nobody has taken, so both cores stay busy until the last frame is coded
// however unequal the frames are. A frame is written only once it is coded (or
// found unfit for packing); the coded bytes are the ones the writer would make.
class TFrameCoderAhead {
 public:
  explicit TFrameCoderAhead(TGIFImageList& frames) : FFrames(frames), FDone(frames.Count(), false) {
    int waiting = 0;
    for (int i = 0; i < frames.Count(); ++i) waiting += !frames[i]->Packed() && !frames[i]->Empty();
    if (waiting > 1)
      FHelper = std::thread([this] {
        while (CodeNext()) {
        }
      });
  }
  TFrameCoderAhead(const TFrameCoderAhead&) = delete;
  TFrameCoderAhead& operator=(const TFrameCoderAhead&) = delete;
  ~TFrameCoderAhead() {
    {
      std::lock_guard lock(FLock);
      FStopping = true;
    }
    if (FHelper.joinable()) FHelper.join();
  }

  // Returns once frame i is coded, coding frames on this thread meanwhile. Without
  // a helper the writer codes each frame as it writes it.
  void WaitFor(int i) {
    if (!FHelper.joinable()) return;
    for (;;) {
      {
        std::lock_guard lock(FLock);
        if (FDone[i]) return;
      }
      if (!CodeNext()) break;
    }
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return static_cast<bool>(FDone[i]); });
  }

 private:
  // Codes the first frame nobody has taken; false when none is left. A frame that
  // cannot be packed (interlaced, or its coding fails, even for want of memory)
  // stays as it is and the writer codes it, reporting any error itself.
  bool CodeNext() {
    int i;
    {
      std::lock_guard lock(FLock);
      if (FStopping || FNext >= static_cast<int>(FDone.size())) return false;
      i = FNext++;
    }
    try {
      FFrames[i]->Pack();
    } catch (...) {
      // Left to the writer, as above.
    }
    {
      std::lock_guard lock(FLock);
      FDone[i] = true;
    }
    FChanged.notify_all();
    return true;
  }

  TGIFImageList& FFrames;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<char> FDone;
  int FNext = 0;  // the first frame nobody has taken
  bool FStopping = false;
  std::thread FHelper;  // started last
};

const char* Signature(TGIFVersion version) {
  switch (version) {
    case gv87a:
      return "GIF87a";
    case gv89a:
      return "GIF89a";
    default:
      throw GIFException(gif_msg::kUnsupportedVersion);
  }
}
}  // namespace

// Header --------------------------------------------------------------------------

TGIFVersion TGIFHeader::Version() const {
  return FColorMap.Optimized() || FLogicalScreenDescriptor.AspectRatio != 0 ? gv89a : gv87a;
}

void TGIFHeader::Clear() {
  FLogicalScreenDescriptor = TLogicalScreenDescriptor{};
  FColorMap.Clear();
}

void TGIFHeader::Prepare() {
  const TGIFImage* image = Image();
  const int bits = image ? image->BitsPerPixel() : FColorMap.BitsPerPixel();
  const int resolution = image ? image->ColorResolution() : FColorMap.ColorResolution();
  uint8_t packed = static_cast<uint8_t>((resolution & 7) << 4);
  if (FColorMap.Count() > 0) {
    packed |= lsdGlobalColorTable;
    if (FColorMap.Optimized()) packed |= lsdSort;
    // The size field must describe the table that follows, or decoders read past it.
    packed |= static_cast<uint8_t>((FColorMap.BitsPerPixel() - 1) & 7);
  } else {
    packed |= static_cast<uint8_t>((bits - 1) & 7);
  }
  FLogicalScreenDescriptor.PackedFields = packed;
}

void TGIFHeader::SaveToStream(std::ostream& stream) {
  const char* signature = Signature(Image() ? Image()->Version() : Version());
  Prepare();
  WriteBytes(stream, signature, 6);
  const TLogicalScreenDescriptor& d = FLogicalScreenDescriptor;
  WriteUInt16(stream, d.ScreenWidth);
  WriteUInt16(stream, d.ScreenHeight);
  WriteByte(stream, d.PackedFields);
  WriteByte(stream, d.BackgroundColorIndex);
  WriteByte(stream, d.AspectRatio);
  if (FColorMap.Count() > 0) WriteColorTable(stream, FColorMap);
}

void TGIFTrailer::SaveToStream(std::ostream& stream) { WriteByte(stream, bsTrailer); }

// Frame -----------------------------------------------------------------------------

void TGIFSubImage::SaveToStream(std::ostream& stream) {
  for (const auto& extension : FExtensions) extension->SaveToStream(stream);
  if (Empty()) return;

  // The interlace flag is kept with a local table too, so the data below is coded in
  // the order the flag announces.
  uint8_t& packed = FImageDescriptor.PackedFields;
  const bool local = FColorMap.Count() > 0;
  packed &= static_cast<uint8_t>(~(idLocalColorTable | idSort | idColorTableSize));
  if (local) {
    packed = static_cast<uint8_t>(packed & idInterlaced);
    packed |= idLocalColorTable;
    if (FColorMap.Optimized()) packed |= idSort;
    packed |= static_cast<uint8_t>((FColorMap.BitsPerPixel() - 1) & idColorTableSize);
  }
  const TImageDescriptor& d = FImageDescriptor;
  WriteByte(stream, d.Separator);
  for (uint16_t v : {d.Left, d.Top, d.Width, d.Height}) WriteUInt16(stream, v);
  WriteByte(stream, d.PackedFields);
  if (local) WriteColorTable(stream, FColorMap);

  int bits, maxColor;
  CodingParameters(bits, maxColor);
  if (WriteCodedData(stream, bits, maxColor)) return;
  auto encoder = CreateEncoder(CodingCompression());
  encoder->Compress(stream, bits, maxColor, Data(), Interlaced(), Height(), Width());
}

// Image -------------------------------------------------------------------------------

void TGIFImage::SaveToStream(std::ostream& stream) {
  if (Version() == gvUnknown) throw GIFException(gif_msg::kUnsupportedVersion);
  Progress(psStarting, 0, false, gif_msg::kSaving);
  try {
    FHeader.SaveToStream(stream);
    const int count = FImages.Count();
    TFrameCoderAhead ahead(FImages);
    for (int i = 0; i < count; ++i) {
      ThrowIfStopped();
      ahead.WaitFor(i);
      FImages[i]->SaveToStream(stream);
      Progress(psRunning, static_cast<int>(Round((i + 1) * 100.0 / count)), false, gif_msg::kSaving);
    }
    TGIFTrailer(this).SaveToStream(stream);
  } catch (...) {
    Progress(psEnding, 0, false, gif_msg::kSaving);
    throw;
  }
  Progress(psEnding, 100, true, gif_msg::kSaving);
}

void TGIFImage::SaveToFile(const std::string& fileName, TReplaceRule rule) {
  if (Version() == gvUnknown) throw GIFException(gif_msg::kUnsupportedVersion);
  WriteFileAtomically(
      fileName, [this](std::ostream& stream) { SaveToStream(stream); }, rule);
}

void TGIFItem::SaveToFile(const std::string& fileName) {
  WriteFileAtomically(fileName, [this](std::ostream& stream) { SaveToStream(stream); });
}

}  // namespace cw
