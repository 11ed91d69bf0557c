#include "gif/gif_extensions.h"

#include <algorithm>
#include <cstring>

#include "gif/gif_image.h"
#include "gif/gif_sub_image.h"
#include "gif/gif_writer.h"

namespace cw {

TGIFExtension::TGIFExtension(TGIFSubImage* subImage)
    : TGIFItem(subImage ? subImage->Image() : nullptr), FSubImage(subImage) {}

TGIFImage* TGIFExtension::Image() const { return FSubImage ? FSubImage->Image() : FImage; }

// Graphic control -------------------------------------------------------------

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* subImage) : TGIFExtension(subImage) {
  if (!FSubImage) return;
  FSubImage->FControlBlocks.push_back(this);
  if (!FSubImage->FGCE) FSubImage->FGCE = this;
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension() {
  if (!FSubImage) return;
  std::erase(FSubImage->FControlBlocks, this);
  if (FSubImage->FGCE != this) return;
  if (Transparent()) FSubImage->FTransparent = false;
  FSubImage->FGCE = nullptr;
}

void TGIFGraphicControlExtension::SetDisposal(TDisposalMethod value) {
  FGCExtension.PackedFields = static_cast<uint8_t>((FGCExtension.PackedFields & ~0x1C) | ((value & 7) << 2));
}

void TGIFGraphicControlExtension::SetUserInput(bool value) {
  FGCExtension.PackedFields =
      static_cast<uint8_t>(value ? FGCExtension.PackedFields | 0x02 : FGCExtension.PackedFields & ~0x02);
}

void TGIFGraphicControlExtension::SetTransparent(bool value) {
  FGCExtension.PackedFields =
      static_cast<uint8_t>(value ? FGCExtension.PackedFields | 0x01 : FGCExtension.PackedFields & ~0x01);
  if (FSubImage) FSubImage->FTransparent = value;
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(int index) {
  if (FSubImage) {
    const TGIFColorMap& map = FSubImage->ActiveColorMap();
    if (map.Count() > 0 && (index < 0 || index >= map.Count())) {
      Warning(gsWarning, gif_msg::kInvalidColorIndex);
      index = 0;
    }
  }
  FGCExtension.TransparentColorIndex = static_cast<uint8_t>(index);
}

TColor TGIFGraphicControlExtension::TransparentColor() const {
  if (!FSubImage) throw GIFException(gif_msg::kColorTableEmpty);
  return FSubImage->ActiveColorMap().Colors(FGCExtension.TransparentColorIndex);
}

void TGIFGraphicControlExtension::SetTransparentColor(TColor color) {
  if (!FSubImage) throw GIFException(gif_msg::kColorTableEmpty);
  FGCExtension.TransparentColorIndex = static_cast<uint8_t>(FSubImage->ActiveColorMap().AddUnique(color));
}

void TGIFGraphicControlExtension::SaveToStream(std::ostream& stream) {
  WriteByte(stream, bsExtensionIntroducer);
  WriteByte(stream, bsGraphicControlExtension);
  WriteByte(stream, FGCExtension.BlockSize);
  WriteByte(stream, FGCExtension.PackedFields);
  WriteUInt16(stream, FGCExtension.DelayTime);
  WriteByte(stream, FGCExtension.TransparentColorIndex);
  WriteByte(stream, FGCExtension.Terminator);
}

// Text and comment ----------------------------------------------------------

void TGIFTextExtension::SaveToStream(std::ostream& stream) {
  const TGIFPlainTextExtensionRec& r = FPlainTextExtension;
  WriteByte(stream, bsExtensionIntroducer);
  WriteByte(stream, bsPlainTextExtension);
  WriteByte(stream, r.BlockSize);
  for (uint16_t v : {r.Left, r.Top, r.Width, r.Height}) WriteUInt16(stream, v);
  for (uint8_t v : {r.CellWidth, r.CellHeight, r.TextFGColorIndex, r.TextBGColorIndex}) WriteByte(stream, v);
  for (const std::string& line : FText) WriteTextBlocks(stream, line);
  WriteByte(stream, 0);
}

void TGIFCommentExtension::SaveToStream(std::ostream& stream) {
  WriteByte(stream, bsExtensionIntroducer);
  WriteByte(stream, bsCommentExtension);
  for (const std::string& line : FText) WriteTextBlocks(stream, line);
  WriteByte(stream, 0);
}

// Application ------------------------------------------------------------------

namespace {
template <size_t N>
void SetFixedText(char (&field)[N], const std::string& value) {
  if (value.size() < N) std::fill(field, field + N, ' ');
  std::memcpy(field, value.data(), std::min(N, value.size()));
}
}  // namespace

void TGIFApplicationExtension::SetIdentifier(const std::string& value) { SetFixedText(FIdent.Identifier, value); }

void TGIFApplicationExtension::SetAuthentication(const std::string& value) {
  SetFixedText(FIdent.Authentication, value);
}

void TGIFApplicationExtension::SaveToStream(std::ostream& stream) {
  WriteByte(stream, bsExtensionIntroducer);
  WriteByte(stream, bsApplicationExtension);
  WriteByte(stream, sizeof(TGIFApplicationRec));
  WriteBytes(stream, &FIdent, sizeof(TGIFApplicationRec));
  WriteAppData(stream);
  WriteByte(stream, 0);
}

void TGIFApplicationExtension::WriteAppData(std::ostream&) {}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* subImage) : TGIFApplicationExtension(subImage) {
  SetIdentifier("NETSCAPE");
  SetAuthentication("2.0");
}

void TGIFAppExtNSLoop::WriteAppData(std::ostream& stream) {
  WriteByte(stream, 3);  // sub-block: loop count
  WriteByte(stream, 1);
  WriteUInt16(stream, FLoops);
  if (FBufferSize != 0) {
    WriteByte(stream, 5);  // sub-block: buffer size
    WriteByte(stream, 2);
    WriteUInt32(stream, FBufferSize);
  }
}

void TGIFUnknownAppExtension::WriteAppData(std::ostream& stream) {
  // Blocks come from a file with 1..255 bytes; anything else is re-cut so that the
  // extension stays well formed.
  for (const TGIFBlock& block : FBlocks) WriteDataBlocks(stream, block.Data.data(), block.Data.size());
}

}  // namespace cw
