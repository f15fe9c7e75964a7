/*
 * Builds small pictures in memory, saves them as PNG and checks what PicturePages hands to
 * recognition: the pixel format, the size and the top-left colour. Each case carries a function
 * that makes its picture, so libvips does the work while the test runs.
 */
#include "services/ocr/picture_pages.h"

#include <gtest/gtest.h>

#include <QColor>
#include <functional>
#include <vips/vips8>

#include "support/temp_folder.h"

namespace {

// A picture as users' files store it, and the pixel recognition must see at its top-left.
struct StoredPictureCase {
    const char* name;
    std::function<vips::VImage()> make;
    QImage::Format format;
    QColor topLeft;
};

vips::VImage filled(int bands, double value, VipsInterpretation interpretation) {
    // Adding a double turns the 8-bit zeroes into floating-point pixels, so the cases cast the
    // result to the format they want stored.
    vips::VImage image =
        (vips::VImage::black(40, 30, vips::VImage::option()->set("bands", bands)) + value)
            .copy(vips::VImage::option()->set("interpretation", interpretation));
    return image;
}

// In the 16-bit case 0x5A00 is 23040, and 23040 / 256 = 90; clipping would give 255 instead.
const StoredPictureCase storedPictureCases[] = {
    {"GreyStaysGrey", [] { return filled(1, 90, VIPS_INTERPRETATION_B_W).cast(VIPS_FORMAT_UCHAR); },
     QImage::Format_Grayscale8, QColor(90, 90, 90)},
    // A 16-bit scan: scaled to 8 bits, not clipped to white.
    {"SixteenBitGreyIsScaledDown",
     [] { return filled(1, 0x5A00, VIPS_INTERPRETATION_GREY16).cast(VIPS_FORMAT_USHORT); },
     QImage::Format_Grayscale8, QColor(90, 90, 90)},
    // Transparent ink on a transparent page: shown on white, as a viewer shows it.
    {"GreyWithTransparencyIsFlattenedOntoWhite",
     [] {
         return filled(1, 0, VIPS_INTERPRETATION_B_W)
             .bandjoin_const({0})
             .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W))
             .cast(VIPS_FORMAT_UCHAR);
     },
     QImage::Format_Grayscale8, QColor(255, 255, 255)},
    {"ColourStaysColour",
     [] {
         // The three bands hold 0, 120 and 200, all different, so swapped channels would change
         // the expected colour.
         return vips::VImage::black(40, 30)
             .bandjoin_const({120, 200})
             .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
             .cast(VIPS_FORMAT_UCHAR);
     },
     QImage::Format_RGB888, QColor(0, 120, 200)},
};

class PicturePagesStored : public ::testing::TestWithParam<StoredPictureCase> {};

TEST_P(PicturePagesStored, ComeAsRecognitionReadsThem) {
    TempFolder folder;
    const QString path = folder.filePath("picture.png");
    GetParam().make().pngsave(path.toUtf8().constData());

    const PicturePages pages(path);
    ASSERT_EQ(pages.count(), 1);
    const QImage upright = pages.page(0, false).upright;
    EXPECT_EQ(upright.format(), GetParam().format);
    // The sides differ, so a page turned by a quarter would fail here.
    EXPECT_EQ(upright.size(), QSize(40, 30));
    EXPECT_EQ(upright.pixelColor(0, 0), GetParam().topLeft)
        << upright.pixelColor(0, 0).name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, PicturePagesStored, ::testing::ValuesIn(storedPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
