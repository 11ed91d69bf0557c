// JPEG through libjpeg, always 24-bit colour (a JPEG holds no palette), with an
// EXIF block (APP1) naming maker, model and software when the parameters ask
// for one.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <libexif/exif-data.h>

#include "media/image_error.h"
#include "media/image_file.h"
#include "media/image_writers.h"

namespace cw {

namespace {

// Error state handed to libjpeg: Manager comes first, so the library's err pointer can be cast
// back to the whole struct in OnJpegError.
struct TJpegFailure {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX] = "";
};

// Replaces libjpeg's exiting error handler: it formats the message into the failure buffer, then
// jumps back to the setjmp in WriteJpeg, which destroys the compressor and returns false.
void OnJpegError(j_common_ptr info) {
  auto* failure = reinterpret_cast<TJpegFailure*>(info->err);
  info->err->format_message(info, failure->Message);
  std::longjmp(failure->Jump, 1);
}

// Warnings and trace messages are dropped.
void OnJpegMessage(j_common_ptr, int) {}

void SetAsciiTag(ExifData* exif, ExifTag tag, const std::string& text) {
  // The entry is added to IFD 0 before it is initialised, and the local reference is released at
  // the end so that the content holds it.
  ExifEntry* entry = exif_entry_new();
  if (!entry) throw ImageException("EXIF: out of memory");
  exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
  exif_entry_initialize(entry, tag);
  // exif_entry_initialize gives no storage to free-text tags; supply it.
  ExifMem* memory = exif_mem_new_default();
  // Any storage the initialiser did give is freed before a buffer sized for the text and its
  // terminating zero replaces it; "Camera" gives size and components of 7.
  if (entry->data) exif_mem_free(memory, entry->data);
  entry->size = static_cast<unsigned>(text.size() + 1);
  entry->components = entry->size;
  entry->format = EXIF_FORMAT_ASCII;
  entry->data = static_cast<unsigned char*>(exif_mem_alloc(memory, entry->size));
  exif_mem_unref(memory);
  if (!entry->data) {
    exif_entry_unref(entry);
    throw ImageException("EXIF: out of memory");
  }
  std::memcpy(entry->data, text.c_str(), entry->size);
  exif_entry_unref(entry);
}

// The APP1 payload: "Exif\0\0" and a TIFF structure with IFD 0.
std::vector<uint8_t> ExifBlock(const TImageParams& params) {
  std::unique_ptr<ExifData, decltype(&exif_data_unref)> exif(exif_data_new(), exif_data_unref);
  if (!exif) throw ImageException("EXIF: out of memory");
  // Intel byte order and the compressed layout are set before exif_data_fix, which fills IFD 0
  // with its mandatory tags.
  exif_data_set_data_type(exif.get(), EXIF_DATA_TYPE_COMPRESSED);
  exif_data_set_byte_order(exif.get(), EXIF_BYTE_ORDER_INTEL);
  exif_data_fix(exif.get());
  SetAsciiTag(exif.get(), EXIF_TAG_MAKE, params.EXIF_Make);
  SetAsciiTag(exif.get(), EXIF_TAG_MODEL, params.EXIF_Model);
  SetAsciiTag(exif.get(), EXIF_TAG_SOFTWARE, params.EXIF_Software);
  unsigned char* data = nullptr;
  unsigned int size = 0;
  exif_data_save_data(exif.get(), &data, &size);
  if (!data) throw ImageException("EXIF: cannot build the block");
  // Copies the buffer that libexif allocated, then releases that buffer with free.
  std::vector<uint8_t> block(data, data + size);
  std::free(data);
  // An APP1 length field is 16 bits and counts its own two bytes, so the payload is capped at
  // 65535 - 2 = 65533.
  if (block.size() > 65533) throw ImageException("EXIF: block too large");
  return block;
}

// Plain values only between setjmp and the calls that may jump.
bool WriteJpeg(std::FILE* file, const TBitmap& image, int quality, const std::vector<uint8_t>* exif,
               TJpegFailure& failure) {
  jpeg_compress_struct info;
  // The handlers are installed before jpeg_create_compress so that failures during creation also
  // jump.
  info.err = jpeg_std_error(&failure.Manager);
  failure.Manager.error_exit = OnJpegError;
  failure.Manager.emit_message = OnJpegMessage;
  if (setjmp(failure.Jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(image.Width());
  info.image_height = static_cast<JDIMENSION>(image.Height());
  info.input_components = 3;
  // Rows are fed as stored, blue first, through libjpeg-turbo's extended BGR input space.
  info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // The EXIF marker goes right after jpeg_start_compress, which has already emitted SOI and the
  // JFIF header.
  if (exif) jpeg_write_marker(&info, JPEG_APP0 + 1, exif->data(), static_cast<unsigned>(exif->size()));
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.ScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

void SaveJpegFile(const TBitmap& picture, const TImageParams& params, const std::string& path, TReplaceRule rule) {
  if (picture.Empty()) throw ImageException("The picture is empty");
  const TBitmap image = picture.BitsPerPixel() == 24 ? picture : ConvertToTrueColour(picture, 24);
  // Quality is clamped to 1..100, so 0 becomes 1 and 150 becomes 100.
  const int quality = params.JPEG_Quality < 1 ? 1 : (params.JPEG_Quality > 100 ? 100 : params.JPEG_Quality);
  // Built before any file work, so an EXIF failure throws before this function touches the disk.
  const std::vector<uint8_t> exif = params.EXIF_HasEXIFData ? ExifBlock(params) : std::vector<uint8_t>();
  WriteImageFileAtomically(
      path,
      [&](const std::string& temp) {
        TFileHandle file = CreateBinaryFile(temp, path);
        TJpegFailure failure;
        if (!WriteJpeg(file.get(), image, quality, params.EXIF_HasEXIFData ? &exif : nullptr, failure))
          throw ImageException("JPEG: cannot write " + path + ": " + failure.Message);
        CloseChecked(file, path);
      },
      rule);
}

}  // namespace cw
