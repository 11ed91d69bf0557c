#include "convert/size_limit.h"

#include <algorithm>
#include <cmath>

#include "common/byte_size_text.h"
#include "common/number_text.h"

namespace cw {

namespace {
// The suggestion aims this far below the limit: the size follows pixels and
// pictures only roughly (fewer pictures differ more from each other).
constexpr double kMargin = 0.8;
}  // namespace

std::string SizeLimitAdvice(int64_t limit, int64_t smallest, int width, int height, double rate) {
  // The header and colour table stay whatever the size and rate.
  constexpr int64_t kFixed = 800;
  const double share = kMargin * static_cast<double>(std::max<int64_t>(limit - kFixed, 1)) /
                       static_cast<double>(std::max<int64_t>(smallest - kFixed, 1));
  const double side = std::sqrt(share);
  const int fitWidth = std::max(1, static_cast<int>(width * side)),
            fitHeight = std::max(1, static_cast<int>(height * side));
  const double fitRate = std::floor(rate * share * 100.0) / 100.0;
  std::string text = "The animated GIF cannot be made within " + ByteSizeText(limit) +
                     ": even at level 1 it would take about " + ByteSizeText(smallest) +
                     ". It would fit at an output size of about " + std::to_string(fitWidth) + "x" +
                     std::to_string(fitHeight);
  if (fitRate > 0) text += ", or at about " + FormatDecimalDot(fitRate) + " pictures a second";
  return text + ". Nothing was written.";
}

}  // namespace cw
