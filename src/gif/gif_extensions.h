// Extension blocks written before a frame: graphic control, plain text, comment and
// application extensions (NETSCAPE looping and unknown ones).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gif/gif_item.h"

namespace cw {

class TGIFSubImage;

enum TDisposalMethod { dmNone, dmNoDisposal, dmBackground, dmPrevious };

inline constexpr uint8_t bsExtensionIntroducer = 0x21;
inline constexpr uint8_t bsPlainTextExtension = 0x01;
inline constexpr uint8_t bsGraphicControlExtension = 0xF9;
inline constexpr uint8_t bsCommentExtension = 0xFE;
inline constexpr uint8_t bsApplicationExtension = 0xFF;

// An extension belongs to one frame and must not outlive it. Once appended to the
// frame's Extensions list it is owned (and destroyed) by that list.
class TGIFExtension : public TGIFItem {
 public:
  explicit TGIFExtension(TGIFSubImage* subImage);
  TGIFSubImage* SubImage() const { return FSubImage; }
  TGIFImage* Image() const override;
  TGIFVersion Version() const override { return gv89a; }
  virtual uint8_t ExtensionType() const = 0;

 protected:
  TGIFSubImage* FSubImage;
};

using TGIFExtensionList = TGIFList<TGIFExtension>;

#pragma pack(push, 1)
struct TGIFGCERec {
  uint8_t BlockSize = 4;
  uint8_t PackedFields = 0;
  uint16_t DelayTime = 0;
  uint8_t TransparentColorIndex = 0;
  uint8_t Terminator = 0;
};
struct TGIFPlainTextExtensionRec {
  uint8_t BlockSize = 12;
  uint16_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint8_t CellWidth = 0, CellHeight = 0;
  uint8_t TextFGColorIndex = 0, TextBGColorIndex = 0;
};
struct TGIFApplicationRec {
  char Identifier[8] = {};
  char Authentication[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(TGIFGCERec) == 6 && sizeof(TGIFPlainTextExtensionRec) == 13 && sizeof(TGIFApplicationRec) == 11);

class TGIFGraphicControlExtension : public TGIFExtension {
 public:
  // Becomes the frame's graphic control extension when it has none yet.
  explicit TGIFGraphicControlExtension(TGIFSubImage* subImage);
  ~TGIFGraphicControlExtension() override;
  uint8_t ExtensionType() const override { return bsGraphicControlExtension; }
  void SaveToStream(std::ostream& stream) override;

  int Delay() const { return FGCExtension.DelayTime; }
  void SetDelay(int hundredths) { FGCExtension.DelayTime = static_cast<uint16_t>(hundredths); }
  TDisposalMethod Disposal() const { return static_cast<TDisposalMethod>((FGCExtension.PackedFields >> 2) & 7); }
  void SetDisposal(TDisposalMethod value);
  bool UserInput() const { return FGCExtension.PackedFields & 0x02; }
  void SetUserInput(bool value);
  bool Transparent() const { return FGCExtension.PackedFields & 0x01; }
  // Also sets the frame's transparency.
  void SetTransparent(bool value);
  int TransparentColorIndex() const { return FGCExtension.TransparentColorIndex; }
  // An index beyond a non-empty active table warns "Invalid color index" and stores 0.
  void SetTransparentColorIndex(int index);
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);

  TGIFGCERec FGCExtension;

 private:
  friend class TGIFSubImage;  // detaches the blocks it outlives
};

// Text lines written as data sub-blocks.
using TGIFTextLines = std::vector<std::string>;

class TGIFTextExtension : public TGIFExtension {
 public:
  using TGIFExtension::TGIFExtension;
  uint8_t ExtensionType() const override { return bsPlainTextExtension; }
  void SaveToStream(std::ostream& stream) override;

  TGIFPlainTextExtensionRec FPlainTextExtension;
  TGIFTextLines FText;
};

class TGIFCommentExtension : public TGIFExtension {
 public:
  using TGIFExtension::TGIFExtension;
  uint8_t ExtensionType() const override { return bsCommentExtension; }
  void SaveToStream(std::ostream& stream) override;

  TGIFTextLines FText;
};

class TGIFApplicationExtension : public TGIFExtension {
 public:
  using TGIFExtension::TGIFExtension;
  uint8_t ExtensionType() const override { return bsApplicationExtension; }
  void SaveToStream(std::ostream& stream) override;

  std::string Identifier() const { return std::string(FIdent.Identifier, 8); }
  std::string Authentication() const { return std::string(FIdent.Authentication, 3); }
  // Copies at most 8 (3) characters; a shorter value is padded with blanks.
  void SetIdentifier(const std::string& value);
  void SetAuthentication(const std::string& value);

  TGIFApplicationRec FIdent;

 protected:
  // Writes the data sub-blocks that follow the identification block.
  virtual void WriteAppData(std::ostream& stream);
};

class TGIFAppExtNSLoop : public TGIFApplicationExtension {
 public:
  explicit TGIFAppExtNSLoop(TGIFSubImage* subImage);
  int Loops() const { return FLoops; }
  void SetLoops(int value) { FLoops = static_cast<uint16_t>(value); }
  uint32_t BufferSize() const { return FBufferSize; }
  void SetBufferSize(uint32_t value) { FBufferSize = value; }

  uint16_t FLoops = 0;  // 0 = repeat for ever
  uint32_t FBufferSize = 0;

 protected:
  void WriteAppData(std::ostream& stream) override;
};

struct TGIFBlock {
  std::vector<uint8_t> Data;  // 1..255 bytes; its size is the block's length byte
  int Size() const { return static_cast<int>(Data.size()); }
};

class TGIFUnknownAppExtension : public TGIFApplicationExtension {
 public:
  using TGIFApplicationExtension::TGIFApplicationExtension;
  std::vector<TGIFBlock> FBlocks;

 protected:
  void WriteAppData(std::ostream& stream) override;
};

}  // namespace cw
