// TFormatCard: the Format option card says what a run will make: the format as
// its caption and, for an animated GIF, the quality and the time each picture
// is shown on a small line below it; the whole sentence is its tooltip.
#pragma once

class QLabel;

namespace cw {

class TKVTButton;
struct ConversionSettings;

class TFormatCard {
 public:
  // The card's caption offset as dressed is its place without a detail line.
  explicit TFormatCard(TKVTButton& card);

  void Show(const ConversionSettings& settings);
  const QLabel& DetailLine() const { return *FDetail; }

 private:
  TKVTButton& FCard;
  QLabel* FDetail;
  int FCaptionTop;
};

}  // namespace cw
