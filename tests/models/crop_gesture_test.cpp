/*
 * Checks how a press and a drag on the crop frame turn into a new crop, and how typed percentages
 * do the same. Crops are fractions of the picture while presses and movements are in points of the
 * box on screen, so most expected values are a movement divided by 400 or 300. A press first picks
 * a handle, and a drag then moves the edges which that handle holds. Tables of named cases feed
 * the parameterised tests.
 */
#include "models/crop_gesture.h"

#include <gtest/gtest.h>

#include "models/crop_fields.h"
#include "models/image_edits.h"
#include "support/qt_printers.h"

// GoogleTest finds these printers through the namespace of the printed type. CropHandle, ImageCrop
// and CropFields are global, so their printers must stay outside the unnamed namespace below.
void PrintTo(CropHandle handle, std::ostream* out) {
    *out << name(handle).toStdString();
}

void PrintTo(const ImageCrop& crop, std::ostream* out) {
    *out << crop.debugString().toStdString();
}

void PrintTo(const CropFields& fields, std::ostream* out) {
    *out << QStringList{fields.left, fields.top, fields.width, fields.height}
                .join(QStringLiteral(", "))
                .toStdString();
}

namespace {

const QSizeF box(400, 300);

struct PressCase {
    const char* title;
    ImageCrop crop;
    QPointF at;
    // Empty when the press takes hold of nothing.
    std::optional<CropHandle> handle;
};

// Failed cases are then reported by their title instead of by raw bytes.
void PrintTo(const PressCase& row, std::ostream* out) {
    *out << row.title;
}

class Presses : public ::testing::TestWithParam<PressCase> {};

TEST_P(Presses, TakeTheNearestHandleWithinReach) {
    EXPECT_EQ(CropGesture::handleAt(GetParam().crop, box, GetParam().at), GetParam().handle);
}

// The middle half of the box: (100, 75) to (300, 225).
const ImageCrop middle{0.25, 0.25, 0.5, 0.5};

// Reach is a straight distance: 15 and 15 points off a corner is about 21 and takes it, while 20
// and 21 off is 29 and does not. In the small box, from (200, 150) to (220, 165), the press is 5
// points from the top edge's middle and about 11 from the top left corner, yet the corner wins.
// The top right corner is just as far away, so the order of trying decides.
INSTANTIATE_TEST_SUITE_P(
    Points, Presses,
    ::testing::Values(
        PressCase{"on the top left corner", middle, {100, 75}, CropHandle::topLeft},
        PressCase{"near the bottom right corner", middle, {315, 240}, CropHandle::bottomRight},
        PressCase{"on the right edge's middle", middle, {300, 150}, CropHandle::right},
        PressCase{"on the top edge's middle", middle, {200, 60}, CropHandle::top},
        PressCase{"inside, away from handles", middle, {160, 120}, CropHandle::move},
        PressCase{"outside and away from every handle", middle, {20, 20}, std::nullopt},
        PressCase{"just beyond reach of a corner", middle, {100 - 20, 75 - 21}, std::nullopt},
        // A tiny box: the corners are tried first, so a press in its middle takes a corner.
        PressCase{"corner wins on a small box",
                  ImageCrop{0.5, 0.5, 0.05, 0.05},
                  {210, 155},
                  CropHandle::topLeft},
        // The full crop's corners lie on the box's corners.
        PressCase{"full crop corner", ImageCrop{}, {398, 2}, CropHandle::topRight}));

struct DragCase {
    const char* title;
    ImageCrop crop;
    CropHandle handle;
    // The movement in box points, positive to the right and downwards.
    QPointF delta;
    ImageCrop expected;
};

void PrintTo(const DragCase& row, std::ostream* out) {
    *out << row.title;
}

class Drags : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drags, MoveTheEdgesTheHandleHolds) {
    const ImageCrop result =
        CropGesture::dragged(GetParam().crop, GetParam().handle, box, GetParam().delta);
    const ImageCrop& expected = GetParam().expected;
    // The results come from divisions such as 28 / 400, so they are compared within a tiny
    // tolerance, not exactly.
    EXPECT_NEAR(result.left, expected.left, 1e-9) << result.debugString().toStdString();
    EXPECT_NEAR(result.top, expected.top, 1e-9) << result.debugString().toStdString();
    EXPECT_NEAR(result.width, expected.width, 1e-9) << result.debugString().toStdString();
    EXPECT_NEAR(result.height, expected.height, 1e-9) << result.debugString().toStdString();
}

// Edges that are not held stay put. For the first corner, left is 0.25 - 40/400 = 0.15 and top is
// 0.25 + 30/300 = 0.35; right and bottom stay at 0.75, leaving 0.6 x 0.4. The bottom edge ignores
// the 80 points sideways. A move keeps the size, so a frame half as wide stops at left 1 - 0.5 =
// 0.5.
INSTANTIATE_TEST_SUITE_P(
    Movements, Drags,
    ::testing::Values(DragCase{"corner moves two edges",
                               middle,
                               CropHandle::topLeft,
                               {-40, 30},
                               ImageCrop{0.15, 0.35, 0.6, 0.4}},
                      DragCase{"edge moves only itself",
                               middle,
                               CropHandle::bottom,
                               {80, 30},
                               ImageCrop{0.25, 0.25, 0.5, 0.6}},
                      DragCase{"move keeps the size",
                               middle,
                               CropHandle::move,
                               {40, -30},
                               ImageCrop{0.35, 0.15, 0.5, 0.5}},
                      DragCase{"move stops at the box's edge",
                               middle,
                               CropHandle::move,
                               {500, 500},
                               ImageCrop{0.5, 0.5, 0.5, 0.5}},
                      // Past the left edge (at 100): the right edge stops 28 points right of it.
                      DragCase{"right edge past the left edge",
                               middle,
                               CropHandle::right,
                               {-300, 0},
                               ImageCrop{0.25, 0.25, 28.0 / 400, 0.5}},
                      DragCase{"bottom edge past the top edge",
                               middle,
                               CropHandle::bottom,
                               {0, -400},
                               ImageCrop{0.25, 0.25, 0.5, 28.0 / 300}},
                      DragCase{"corner beyond the box is held inside",
                               middle,
                               CropHandle::bottomRight,
                               {1000, 1000},
                               ImageCrop{0.25, 0.25, 0.75, 0.75}},
                      DragCase{"left edge beyond the box's start",
                               middle,
                               CropHandle::left,
                               {-500, 0},
                               ImageCrop{0, 0.25, 0.75, 0.5}}));

// Movements are divided by the box's sides, so a zero or negative side, as before a first layout,
// has no usable answer and gives the full crop.
TEST(CropGesture, ABoxWithoutAreaGivesTheFullCrop) {
    EXPECT_EQ(CropGesture::dragged(middle, CropHandle::move, QSizeF(0, 300), {5, 5}),
              ImageCrop::full());
    EXPECT_EQ(CropGesture::dragged(middle, CropHandle::left, QSizeF(400, -1), {5, 5}),
              ImageCrop::full());
}

// The usual minimum of 28 points would not fit in 20, so the limit drops to 20, the whole height.
// The bottom edge therefore cannot move up at all, and the height stays 1.
TEST(CropGesture, TheSmallestSideIsTheBoxsShorterSideWhenThatIsUnderReach) {
    // A 20-point-high strip: the box keeps its whole height.
    const ImageCrop result =
        CropGesture::dragged(ImageCrop{}, CropHandle::bottom, QSizeF(400, 20), {0, -50});
    EXPECT_DOUBLE_EQ(result.top, 0);
    EXPECT_DOUBLE_EQ(result.height, 1);
}

// The fields hold text as typed, in percent, while the crop holds fractions: "50" stands for 0.5.
struct FieldsCase {
    const char* title;
    CropFields fields;
    ImageCrop crop;
};

void PrintTo(const FieldsCase& row, std::ostream* out) {
    *out << row.title;
}

class TypedFields : public ::testing::TestWithParam<FieldsCase> {};

// Typed values pass through the same limits as other crops, so nothing the user types is refused.
TEST_P(TypedFields, GiveTheNormalisedCrop) {
    const ImageCrop crop = GetParam().fields.toCrop();
    EXPECT_NEAR(crop.left, GetParam().crop.left, 1e-9);
    EXPECT_NEAR(crop.top, GetParam().crop.top, 1e-9);
    EXPECT_NEAR(crop.width, GetParam().crop.width, 1e-9);
    EXPECT_NEAR(crop.height, GetParam().crop.height, 1e-9);
}

// With left 60 and width 50 the sum is 110 percent, so left goes back to 50. An empty field takes
// its value from the full picture, 0 for a position and 100 for a size, whereas a typed width of 0
// becomes the smallest crop, 0.01.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedFields,
    ::testing::Values(
        FieldsCase{"typed values", {"10", "20", "50", "40"}, ImageCrop{0.1, 0.2, 0.5, 0.4}},
        FieldsCase{"left pushed back inside", {"60", "0", "50", "100"}, ImageCrop{0.5, 0, 0.5, 1}},
        FieldsCase{"empty fields are the full picture", {"", "", "", ""}, ImageCrop{}},
        FieldsCase{
            "zero width is the smallest crop", {"0", "0", "0", "100"}, ImageCrop{0, 0, 0.01, 1}},
        FieldsCase{"oversized width is the whole width", {"0", "0", "9999", "100"}, ImageCrop{}}));

TEST(CropFields, RoundHalvesAwayFromZero) {
    // The "1:1" chip on a 4000 × 3000 picture.
    const ImageCrop square = ImageEdits::centredWithAspect(4000.0 / 3000.0, 1.0);
    // A square on a 4:3 picture takes 3/4 of the width and all of the height. Centring leaves (100
    // - 75) / 2 = 12.5 percent on the left, which must show as 13; rounding halves to even would
    // give 12.
    EXPECT_EQ(CropFields::fromCrop(square), (CropFields{"13", "0", "75", "100"}));
    EXPECT_EQ(CropFields::fromCrop(ImageCrop{}), (CropFields{"0", "0", "100", "100"}));
}

}  // namespace
