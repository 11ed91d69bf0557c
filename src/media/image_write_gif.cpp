// A still GIF: the picture at 8 bits (at most 256 colours) as the one frame of a
// GIF image, written by the GIF encoder.
#include "gif/gif_image.h"
#include "media/image_depth.h"
#include "media/image_error.h"
#include "media/image_writers.h"

namespace cw {

void SaveGIFFile(const TBitmap& picture, const TImageParams&, const std::string& path, TReplaceRule rule) {
  // GIF holds palettes only: any depth but 1 and 4 bits is written at 8.
  const TBitmap image = ConvertToSaveDepth(picture, 8, 1);
  try {
    TGIFImage gif;
    gif.Assign(image);
    gif.SaveToFile(path, rule);  // temporary name and rename, like every writer here
  } catch (const TFileAppeared&) {
    throw;
  } catch (const std::exception& error) {
    throw ImageException(std::string("GIF: cannot write ") + path + ": " + error.what());
  }
}

}  // namespace cw
