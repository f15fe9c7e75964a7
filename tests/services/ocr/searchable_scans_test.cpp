// Text recognition end to end with the real engine, on inputs made the way users' files are
// made: scans packed by img2pdf, a PDF mixing a typeset page and a scanned one, a phone photo
// stored sideways with its EXIF orientation, and a multi-page TIFF scan.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <qpdf/QPDF.hh>
#include <vips/vips8>

#include "models/format_registry.h"
#include "services/ocr/ocr_service.h"
#include "services/ocr/tesseract_engine.h"
#include "support/ocr_test_support.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "support/user_pdfs.h"
#include "utils/conversion_exception.h"

namespace {

using namespace OcrTestSupport;

const QString bestEffort = "Text recognition is best-effort: check anything important.";

// A page's sentences three times over: a page full of text.
QString pageText(int page) {
    return QStringList{pageSentences[page], pageSentences[page], pageSentences[page]}.join(' ');
}

// The first four words of a page's sentences: the phrase a user would search for.
QString phraseOf(int page) {
    return pageSentences[page].split(' ').mid(0, 4).join(' ');
}

// The fonts pdffonts lists for the whole document, one line per font object.
QStringList fontsListed(const QString& path) {
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {path});
    if (!pdffonts.waitForFinished(60000) || pdffonts.exitCode() != 0) {
        ADD_FAILURE() << "pdffonts failed on " << path.toStdString();
        return {};
    }
    // Two heading lines, then one line per font.
    return QString::fromUtf8(pdffonts.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .mid(2);
}

// How many font programs (the streams font descriptors point at) the file stores.
int storedFontPrograms(const QString& path) {
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    int programs = 0;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/FontDescriptor")) {
            for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
                programs += object.getKey(key).isStream() ? 1 : 0;
            }
        }
    }
    return programs;
}

class SearchableScans : public ::testing::Test {
protected:
    ConversionRequest request(const QString& inputPath, const QString& outputId) {
        QDir().mkpath(folder_.filePath("out"));
        const auto info = FileInfo::tryFromPath(inputPath);
        EXPECT_TRUE(info.has_value()) << inputPath.toStdString();
        ConversionRequest request;
        request.input = *info;
        request.outputFormatId = outputId;
        request.outputPath = QDir(folder_.filePath("out"))
                                 .filePath(info->baseName() + "." +
                                           FormatRegistry::spec(outputId)->primaryExtension());
        request.tempDirectory = folder_.filePath("tmp");
        return request;
    }

    // A page of sentences `page` as a scanner stores it: greyscale JPEG at 300 dpi.
    QString scanJpeg(const QString& name, int page) {
        const vips::VImage picture =
            textPicture(pageText(page), 1300).resize(1.5).colourspace(VIPS_INTERPRETATION_B_W);
        const QString path = folder_.filePath(name);
        picture.copy(vips::VImage::option()->set("xres", 300 / 25.4)->set("yres", 300 / 25.4))
            .write_to_file(path.toUtf8().constData(), vips::VImage::option()->set("Q", 85));
        return path;
    }

    QString img2pdfScan(const QString& name, int page) {
        const QString path = folder_.filePath(name);
        UserPdfs::writeImg2pdfScan(path, scanJpeg(name + ".jpg", page));
        return path;
    }

    QStringList leftInTemp() const {
        return QDir(folder_.filePath("tmp")).entryList(QDir::Files | QDir::Hidden);
    }

    TempFolder folder_;
    TesseractEngine engine_;
    OcrService service_{engine_};
};

TEST_F(SearchableScans, Img2pdfScanKeepsItsPagesAndBecomesSearchableByPhrase) {
    const QString one = img2pdfScan("one.pdf", 0);
    const QString two = img2pdfScan("two.pdf", 1);
    const QString scan = folder_.filePath("scan.pdf");
    UserPdfs::writeJoined(scan, one, two);

    const ConversionResult result = service_.run(request(scan, "pdfocr"), true, 100000);

    const QString output = result.primaryPath();
    EXPECT_EQ(pdfPageSizes(output, 2), pdfPageSizes(scan, 2));
    const QList<QList<QByteArray>> before = UserPdfs::contentStreams(scan);
    const QList<QList<QByteArray>> after = UserPdfs::contentStreams(output);
    ASSERT_EQ(after.size(), 2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(after[p].mid(1, before[p].size()), before[p]) << "page " << p + 1;
        EXPECT_TRUE(UserPdfs::pageTextFlat(output, p + 1).contains(phraseOf(p)))
            << UserPdfs::pageTextFlat(output, p + 1).toStdString();
    }
    EXPECT_LE(double(QFileInfo(output).size()), 1.1 * double(QFileInfo(scan).size()));
    EXPECT_EQ(result.warnings.first(), bestEffort);
    EXPECT_EQ(result.warnings.last(), "Recognised 2 pages.");
    EXPECT_EQ(leftInTemp(), QStringList());
}

TEST_F(SearchableScans, MixedPdfKeepsItsTextPageAndRecognisesItsScan) {
    const QString typeset = folder_.filePath("typeset.pdf");
    UserPdfs::writeGhostscriptPdf(typeset, {{"Minutes of the annual meeting"}});
    const QString mixed = folder_.filePath("mixed.pdf");
    UserPdfs::writeJoined(mixed, typeset, img2pdfScan("scan.pdf", 2));

    const ConversionResult result = service_.run(request(mixed, "pdfocr"), true, 100000);

    const QString output = result.primaryPath();
    EXPECT_EQ(pdfPageSizes(output, 2), pdfPageSizes(mixed, 2));
    const QList<QList<QByteArray>> before = UserPdfs::contentStreams(mixed);
    const QList<QList<QByteArray>> after = UserPdfs::contentStreams(output);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1].mid(1, before[1].size()), before[1]);
    EXPECT_EQ(UserPdfs::pageTextFlat(output, 1), "Minutes of the annual meeting");
    EXPECT_TRUE(UserPdfs::pageTextFlat(output, 2).contains(phraseOf(2)))
        << UserPdfs::pageTextFlat(output, 2).toStdString();
    EXPECT_LE(double(QFileInfo(output).size()), 1.1 * double(QFileInfo(mixed).size()));
    EXPECT_TRUE(result.warnings.contains("1 page already had text and was left as it was."))
        << result.warnings.join(" | ").toStdString();
    EXPECT_FALSE(result.warnings.contains("Recognised 1 pages."));
}

TEST_F(SearchableScans, APdfWithTextOnEveryPageIsNotRewritten) {
    const QString typeset = folder_.filePath("typeset.pdf");
    UserPdfs::writeQtPdf(typeset, {"Already searchable", "Also searchable"});
    try {
        service_.run(request(typeset, "pdfocr"), true, 100000);
        FAIL() << "no exception";
    } catch (const ConversionException& error) {
        EXPECT_EQ(error.message(),
                  "Every page of this PDF already has text, so there is nothing to recognise.");
        EXPECT_EQ(error.hint(), "Convert it to TXT to get its text.");
    }
    EXPECT_EQ(QDir(folder_.filePath("out")).entryList(QDir::Files), QStringList());
}

// A phone photo: the sensor's pixels stored sideways, and EXIF orientation 6 saying "turn me
// a quarter clockwise to show me".
QString sidewaysPhoto(const QString& path) {
    const vips::VImage upright = textPicture(pageSentences.join(' '), 1300);
    // Phones state 72 dpi.
    vips::VImage stored = upright.rot270().copy(
        vips::VImage::option()->set("xres", 72 / 25.4)->set("yres", 72 / 25.4));
    stored.set(VIPS_META_ORIENTATION, 6);
    stored.write_to_file(path.toUtf8().constData(), vips::VImage::option()->set("Q", 90));
    return path;
}

TEST_F(SearchableScans, SidewaysPhoneAPhotoIsReadUpright) {
    const QString photo = sidewaysPhoto(folder_.filePath("photo.jpg"));

    const ConversionResult text = service_.run(request(photo, "txt"), false, 100000);
    QFile file(text.primaryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_LT(characterErrorRate(QString::fromUtf8(file.readAll()), pageSentences.join(' ')), 0.03);

    // The searchable page shows the photo upright, fitted to A4 (a phone states 72 dpi or
    // nothing), with the text found where it is.
    const ConversionResult pdf = service_.run(request(photo, "pdfocr"), true, 100000);
    EXPECT_EQ(pdfPageSizes(pdf.primaryPath(), 1), QList<QSizeF>{QSizeF(841.89, 595.28)});
    EXPECT_TRUE(UserPdfs::pageTextFlat(pdf.primaryPath(), 1).contains(phraseOf(0)))
        << UserPdfs::pageTextFlat(pdf.primaryPath(), 1).toStdString();
}

TEST_F(SearchableScans, EveryPageOfATiffScanIsRecognised) {
    const QString tiff = folder_.filePath("scan.tif");
    {
        // Three pages of the same size, stacked as libvips writes multi-page TIFF, each full
        // of text (a line of one word at a paragraph's end is read by poppler as a column of
        // its own, with Tesseract's own layer as with ours).
        QList<vips::VImage> pages;
        for (int p = 0; p < 3; ++p) {
            pages.append(
                textPicture(pageText(p), 1300)
                    .embed(0, 0, 1500, 600, vips::VImage::option()->set("extend", "white")));
        }
        const vips::VImage stacked =
            vips::VImage::arrayjoin({pages[0], pages[1], pages[2]},
                                    vips::VImage::option()->set("across", 1))
                .copy(vips::VImage::option()->set("xres", 200 / 25.4)->set("yres", 200 / 25.4));
        vips::VImage withPages = stacked.copy();
        withPages.set("page-height", 600);
        withPages.write_to_file(tiff.toUtf8().constData(),
                                vips::VImage::option()->set("compression", "deflate"));
    }

    const ConversionResult text = service_.run(request(tiff, "txt"), false, 100000);
    QFile file(text.primaryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString found = QString::fromUtf8(file.readAll());
    EXPECT_LT(
        characterErrorRate(found, QStringList{pageText(0), pageText(1), pageText(2)}.join(' ')),
        0.03)
        << found.toStdString();
    EXPECT_EQ(text.warnings.last(), "Recognised 3 pages.");

    // 1500 × 600 pixels at 200 dpi: 540 × 216 points.
    const ConversionResult pdf = service_.run(request(tiff, "pdfocr"), true, 100000);
    EXPECT_EQ(pdfPageSizes(pdf.primaryPath(), 3),
              (QList<QSizeF>{QSizeF(540, 216), QSizeF(540, 216), QSizeF(540, 216)}));
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(UserPdfs::pageTextFlat(pdf.primaryPath(), p + 1).contains(phraseOf(p)))
            << UserPdfs::pageTextFlat(pdf.primaryPath(), p + 1).toStdString();
    }
    // Every page's text layer uses the one glyph-less font the document stores.
    const QStringList fonts = fontsListed(pdf.primaryPath());
    ASSERT_EQ(fonts.size(), 1) << fonts.join('\n').toStdString();
    EXPECT_TRUE(fonts.first().startsWith("GlyphLessFont")) << fonts.first().toStdString();
    EXPECT_EQ(storedFontPrograms(pdf.primaryPath()), 1);
}

TEST_F(SearchableScans, AMissingLanguageIsNamedWithTheInstalledOnes) {
    const QString png = folder_.filePath("page.png");
    textPicture("Hello").write_to_file(png.toUtf8().constData());
    ConversionRequest r = request(png, "txt");
    r.ocrLanguages = "eng+xyz";
    try {
        service_.run(r, false, 100000);
        FAIL() << "no exception";
    } catch (const ConversionException& error) {
        EXPECT_EQ(error.message(), "The recognition language xyz is not installed.");
        EXPECT_EQ(error.hint(),
                  "Installed languages: " + engine_.installedLanguages().join(", ") + ".");
    }
}

}  // namespace
