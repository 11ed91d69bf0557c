// Frames made on the worker must give the file that adding each picture in turn
// gives, for every quality, and come back in the order they were handed over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "convert/frame_reducer.h"
#include "convert/gif_animation.h"
#include "media/image_error.h"
#include "media/image_view.h"
#include "picture/effects.h"
#include "picture/noise_source.h"

namespace cw {
namespace {

// A moving gradient with noise; pictures 2 and 3 are the same, so the optimiser
// has a frame to merge away where the quality allows it.
TBitmap Picture(int number) {
  const int shown = number == 3 ? 2 : number;
  std::mt19937 random(static_cast<uint32_t>(shown));
  TBitmap picture(96, 54, 24);
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x, p += 3) {
      p[0] = static_cast<uint8_t>(x * 2 + shown * 20);
      p[1] = static_cast<uint8_t>(y * 4 + (random() % 16));
      p[2] = static_cast<uint8_t>((x + y) * 3 - shown * 7);
    }
  }
  return picture;
}

std::string Saved(TGIFImage& gif) {
  std::ostringstream out;
  gif.SaveToStream(out);
  return out.str();
}

TReducedFrame Wait(TFrameReducer& reducer) {
  for (;;)
    if (std::optional<TReducedFrame> made = reducer.Take(std::chrono::milliseconds(50))) return std::move(*made);
}

}  // namespace

TEST(FrameReducer, GivesTheFileOfAddingEachPictureInTurn) {
  const int kQualities[] = {gqBestQuality, gqNetscape216, gqGrayScale, gqWindows20, gqWindowsGray4, gqMonochrome};
  for (const int quality : kQualities)
    for (const bool dither : {true, false})
      for (const bool heldCoded : {false, true}) {
        ConversionSettings inTurnSettings;
        inTurnSettings.GifQuality = quality;
        inTurnSettings.GifDither = dither;
        ConversionSettings workerSettings = inTurnSettings;
        TGIFImage inTurn, byWorker;
        PrepareAnimation(inTurn, inTurnSettings);
        PrepareAnimation(byWorker, workerSettings);
        // As for a short animation, and for one too long to hold its frames' indices.
        const int64_t frames = heldCoded ? kHeldCodedAbove : 5;
        ChooseFrameHolding(inTurn, frames, 96, 54);
        ChooseFrameHolding(byWorker, frames, 96, 54);

        TFrameReducer reducer;
        for (int n = 0; n < 5; ++n) {
          AddAnimationFrame(inTurn, Picture(n), inTurnSettings);
          if (reducer.Pending() == TFrameReducer::kMaxPending)
            AppendAnimationFrame(byWorker, Wait(reducer).Frame, workerSettings);
          reducer.Submit(Picture(n), NextFrameRecipe(byWorker, workerSettings));
        }
        while (reducer.Pending() > 0) AppendAnimationFrame(byWorker, Wait(reducer).Frame, workerSettings);

        const std::string what =
            "quality " + std::to_string(quality) + (dither ? " dithered" : "") + (heldCoded ? " held coded" : "");
        ASSERT_EQ(byWorker.Images().Count(), 5) << what;
        // Only a long animation's frames wait for the optimiser already coded.
        EXPECT_EQ(byWorker.Images()[4]->Packed(), heldCoded) << what;
        EXPECT_EQ(byWorker.Width(), 96) << what;
        EXPECT_EQ(byWorker.Height(), 54) << what;
        OptimizeAnimation(inTurn, quality);
        OptimizeAnimation(byWorker, quality);
        EXPECT_TRUE(Saved(inTurn) == Saved(byWorker)) << what;
      }
}

TEST(FrameReducer, AFailedPictureKeepsItsPlaceInTheOrder) {
  TFrameReducer reducer;
  const TFrameRecipe good{rmNetscape, dmNearest, 8, false};
  const TFrameRecipe refused{rmQuantize, dmNearest, 9, false};  // bits outside 3..8
  reducer.Submit(Picture(0), good);
  reducer.Submit(Picture(1), refused);
  TReducedFrame first = Wait(reducer);
  reducer.Submit(Picture(2), good);
  TReducedFrame second = Wait(reducer);
  TReducedFrame third = Wait(reducer);
  ASSERT_TRUE(first.Frame && !first.Error);
  ASSERT_TRUE(!second.Frame && second.Error);
  ASSERT_TRUE(third.Frame && !third.Error);
  EXPECT_EQ(reducer.Pending(), 0);
  // The third is picture 2, not picture 0 again: their first indices differ.
  TGIFImage expected;
  expected.SetColorReduction(rmNetscape);
  expected.Add(Picture(2));
  EXPECT_EQ(std::vector<uint8_t>(third.Frame->Data(), third.Frame->Data() + third.Frame->DataSize()),
            std::vector<uint8_t>(expected.Images()[0]->Data(), expected.Images()[0]->Data() + 96 * 54));
  try {
    std::rethrow_exception(second.Error);
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Invalid Bits Per Pixel value");
  }
}

// The reducers take turns: a small picture handed over after a large one is made
// first, but comes back second.
TEST(FrameReducer, AFrameMadeEarlyWaitsForThoseHandedOverBefore) {
  TBitmap large(1200, 800, 24);
  std::mt19937 random(7);
  for (int y = 0; y < large.Height(); ++y)
    for (int x = 0; x < large.Width() * 3; ++x) large.ScanLine(y)[x] = static_cast<uint8_t>(x + y + random() % 64);
  const TFrameRecipe dithered{rmQuantizeWindows, dmFloydSteinberg, 8, true};
  TFrameReducer reducer;
  reducer.Submit(std::move(large), dithered);
  reducer.Submit(Picture(0), dithered);
  TReducedFrame first = Wait(reducer);
  TReducedFrame second = Wait(reducer);
  ASSERT_TRUE(first.Frame && second.Frame);
  EXPECT_EQ(first.Frame->Width(), 1200);
  EXPECT_EQ(second.Frame->Width(), 96);
}

// Dropping the reducer (the run cancelled) stops the pictures on the workers at
// their next row instead of waiting until they are made: two 8000x4000 pictures
// take seconds of work to reduce with the best quality. The work done after the
// drop is counted in processor time, which a loaded machine does not stretch.
TEST(FrameReducer, GoingStopsThePicturesBeingMade) {
  const TFrameRecipe best{rmQuantizeWindows, dmFloydSteinberg, 8, false};
  std::optional<TFrameReducer> reducer(std::in_place);
  for (int n = 0; n < TFrameReducer::kReducers; ++n) {
    TBitmap large(8000, 4000, 24);
    for (int y = 0; y < large.Height(); ++y)
      for (int x = 0; x < large.Width() * 3; ++x) large.ScanLine(y)[x] = static_cast<uint8_t>((x * 7) ^ (y * 13) ^ n);
    reducer->Submit(std::move(large), best);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // both are on the workers
  const std::clock_t start = std::clock();
  reducer.reset();
  const double going = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  EXPECT_LT(going, 1.0);
}

// The shared palette's pictures are only prepared: the picture comes back, resized
// and with its effect, as the run's work image would have it, and no frame.
TEST(FrameReducer, APrepareOnlyRecipeGivesThePreparedPicture) {
  TImageView view;
  view.IO.Bitmap() = Picture(3);
  ResampleWorkImage(view, 48, 27, 1);
  ApplyWorkImageEffect(view, "Invert");
  TFrameReducer reducer;
  reducer.Submit(Picture(3), TFrameRecipe{.PrepareOnly = true}, TPictureRecipe{true, 48, 27, 1, "Invert"});
  TReducedFrame made = Wait(reducer);
  ASSERT_FALSE(made.Error);
  EXPECT_FALSE(made.Frame);
  ASSERT_EQ(made.Picture.Width(), 48);
  ASSERT_EQ(made.Picture.Height(), 27);
  for (int y = 0; y < 27; ++y)
    EXPECT_EQ(0, std::memcmp(made.Picture.ScanLine(y), view.IO.Bitmap().ScanLine(y), 48 * 3)) << "row " << y;
}

// "Noise" draws from one generator for the program: its pictures are prepared one
// after another, in order, and take the same numbers as when added in turn.
TEST(FrameReducer, NoiseIsDrawnInTheOrderOfThePictures) {
  ConversionSettings settings;
  settings.GifQuality = gqNetscape216;
  const TPictureRecipe prepare{true, 400, 300, 1, "Noise"};
  TGIFImage inTurn, byWorker;
  PrepareAnimation(inTurn, settings);
  PrepareAnimation(byWorker, settings);
  SeedNoise(99);
  TImageView view;
  for (int n = 0; n < 8; ++n) {
    view.IO.Bitmap() = Picture(n);
    ResampleWorkImage(view, prepare.Width, prepare.Height, prepare.Interpolation);
    ApplyWorkImageEffect(view, prepare.Effect);
    AddAnimationFrame(inTurn, view.IO.Bitmap(), settings);
  }
  SeedNoise(99);
  TFrameReducer reducer;
  for (int n = 0; n < 8; ++n) {
    if (reducer.Pending() == TFrameReducer::kMaxPending) AppendAnimationFrame(byWorker, Wait(reducer).Frame, settings);
    reducer.Submit(Picture(n), NextFrameRecipe(byWorker, settings), prepare);
  }
  while (reducer.Pending() > 0) AppendAnimationFrame(byWorker, Wait(reducer).Frame, settings);
  EXPECT_TRUE(Saved(inTurn) == Saved(byWorker));
}

// Pictures are resized and have their effect applied as the run's work image would,
// the toolkit's layer effects included, and best quality's palette is that of the
// prepared picture; a picture it cannot prepare fails alone.
TEST(FrameReducer, PreparesPicturesAsTheWorkImageWould) {
  const struct {
    int Width, Height, Interpolation;
    const char* Effect;
    int Quality;
  } kCases[] = {{61, 37, 1, "Brighten", gqNetscape216},
                {130, 70, 0, "GrayScale", gqNetscape216},
                {40, 20, 2, "Invert", gqNetscape216},
                {96, 54, 1, "Emboss", gqNetscape216},
                {61, 37, 1, "Brighten", gqBestQuality},
                {96, 54, 1, "Invert", gqBestQuality},
                // Without an effect the reducers prepare the pictures themselves.
                {130, 70, 0, "None", gqBestQuality},
                {40, 20, 2, "None", gqNetscape216}};
  for (const auto& c : kCases) {
    ConversionSettings settings;
    settings.GifQuality = c.Quality;
    TGIFImage inTurn, byWorker;
    PrepareAnimation(inTurn, settings);
    PrepareAnimation(byWorker, settings);
    TImageView view;
    TFrameReducer reducer;
    const TPictureRecipe prepare{c.Width != 96, c.Width, c.Height, c.Interpolation, c.Effect};
    for (int n = 0; n < 4; ++n) {
      view.IO.Bitmap() = Picture(n);
      if (prepare.Resize) ResampleWorkImage(view, c.Width, c.Height, c.Interpolation);
      ApplyWorkImageEffect(view, c.Effect);
      AddAnimationFrame(inTurn, view.IO.Bitmap(), settings);
      if (reducer.Pending() == TFrameReducer::kMaxPending)
        AppendAnimationFrame(byWorker, Wait(reducer).Frame, settings);
      reducer.Submit(Picture(n), NextFrameRecipe(byWorker, settings), prepare);
    }
    while (reducer.Pending() > 0) AppendAnimationFrame(byWorker, Wait(reducer).Frame, settings);
    ASSERT_EQ(byWorker.Images().Count(), 4) << c.Effect;
    EXPECT_EQ(byWorker.Width(), c.Width) << c.Effect;
    OptimizeAnimation(inTurn, c.Quality);
    OptimizeAnimation(byWorker, c.Quality);
    EXPECT_TRUE(Saved(inTurn) == Saved(byWorker)) << c.Effect << " quality " << c.Quality;
  }

  TFrameReducer reducer;
  const TFrameRecipe recipe{rmNetscape, dmNearest, 8, false};
  reducer.Submit(Picture(0), recipe, TPictureRecipe{true, 0, 10, 1, "None"});  // no picture is 0 wide
  reducer.Submit(Picture(1), recipe, TPictureRecipe{true, 48, 27, 1, "None"});
  TReducedFrame refused = Wait(reducer);
  TReducedFrame made = Wait(reducer);
  ASSERT_TRUE(!refused.Frame && refused.Error);
  EXPECT_THROW(std::rethrow_exception(refused.Error), ImageException);
  ASSERT_TRUE(made.Frame && !made.Error);
  EXPECT_EQ(made.Frame->Width(), 48);
}

}  // namespace cw
