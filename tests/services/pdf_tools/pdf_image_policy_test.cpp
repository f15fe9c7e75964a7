// The two halves of compressing: finding how large each picture is drawn, and what the level's
// policy then does to it. Documents are built with qpdf directly, so every content stream,
// filter and colour space is exactly the one a case needs.
#include "models/pdf_image_policy.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cmath>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <string>
#include <vips/vips8>

#include "services/pdf_tools/pdf_image_reencoder.h"
#include "services/pdf_tools/pdf_image_use_scanner.h"
#include "support/pdf_fixtures.h"
#include "utils/conversion_exception.h"

namespace {

std::string toStd(const QByteArray& bytes) {
    return std::string(bytes.constData(), bytes.size());
}

// qCompress gives a zlib stream behind a 4-byte length: what /FlateDecode holds is the stream.
std::string flate(const QByteArray& bytes) {
    return toStd(qCompress(bytes, 9).mid(4));
}

// Builds a PDF in memory. Image, form and pattern streams are created inside the document but
// belong to no page yet, so a test makes them first, lists them in dictionaries and then adds the
// pages that draw them. The returned handles refer to this document, so it must outlive them.
class TestDocument {
public:
    TestDocument() {
        pdf_.setSuppressWarnings(true);
        pdf_.emptyPDF();
    }

    QPDF& pdf() { return pdf_; }

    // Makes a picture from exactly what the caller states. The data must already be encoded the
    // way the filter says, since nothing here encodes or checks it; the default null filter means
    // raw samples, so an RGB picture then needs width × height × 3 bytes.
    QPDFObjectHandle image(int width, int height, const std::string& colourSpace,
                           const std::string& data, const std::string& filter = "null",
                           const std::string& extra = "") {
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf_, data);
        QPDFObjectHandle dict = stream.getDict();
        const std::string text = "<< /Type /XObject /Subtype /Image /Width " +
                                 std::to_string(width) + " /Height " + std::to_string(height) +
                                 " /ColorSpace " + colourSpace + " /BitsPerComponent 8 " + extra +
                                 " >>";
        for (auto& [key, value] : QPDFObjectHandle::parse(text).ditems()) {
            dict.replaceKey(key, value);
        }
        stream.replaceStreamData(data, QPDFObjectHandle::parse(filter),
                                 QPDFObjectHandle::newNull());
        return stream;
    }

    // Makes a form with resources of its own, so names such as /Im0 in its content are looked up
    // there and not on the page. Its matrix applies before the one in force where the form is
    // drawn.
    QPDFObjectHandle form(const std::string& content, const std::string& matrix,
                          QPDFObjectHandle xobjects) {
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf_, content);
        QPDFObjectHandle dict = stream.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        dict.replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 1000 1000]"));
        dict.replaceKey("/Matrix", QPDFObjectHandle::parse(matrix));
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        // The dictionary is shared, not copied, so a test can still add entries to it afterwards.
        resources.replaceKey("/XObject", xobjects);
        dict.replaceKey("/Resources", resources);
        return stream;
    }

    // A tiling pattern whose cell draws `content` with the pictures of `xobjects`.
    QPDFObjectHandle pattern(const std::string& content, const std::string& matrix,
                             QPDFObjectHandle xobjects) {
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf_, content);
        QPDFObjectHandle dict = stream.getDict();
        for (auto& [key, value] :
             QPDFObjectHandle::parse("<< /Type /Pattern /PatternType 1 /PaintType 1 "
                                     "/TilingType 1 /BBox [0 0 100 100] /XStep 100 /YStep 100 >>")
                 .ditems()) {
            dict.replaceKey(key, value);
        }
        dict.replaceKey("/Matrix", QPDFObjectHandle::parse(matrix));
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        dict.replaceKey("/Resources", resources);
        return stream;
    }

    // Appends a page, so the order of calls is the order of pages. The dictionary may list objects
    // that the content does not draw.
    void addPage(const std::string& content, QPDFObjectHandle xobjects,
                 QPDFObjectHandle patterns = QPDFObjectHandle::newNull()) {
        QPDFObjectHandle page =
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        if (patterns.isDictionary()) {
            resources.replaceKey("/Pattern", patterns);
        }
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf_, content));
        QPDFPageDocumentHelper(pdf_).addPage(QPDFPageObjectHelper(pdf_.makeIndirectObject(page)),
                                             false);
    }

private:
    QPDF pdf_;
};

// Maps resource names to objects. It serves /Pattern as well as /XObject, since both are plain
// dictionaries of names; a repeated name would keep the last object.
QPDFObjectHandle xobjects(std::initializer_list<std::pair<std::string, QPDFObjectHandle>> items) {
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    for (const auto& [name, object] : items) {
        dict.replaceKey(name, object);
    }
    return dict;
}

// ---- scanning -------------------------------------------------------------------------

struct ScanCase {
    const char* name;
    std::string pageContent;
    std::string formContent;  // drawn as /Fm0 when not empty
    std::string formMatrix;
    // Expected size in points. Each side has its own maximum, so the two numbers may come from
    // different draws.
    double width;
    double height;
    std::string patternContent = "";  // the cell of /P0 when not empty, in the page or form
    std::string patternMatrix = "";
};

class PdfImageUseScannerTest : public ::testing::TestWithParam<ScanCase> {};

// Puts one picture wherever the case draws it: on the page, in a form, in a pattern cell, or in a
// pattern used by a form. It is the same object each time, so the scan must return one entry
// however many draws there are.
TEST_P(PdfImageUseScannerTest, FindsTheLargestSizeAPictureIsDrawnAt) {
    const ScanCase& example = GetParam();
    TestDocument document;
    QPDFObjectHandle picture = document.image(40, 40, "/DeviceGray", std::string(1600, '\x80'));
    QPDFObjectHandle pageXObjects = xobjects({{"/Im0", picture}});
    QPDFObjectHandle patterns = QPDFObjectHandle::newNull();
    if (!example.patternContent.empty()) {
        patterns = xobjects({{"/P0", document.pattern(example.patternContent, example.patternMatrix,
                                                      xobjects({{"/Im0", picture}}))}});
    }
    if (!example.formContent.empty()) {
        QPDFObjectHandle form =
            document.form(example.formContent, example.formMatrix, xobjects({{"/Im0", picture}}));
        // The pattern is listed in the form as well as on the page, because /P0 is looked up in
        // the resources of whichever content uses it.
        if (patterns.isDictionary()) {
            form.getDict().getKey("/Resources").replaceKey("/Pattern", patterns);
        }
        pageXObjects.replaceKey("/Fm0", form);
    }
    document.addPage(example.pageContent, pageXObjects, patterns);

    const std::vector<PdfImageUse> uses = PdfImageUseScanner(CancelToken()).scan(document.pdf());
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].image.getObjGen(), picture.getObjGen());
    EXPECT_NEAR(uses[0].widthPoints, example.width, 1e-9);
    EXPECT_NEAR(uses[0].heightPoints, example.height, 1e-9);
    EXPECT_FALSE(uses[0].sizeUnknown);
}

// A picture fills a unit square, so the lengths of (a, b) and (c, d) in the matrix are its drawn
// sides: 0 100 -50 0 gives 100 by 50. Draws of 100 by 50 and 30 by 200 give 100 by 200. The scaled
// form multiplies 30 by its own 0.5 and the page's 2, which is 30 again. A pattern on the page
// gives 30 × 2 = 60 and ignores the page's 5, but one used in a form follows the form's placement:
// 10 × 3 × 2 = 60.
INSTANTIATE_TEST_SUITE_P(
    Contents, PdfImageUseScannerTest,
    ::testing::Values(
        ScanCase{"Plain", "q 144 0 0 108 72 500 cm /Im0 Do Q", "", "", 144, 108},
        ScanCase{"LargestOfTwoDraws", "q 100 0 0 50 0 0 cm /Im0 Do Q q 30 0 0 200 0 0 cm /Im0 Do Q",
                 "", "", 100, 200},
        ScanCase{"NestedCmMultiply", "q 2 0 0 3 0 0 cm q 10 0 0 10 5 5 cm /Im0 Do Q Q", "", "", 20,
                 30},
        ScanCase{"QRestoresTheMatrix", "q 10 0 0 10 0 0 cm Q 20 0 0 40 0 0 cm /Im0 Do", "", "", 20,
                 40},
        ScanCase{"RotatedQuarterTurn", "q 0 100 -50 0 300 300 cm /Im0 Do Q", "", "", 100, 50},
        ScanCase{"UnbalancedQIsHarmless", "Q Q 12 0 0 16 0 0 cm /Im0 Do", "", "", 12, 16},
        ScanCase{"InsideAScaledForm", "q 2 0 0 2 10 10 cm /Fm0 Do Q",
                 "q 30 0 0 40 0 0 cm /Im0 Do Q", "[0.5 0 0 0.5 0 0]", 30, 40},
        ScanCase{"FormDrawnTwiceCountsTheLargerPlacement",
                 "q 1 0 0 1 0 0 cm /Fm0 Do Q q 3 0 0 3 0 0 cm /Fm0 Do Q",
                 "q 10 0 0 20 0 0 cm /Im0 Do Q", "[1 0 0 1 0 0]", 30, 60},
        // A pattern's cell is placed by its own matrix, whatever the current matrix is.
        ScanCase{"InsideATilingPattern", "q 5 0 0 5 0 0 cm /Pattern cs /P0 scn 0 0 9 9 re f Q", "",
                 "", 60, 80, "q 30 0 0 40 0 0 cm /Im0 Do Q", "[2 0 0 2 0 0]"},
        ScanCase{"InsideAPatternAFormFillsWith", "q 2 0 0 2 0 0 cm /Fm0 Do Q",
                 "/Pattern CS /P0 SCN 0 0 m 9 9 l S", "[1 0 0 1 0 0]", 60, 60,
                 "q 10 0 0 10 0 0 cm /Im0 Do Q", "[3 0 0 3 0 0]"}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

TEST(PdfImageUseScanner, ListsPicturesInTheOrderPagesFirstDrawThem) {
    TestDocument document;
    QPDFObjectHandle first = document.image(40, 40, "/DeviceGray", std::string(1600, 'a'));
    QPDFObjectHandle second = document.image(40, 40, "/DeviceGray", std::string(1600, 'b'));
    QPDFObjectHandle unused = document.image(40, 40, "/DeviceGray", std::string(1600, 'c'));
    const QPDFObjectHandle all = xobjects({{"/A", first}, {"/B", second}, {"/C", unused}});
    // Only /B is drawn here, so it takes the first place although /A comes first in the
    // dictionary.
    document.addPage("q 10 0 0 10 0 0 cm /B Do Q", all);
    // Adds /A as new; /B was already found on the first page and must not be listed again. /C is
    // never drawn, so two entries remain.
    document.addPage("q 10 0 0 10 0 0 cm /A Do /B Do Q", all);
    const std::vector<PdfImageUse> uses = PdfImageUseScanner(CancelToken()).scan(document.pdf());
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].image.getObjGen(), second.getObjGen());
    EXPECT_EQ(uses[1].image.getObjGen(), first.getObjGen());
}

// Each pass through the form scales by 10 again, so 10 points become 100, then 1000, and there is
// no largest size. The scan must still end and report the picture once.
TEST(PdfImageUseScanner, APictureInAFormThatDrawsItselfHasAnUnknownSize) {
    TestDocument document;
    QPDFObjectHandle picture = document.image(40, 40, "/DeviceGray", std::string(1600, 'a'));
    QPDFObjectHandle form = document.form("q 10 0 0 10 0 0 cm /Im0 Do /Fm0 Do Q", "[1 0 0 1 0 0]",
                                          xobjects({{"/Im0", picture}}));
    // The form can list itself only once it exists, so the loop is closed after it is made.
    form.getDict().getKey("/Resources").getKey("/XObject").replaceKey("/Fm0", form);
    document.addPage("/Fm0 Do", xobjects({{"/Fm0", form}}));
    const std::vector<PdfImageUse> uses = PdfImageUseScanner(CancelToken()).scan(document.pdf());
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_TRUE(uses[0].sizeUnknown);
}

TEST(PdfImageUseScanner, StopsBetweenPagesOnceCancelled) {
    TestDocument document;
    document.addPage("", xobjects({}));
    CancelToken token;
    token.cancel();
    EXPECT_THROW(PdfImageUseScanner(token).scan(document.pdf()), ConversionCancelledException);
}

// ---- re-encoding ----------------------------------------------------------------------

enum class Picture { jpegInArray, rgbSamples, cmykSamples, tinySamples, flatFlate, remapped };

struct ReencodeCase {
    const char* name;
    Picture picture;
    PdfCompressionLevel level;
    PdfImageAction action;
    int width;                // the stored width afterwards
    std::string colourSpace;  // the colour space afterwards
    bool sizeUnknown = false;
};

class PdfImageReencoderTest : public ::testing::TestWithParam<ReencodeCase> {};

// Each kind leads to a different decision. All but the tiny one are 600 × 450, the same 4 to 3
// shape as the 144 × 108 points they are drawn at, so the resolution is equal in both directions.
QPDFObjectHandle makePicture(TestDocument& document, Picture picture) {
    constexpr int width = 600;
    constexpr int height = 450;
    const QByteArray rgb = PdfFixtures::photoSamples(width, height, 7);
    switch (picture) {
        case Picture::jpegInArray:
            // The filter is an array of one name, a legal form that must be recognised like the
            // plain name.
            return document.image(width, height, "/DeviceRGB",
                                  toStd(PdfFixtures::photoJpeg(width, height, 7)), "[/DCTDecode]");
        case Picture::rgbSamples:
            return document.image(width, height, "/DeviceRGB", toStd(rgb));
        case Picture::remapped:
            // A /Decode of 1 0 inverts each channel, so 0 shows as full and 255 as none. New
            // samples would have to allow for that; the expected result is to leave the picture
            // alone.
            return document.image(width, height, "/DeviceRGB", toStd(rgb), "null",
                                  "/Decode [1 0 1 0 1 0]");
        case Picture::cmykSamples: {
            std::string cmyk;
            // Inverts each channel and leaves black at 0: RGB 200, 100, 50 becomes 55, 155, 205,
            // 0. The bound i + 2 keeps a whole triple in range.
            for (qsizetype i = 0; i + 2 < rgb.size(); i += 3) {
                cmyk += static_cast<char>(255 - static_cast<unsigned char>(rgb[i]));
                cmyk += static_cast<char>(255 - static_cast<unsigned char>(rgb[i + 1]));
                cmyk += static_cast<char>(255 - static_cast<unsigned char>(rgb[i + 2]));
                cmyk += '\0';
            }
            // This /Decode is the default 0 to 1 mapping, so unlike the inverted one it must not
            // stop the picture from being re-encoded.
            return document.image(width, height, "/DeviceCMYK",
                                  flate(QByteArray::fromStdString(cmyk)), "/FlateDecode",
                                  "/Decode [0 1 0 1 0 1 0 1]");
        }
        case Picture::tinySamples:
            // Takes 1200 bytes, two thirds of the photo's first row of 1800, and presents them as
            // 20 rows of 20 pixels. Drawn 2 inches wide, that is 10 ppi.
            return document.image(20, 20, "/DeviceRGB", toStd(rgb.left(20 * 20 * 3)));
        case Picture::flatFlate:
            // Deflate shrinks 810,000 equal bytes to very little, which leaves a JPEG hardly any
            // room to be smaller still.
            return document.image(width, height, "/DeviceRGB",
                                  flate(QByteArray(width * height * 3, '\x60')), "/FlateDecode");
    }
    return {};
}

// The reencoder works on the picture's stream in place, so the dictionary and bytes read after the
// call are its result. Kept and replaced pictures are then checked separately.
TEST_P(PdfImageReencoderTest, AppliesTheLevelsPolicy) {
    const ReencodeCase& example = GetParam();
    TestDocument document;
    QPDFObjectHandle picture = makePicture(document, example.picture);
    // Raw means as stored, still encoded. The buffer is taken before processing and stays valid
    // when the stream is given new data, which the pixel comparison below needs.
    const std::shared_ptr<Buffer> original = picture.getRawStreamData();
    const qint64 storedBefore = static_cast<qint64>(original->getSize());
    // Drawn at 2 × 1.5 inches: the 600 × 450 pictures are at 300 ppi, the tiny one far below.
    const PdfImageUse use{picture, 144, 108, example.sizeUnknown};

    const PdfImageReport::Entry entry =
        PdfImageReencoder(PdfImagePolicy::forLevel(example.level)).process(use);

    QPDFObjectHandle dict = picture.getDict();
    const qint64 storedAfter = static_cast<qint64>(picture.getRawStreamData()->getSize());
    EXPECT_EQ(name(entry.action), name(example.action));
    EXPECT_EQ(entry.bytesBefore, storedBefore);
    EXPECT_EQ(entry.bytesAfter, storedAfter);
    EXPECT_EQ(dict.getKey("/Width").getIntValue(), example.width);
    EXPECT_EQ(dict.getKey("/ColorSpace").unparse(), example.colourSpace);
    if (example.action == PdfImageAction::kept) {
        if (example.picture != Picture::jpegInArray) {
            EXPECT_EQ(storedAfter, storedBefore);
            return;
        }
        // A JPEG that keeps its pixels is repacked with its own Huffman tables: fewer bytes,
        // the same filter, and decoding gives the very same samples.
        EXPECT_LT(storedAfter, storedBefore);
        EXPECT_EQ(dict.getKey("/Filter").unparse(), "[ /DCTDecode ]");
        const std::shared_ptr<Buffer> repacked = picture.getRawStreamData();
        const vips::VImage before =
            vips::VImage::new_from_buffer(original->getBuffer(), original->getSize(), "");
        const vips::VImage after =
            vips::VImage::new_from_buffer(repacked->getBuffer(), repacked->getSize(), "");
        // The abs matters: without it a lone difference of -3 would go unseen, since the maximum
        // would still be 0.
        EXPECT_EQ((before - after).abs().max(), 0.0);
        return;
    }
    // A replacement has to save at least a tenth: 810,000 bytes of raw samples may become 729,000
    // at most.
    EXPECT_LE(storedAfter, storedBefore * 0.9);
    EXPECT_EQ(dict.getKey("/Filter").unparse(), "/DCTDecode");
    // A /Decode left over from the old samples would be applied to the new ones, and the CMYK one
    // has eight numbers where RGB takes six.
    EXPECT_TRUE(dict.getKey("/Decode").isNull());
    EXPECT_EQ(dict.getKey("/Height").getIntValue(), example.width * 3 / 4);
    // The new stream is a JPEG that decodes to the size the dictionary states.
    const std::shared_ptr<Buffer> jpeg = picture.getRawStreamData();
    const vips::VImage decoded =
        vips::VImage::new_from_buffer(jpeg->getBuffer(), jpeg->getSize(), "");
    EXPECT_EQ(decoded.width(), example.width);
    // A picture that was CMYK must come out with three bands, not four, to match its new colour
    // space.
    EXPECT_EQ(decoded.bands(), example.colourSpace == "/DeviceGray" ? 1 : 3);
}

// The large pictures are drawn 2 inches wide, so 72 ppi gives 144 pixels and 150 ppi gives 300.
// Some cases differ in one thing only: at print level the JPEG is kept while raw samples of the
// same size are recompressed, and the CMYK picture is kept at print but converted at screen. The
// unknown-size, remapped and tiny pictures are tried at screen, the level that shrinks the others
// furthest.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfImageReencoderTest,
    ::testing::Values(
        ReencodeCase{"JpegInAFilterArrayIsDownsampledTo72", Picture::jpegInArray,
                     PdfCompressionLevel::screen, PdfImageAction::downsampled, 144, "/DeviceRGB"},
        ReencodeCase{"JpegIsDownsampledTo150", Picture::jpegInArray, PdfCompressionLevel::ebook,
                     PdfImageAction::downsampled, 300, "/DeviceRGB"},
        ReencodeCase{"JpegBelowTheThresholdIsNotReencoded", Picture::jpegInArray,
                     PdfCompressionLevel::print, PdfImageAction::kept, 600, "/DeviceRGB"},
        ReencodeCase{"LosslessRepacksAJpegWithoutChangingAPixel", Picture::jpegInArray,
                     PdfCompressionLevel::lossless, PdfImageAction::kept, 600, "/DeviceRGB"},
        ReencodeCase{"SamplesBelowTheThresholdAreReencoded", Picture::rgbSamples,
                     PdfCompressionLevel::print, PdfImageAction::recompressed, 600, "/DeviceRGB"},
        ReencodeCase{"LosslessChangesNoPicture", Picture::rgbSamples, PdfCompressionLevel::lossless,
                     PdfImageAction::kept, 600, "/DeviceRGB"},
        ReencodeCase{"PicturesOfUnknownSizeAreKept", Picture::rgbSamples,
                     PdfCompressionLevel::screen, PdfImageAction::kept, 600, "/DeviceRGB", true},
        ReencodeCase{"TinyPicturesAreLeftAlone", Picture::tinySamples, PdfCompressionLevel::screen,
                     PdfImageAction::kept, 20, "/DeviceRGB"},
        ReencodeCase{"CmykStaysWhereTheLevelKeepsIt", Picture::cmykSamples,
                     PdfCompressionLevel::print, PdfImageAction::kept, 600, "/DeviceCMYK"},
        ReencodeCase{"CmykBecomesRgbWhereTheLevelSaysSo", Picture::cmykSamples,
                     PdfCompressionLevel::screen, PdfImageAction::downsampled, 144, "/DeviceRGB"},
        ReencodeCase{"RemappedSamplesAreKept", Picture::remapped, PdfCompressionLevel::screen,
                     PdfImageAction::kept, 600, "/DeviceRGB"},
        ReencodeCase{"ANewStreamThatSavesTooLittleIsNotUsed", Picture::flatFlate,
                     PdfCompressionLevel::print, PdfImageAction::kept, 600, "/DeviceRGB"}),
    [](const ::testing::TestParamInfo<ReencodeCase>& info) { return info.param.name; });

}  // namespace

namespace {

// Unlike the scanner and the writer, the reencoder does not throw here: it returns a normal entry
// marked as kept. The picture is at 300 ppi and the level aims at 72, so there would be work to do
// without the cancel.
TEST(PdfImageReencoder, ACancelStopsLibvipsAndKeepsThePicture) {
    TestDocument document;
    QPDFObjectHandle picture = makePicture(document, Picture::rgbSamples);
    const qint64 storedBefore = static_cast<qint64>(picture.getRawStreamData()->getSize());
    CancelToken token;
    token.cancel();
    const PdfImageReport::Entry entry =
        PdfImageReencoder(PdfImagePolicy::forLevel(PdfCompressionLevel::screen), token)
            .process({picture, 144, 108, false});
    EXPECT_EQ(name(entry.action), "kept");
    EXPECT_EQ(static_cast<qint64>(picture.getRawStreamData()->getSize()), storedBefore);
    // The width must still fit the untouched samples; a smaller one would make readers cut the
    // rows in the wrong places.
    EXPECT_EQ(picture.getDict().getKey("/Width").getIntValue(), 600);
}

}  // namespace
