/*
 * Checks the arithmetic behind image rotation, mirroring and cropping, without loading any image.
 * Crops are fractions of the picture from 0 to 1, and rotations are degrees that get snapped to
 * quarter turns before use. The tests fix the rounding and clamping rules, which differ between
 * the size shown to people and the pixel rectangle that is cut.
 */
#include "models/image_edits.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace {

// Halfway angles go up to the next quarter: 45 gives 90 and 315 reaches 360, which wraps to 0.
// Negative angles wrap into 0..270, so -450, five quarter turns back, gives 270.
TEST(ImageEdits, NormaliseRotationSnapsToQuarterTurns) {
    const std::pair<int, int> cases[] = {{0, 0},      {90, 90},   {-90, 270}, {45, 90},
                                         {44, 0},     {315, 0},   {360, 0},   {450, 90},
                                         {-450, 270}, {135, 180}, {225, 270}, {-1, 0}};
    for (const auto& [degrees, expected] : cases) {
        EXPECT_EQ(ImageEdits::normaliseRotation(degrees), expected) << degrees;
    }
}

TEST(ImageEdits, DescribeEditsListsRotationMirroringAndCropInOrder) {
    const ImageCrop half{0.25, 0.25, 0.5, 0.5};
    // The percentage is the area kept: 0.5 * 0.5 = 25%.
    EXPECT_EQ(ImageEdits::describeEdits(half, true, true, -90),
              QStringList({"rotated 270°", "flipped horizontal + vertical", "cropped to 25%"}));
    EXPECT_EQ(ImageEdits::describeEdits(ImageCrop::full(), false, true, 0),
              QStringList({"flipped vertical"}));
    EXPECT_EQ(ImageEdits::describeEdits(ImageCrop{0, 0, 0.5, 0.995}, false, false, 360),
              QStringList({"cropped to 50%"}));  // 49.75 rounds half away from zero
    // The crop misses the full frame by only 0.00005, which is within the tolerance, so no edit is
    // reported.
    EXPECT_TRUE(
        ImageEdits::describeEdits(ImageCrop{0.00005, 0, 0.99995, 1}, false, false, 0).isEmpty());
}

TEST(ImageEdits, SwapsAxesForQuarterTurnsOnly) {
    EXPECT_TRUE(ImageEdits::swapsAxes(90));
    EXPECT_TRUE(ImageEdits::swapsAxes(-90));
    EXPECT_FALSE(ImageEdits::swapsAxes(180));
    EXPECT_FALSE(ImageEdits::swapsAxes(44));
}

TEST(ImageEdits, EffectiveSizeRotatesThenCropsWithRounding) {
    // The turn comes first: 4000x3000 becomes 3000x4000, and half of that width is 1500. Cropping
    // before turning would give 3000x2000 instead.
    EXPECT_EQ(ImageEdits::effectiveSize(ImageCrop{0, 0, 0.5, 1}, 90, 4000, 3000),
              QSize(1500, 4000));
    EXPECT_EQ(ImageEdits::effectiveSize(ImageCrop::full(), 180, 4000, 3000), QSize(4000, 3000));
    // 50.5 and 1.5 both round up. cropPixels truncates instead, so half of 101 is 51 here but 50
    // there.
    EXPECT_EQ(ImageEdits::effectiveSize(ImageCrop{0, 0, 0.5, 0.5}, 0, 101, 3), QSize(51, 2));
    // A crop below the minimum is widened to 1 % before it is applied.
    EXPECT_EQ(ImageEdits::effectiveSize(ImageCrop{0, 0, 0.001, 0.001}, 0, 50, 50), QSize(1, 1));
}

TEST(ImageEdits, CropPixelsTruncatesAndStaysInside) {
    EXPECT_EQ(ImageEdits::cropPixels(ImageCrop{0.25, 0.25, 0.5, 0.5}, 101, 101),
              QRect(25, 25, 50, 50));
    EXPECT_EQ(ImageEdits::cropPixels(ImageCrop::full(), 640, 480), QRect(0, 0, 640, 480));
    // Out-of-range fractions are pulled back inside before conversion to pixels.
    EXPECT_EQ(ImageEdits::cropPixels(ImageCrop{0.9, 0.9, 0.5, 0.5}, 100, 100),
              QRect(50, 50, 50, 50));
    // 10 * 0.01 truncates to 0 pixels, so the result is raised to 1 to keep the rectangle from
    // being empty.
    EXPECT_EQ(ImageEdits::cropPixels(ImageCrop{0.5, 0.5, 0.01, 0.01}, 10, 10), QRect(5, 5, 1, 1));
}

TEST(ImageEdits, CentredWithAspect) {
    // The arguments are the image's aspect and the wanted one. 1 / (4/3) = 0.75 of the width is
    // kept, and the spare 0.25 is shared equally between both sides.
    const ImageCrop square = ImageEdits::centredWithAspect(4.0 / 3.0, 1.0);
    EXPECT_DOUBLE_EQ(square.left, 0.125);
    EXPECT_DOUBLE_EQ(square.top, 0);
    EXPECT_DOUBLE_EQ(square.width, 0.75);
    EXPECT_DOUBLE_EQ(square.height, 1);

    const ImageCrop wide = ImageEdits::centredWithAspect(4.0 / 3.0, 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(wide.left, 0);
    EXPECT_DOUBLE_EQ(wide.width, 1);
    EXPECT_DOUBLE_EQ(wide.height, 0.75);
    EXPECT_DOUBLE_EQ(wide.top, 0.125);

    // An aspect of zero or below has no usable ratio, so the full frame comes back.
    EXPECT_EQ(ImageEdits::centredWithAspect(0, 1), ImageCrop::full());
    EXPECT_EQ(ImageEdits::centredWithAspect(1.5, -1), ImageCrop::full());
}

}  // namespace
