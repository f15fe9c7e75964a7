/*
 * Checks how resize options become a pixel size and then ffmpeg filter texts, without opening a
 * picture. A target is resolved from the options and the source size, after rotation and crop have
 * been counted in; either side of it may stay open. The same optional target type feeds the scale
 * filter, where an open side is left for ffmpeg to work out. Other helpers complete an open side
 * from a known size or find a smaller size to decode at. A missing source size is an error only
 * where the proportions depend on it.
 */
#include "services/image/image_sizing.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"
#include "utils/conversion_exception.h"

namespace {

using ImageSizing::TargetSize;

// Starts from the default options, so each case differs from them only in the fields it names.
ImageOptions percent(double value) {
    return ImageOptions{}.copyWith({.resizeMode = ResizeMode::percent, .percent = value});
}

// An empty side means the user left it open. Whether it can be filled in later depends on the
// source size being known.
ImageOptions box(std::optional<int> width, std::optional<int> height, bool keepAspect) {
    return ImageOptions{}.copyWith({.resizeMode = ResizeMode::dimensions,
                                    .width = width,
                                    .height = height,
                                    .keepAspectRatio = keepAspect});
}

// Both sides of a comparison go through this text, so failures are readable. No target at all and
// a target with two open sides stay distinct: "no target" against "nonexnone".
std::string describe(const std::optional<TargetSize>& target) {
    if (!target) {
        return "no target";
    }
    const auto side = [](std::optional<int> v) { return v ? std::to_string(*v) : "none"; };
    return side(target->width) + "x" + side(target->height);
}

// Halves round up: 50 percent of 1001x801 is 500.5x400.5 and gives 501x401. With the shape locked,
// the smaller factor wins: 800x800 around 4000x3000 allows 0.2 and 0.267, so 0.2 gives 800x600. An
// open side follows the shape even when the lock is off, as 1000 high gives 4000 * 1000 / 3000 =
// 1333 wide.
TEST(ImageSizing, TargetSizeTable) {
    const QSize photo(4000, 3000);
    // The edits change the shape before scaling: the edited picture is 1500x4000, so a width of
    // 1000 gives a height of 4000 * 1000 / 1500 = 2667.
    const ImageOptions rotatedHalf =
        box(1000, std::nullopt, true)
            .copyWith({.rotationDegrees = 90, .crop = ImageCrop{0, 0, 0.5, 1}});
    const struct {
        const char* name;
        ImageOptions options;
        std::optional<QSize> source;
        std::optional<TargetSize> expected;
    } cases[] = {
        {"no resizing", ImageOptions{}, photo, std::nullopt},
        {"dimensions without sides", box(std::nullopt, std::nullopt, true), photo, std::nullopt},
        {"percent rounds halves up", percent(50), QSize(1001, 801), TargetSize{501, 401}},
        {"percent never below one pixel", percent(1), QSize(40, 30), TargetSize{1, 1}},
        {"box keeps the shape", box(800, 800, true), photo, TargetSize{800, 600}},
        {"box enlarges", box(8000, std::nullopt, true), photo, TargetSize{8000, 6000}},
        {"only height kept", box(std::nullopt, 300, true), photo, TargetSize{400, 300}},
        {"stretch", box(800, 800, false), photo, TargetSize{800, 800}},
        {"free width only", box(1000, std::nullopt, false), photo, TargetSize{1000, 750}},
        {"free height only", box(std::nullopt, 1000, false), photo, TargetSize{1333, 1000}},
        {"free width, size unknown", box(640, std::nullopt, false), std::nullopt,
         TargetSize{640, std::nullopt}},
        {"stretch, size unknown", box(640, 480, false), std::nullopt, TargetSize{640, 480}},
        // Rotation and crop first: 4000x3000 turned is 3000x4000, half of it 1500x4000.
        {"after edits", rotatedHalf, photo, TargetSize{1000, 2667}},
        {"portrait upright source", percent(50), QSize(3000, 4000), TargetSize{1500, 2000}},
    };
    for (const auto& c : cases) {
        const auto target = ImageSizing::resolveTarget(c.options, c.source);
        EXPECT_EQ(describe(target), describe(c.expected)) << c.name;
    }
}

// Percent needs the source size for both sides. A locked box needs it even with both sides given,
// because only the shape tells which side limits the result. The unlocked boxes in the table above
// get by without it.
TEST(ImageSizing, UnknownSizeFailsWhereTheShapeIsNeeded) {
    const struct {
        ImageOptions options;
        const char* message;
        const char* hint;
    } cases[] = {
        {percent(50), "Could not read the image size, so resizing is unavailable.",
         "Turn off resizing, or use a JPEG or PNG copy of this file."},
        {box(800, std::nullopt, true),
         "Could not read the image size, so it cannot be scaled proportionally.",
         "Enter both a width and a height, or turn off resizing."},
        {box(800, 600, true),
         "Could not read the image size, so it cannot be scaled proportionally.",
         "Enter both a width and a height, or turn off resizing."},
    };
    for (const auto& c : cases) {
        try {
            ImageSizing::resolveTarget(c.options, std::nullopt);
            // This records a failure without throwing, so the handler below does not mistake it
            // for the expected exception.
            ADD_FAILURE() << c.message;
        } catch (const ConversionException& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(error.hint(), QString::fromUtf8(c.hint));
        }
    }
}

// One explicit side is enough to count, but a box with no sides asks for nothing. Percent mode
// scales both sides alike, so it is no stretch even with the lock off.
TEST(ImageSizing, StretchIsAnUnlockedExplicitSize) {
    EXPECT_TRUE(ImageSizing::asksForStretch(box(800, std::nullopt, false)));
    EXPECT_TRUE(ImageSizing::asksForStretch(box(800, 600, false)));
    EXPECT_FALSE(ImageSizing::asksForStretch(box(800, 600, true)));
    EXPECT_FALSE(ImageSizing::asksForStretch(box(std::nullopt, std::nullopt, false)));
    EXPECT_FALSE(ImageSizing::asksForStretch(percent(50).copyWith({.keepAspectRatio = false})));
}

// An open side is computed from the source shape and kept at one pixel or more: 3 * 100 / 4000 =
// 0.075 would otherwise round to 0.
TEST(ImageSizing, ResizedAndCoveringSizes) {
    EXPECT_EQ(ImageSizing::resizedSize({3000, 4000}, {1000, std::nullopt}), QSize(1000, 1333));
    EXPECT_EQ(ImageSizing::resizedSize({3000, 4000}, {std::nullopt, 1000}), QSize(750, 1000));
    EXPECT_EQ(ImageSizing::resizedSize({3000, 4000}, {800, 800}), QSize(800, 800));
    EXPECT_EQ(ImageSizing::resizedSize({3, 4000}, {1, std::nullopt}), QSize(1, 1333));
    EXPECT_EQ(ImageSizing::resizedSize({4000, 3}, {100, std::nullopt}), QSize(100, 1));

    // The desktop codec: the smallest size of the same shape that covers both minimums.
    EXPECT_EQ(ImageSizing::coveringSize({4000, 3000}, 800, 600), QSize(800, 600));
    // Covering takes the larger factor, unlike fitting into a box: 800 / 3000 beats 800 / 4000,
    // and 4000 * 800 / 3000 = 1067. The next two lines show the cap, as the result does not grow
    // past the source.
    EXPECT_EQ(ImageSizing::coveringSize({4000, 3000}, 800, 800), QSize(1067, 800));
    EXPECT_EQ(ImageSizing::coveringSize({4000, 3000}, 8000, 6000), QSize(4000, 3000));
    EXPECT_EQ(ImageSizing::coveringSize({4000, 3000}, 32768, 32768), QSize(4000, 3000));
    // Sides round to the nearest pixel. The factor 401 / 801 makes the width 501.13, which stays
    // 501 and still covers the minimum.
    EXPECT_EQ(ImageSizing::coveringSize({1001, 801}, 501, 401), QSize(501, 401));
}

// The order of the filters matters, since each one works on the output of the one before. Rotation
// comes first, so crop fractions refer to the turned picture, and iw and ih are its sides. In
// ffmpeg transpose=1 is a quarter turn clockwise and transpose=2 one counterclockwise, which
// equals 270 degrees. A half turn is written as two flips, so a horizontal flip on top adds a
// second hflip.
TEST(ImageSizing, EditFilterTexts) {
    const struct {
        ImageOptions options;
        QStringList expected;
    } cases[] = {
        {ImageOptions{}, {}},
        {ImageOptions{}.copyWith({.rotationDegrees = 90}), {"transpose=1"}},
        {ImageOptions{}.copyWith({.rotationDegrees = 270}), {"transpose=2"}},
        {ImageOptions{}.copyWith({.rotationDegrees = 180, .flipHorizontal = true}),
         {"hflip", "vflip", "hflip"}},
        {ImageOptions{}.copyWith({.flipHorizontal = true, .flipVertical = true}),
         {"hflip", "vflip"}},
        {ImageOptions{}.copyWith({.crop = ImageCrop{0.25, 0.1, 0.5, 0.75}}),
         {"crop=iw*0.500000:ih*0.750000:iw*0.250000:ih*0.100000"}},
        {ImageOptions{}.copyWith({.rotationDegrees = 90, .crop = ImageCrop{0, 0, 0.5, 1}}),
         {"transpose=1", "crop=iw*0.500000:ih*1.000000:iw*0.000000:ih*0.000000"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageSizing::editFilters(c.options), c.expected)
            << c.expected.join(',').toStdString();
    }
}

// For an open side, -1 lets ffmpeg keep the proportions, and -2 also makes the result divisible by
// two. A target with both sides open yields no filter, just like no target. Unlocked sizes add
// setsar=1 because the scale filter otherwise adjusts the pixel shape to preserve the old display
// proportions, which would undo the stretch in players that honour it.
TEST(ImageSizing, ScaleFilterTexts) {
    const struct {
        std::optional<TargetSize> target;
        bool keepAspect;
        std::optional<QString> expected;
    } cases[] = {
        {std::nullopt, true, std::nullopt},
        {TargetSize{}, false, std::nullopt},
        {TargetSize{800, 600}, true, "scale=800:600"},
        {TargetSize{std::nullopt, 600}, true, "scale=-2:600"},
        {TargetSize{800, std::nullopt}, true, "scale=800:-2"},
        {TargetSize{800, 800}, false, "scale=800:800,setsar=1"},
        {TargetSize{640, std::nullopt}, false, "scale=640:-1,setsar=1"},
        {TargetSize{std::nullopt, 480}, false, "scale=-1:480,setsar=1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageSizing::scaleFilter(c.target, c.keepAspect), c.expected)
            << describe(c.target);
    }
}

}  // namespace
