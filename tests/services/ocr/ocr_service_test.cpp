/*
 * Runs OcrService on pictures and PDFs and checks the text file or searchable PDF it writes, along
 * with warnings, progress, errors and leftover files. The first tests use the real Tesseract
 * engine and allow a small error rate; most later ones use a scripted engine that returns prepared
 * pages, throws or cancels at a chosen call. A test writes its input into the fixture's folder,
 * builds a request from it and then calls run with the searchable flag and a page limit. Runs that
 * should fail go through a helper that hands back the exception, after which the folders are
 * usually checked for leftovers.
 */
#include "services/ocr/ocr_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <vips/vips8>

#include "models/format_registry.h"
#include "services/ocr/tesseract_engine.h"
#include "services/pdf/pdf_writer.h"
#include "support/document_test_support.h"
#include "support/ocr_test_support.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "support/user_pdfs.h"
#include "utils/conversion_exception.h"

namespace {

using namespace OcrTestSupport;

// Expected as the first warning wherever a test looks at the warnings of a successful run.
const QString bestEffort = "Text recognition is best-effort: check anything important.";

// A file that cannot be opened reads as empty, so a test that expects content fails on the
// comparison rather than here.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files count too, so a leftover whose name starts with a dot is noticed. Subfolders are
// not listed, and a folder that does not exist gives an empty list, which matters for runs that
// end before the temp folder is made.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A stand-in for the engine where a test needs pages, failures or timing that a real picture
// cannot give on demand. It reads the size of each picture it is handed, as the engine would,
// so the pictures the service prepares are checked too.
class ScriptedOcrEngine : public OcrEngine {
public:
    bool available = true;
    // The page returned for call i (from 0); calls beyond the list get the last entry.
    QList<OcrPage> pages{pageOfWords({"scripted"})};
    // Called before call i returns, with i; may throw or cancel.
    std::function<void(int)> onRecognize;

    QList<QSize> imageSizes;  // the size of every picture asked for, in order
    QStringList layerPaths;   // the text layer asked for with each, empty for none

    bool isAvailable() override { return available; }

    // The service is expected to decode and render inputs itself. A call here fails the test but
    // returns an empty page, so the run can go on.
    OcrPage recognize(const QString&, const QString&) override {
        ADD_FAILURE() << "the service hands pictures, not files";
        return {};
    }

    // Size and layer path are recorded before the callback runs, so a call that throws is still
    // counted. The page returned takes the size of the picture received, and a text layer is
    // written only when the job asks for one.
    OcrPage recognizePicture(const QImage& picture, const PictureJob& job) override {
        EXPECT_EQ(job.languages, "eng");
        EXPECT_TRUE(picture.format() == QImage::Format_Grayscale8 ||
                    picture.format() == QImage::Format_RGB888)
            << picture.format();
        // Taken before the append below, so the first picture is call 0.
        const int call = int(imageSizes.size());
        imageSizes.append(picture.size());
        layerPaths.append(job.textLayerPath);
        if (onRecognize) {
            onRecognize(call);
        }
        // The fallback argument is evaluated on each call, even when the index is in range, so a
        // test that sets the list must leave at least one page in it.
        OcrPage page = pages.value(call, pages.last());
        page.width = picture.width();
        page.height = picture.height();
        if (!job.textLayerPath.isEmpty()) {
            writeWordLayer(job.textLayerPath, page, picture.size(), job.dotsPerInch);
        }
        return page;
    }

    // One line of words with the given confidences (96 when none are given).
    static OcrPage pageOfWords(const QStringList& texts, const QList<double>& confidences = {}) {
        // Words are 50 wide and start 60 apart, so they stand at 10, 70, 130 and so on with a gap
        // of 10. A confidence list shorter than the texts is filled up with 96.
        OcrLine line;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            line.words.append({.text = texts[i],
                               .left = 10 + 60 * int(i),
                               .top = 10,
                               .width = 50,
                               .height = 20,
                               .confidence = confidences.value(i, 96)});
        }
        OcrPage page;
        // No texts give a page with no lines at all, not one with an empty line. Tests use this as
        // the page on which nothing was recognised.
        if (!texts.isEmpty()) {
            page.lines.append(line);
        }
        return page;
    }
};

// One recognition in its own folders: the input, an output folder and a temp folder.
class OcrServiceTest : public ::testing::Test {
protected:
    QString input(const QString& name, const QByteArray& bytes) {
        return folder_.write("in/" + name, bytes);
    }

    QString picture(const QString& name, const vips::VImage& image) {
        return input(name, pngBytes(image));
    }

    QString outputFolder() const { return folder_.filePath("out"); }
    QString tempFolder() const { return folder_.filePath("tmp"); }

    // Builds a request whose output is named after the input, with the main extension of the
    // chosen format. The progress callback holds a pointer to the fixture, so the request must not
    // be run after the test ends, and values from several requests in one test pile up in the same
    // list.
    ConversionRequest request(const QString& inputPath, const QString& outputId) {
        // Only the output folder is made here; a run has to create the temp folder on its own.
        QDir().mkpath(outputFolder());
        const auto info = FileInfo::tryFromPath(inputPath);
        EXPECT_TRUE(info.has_value()) << inputPath.toStdString();
        ConversionRequest request;
        request.input = *info;
        request.outputFormatId = outputId;
        request.outputPath = QDir(outputFolder())
                                 .filePath(info->baseName() + "." +
                                           FormatRegistry::spec(outputId)->primaryExtension());
        // Not made yet: the service creates it.
        request.tempDirectory = tempFolder();
        request.onProgress = [this](std::optional<double> fraction) { progress_.append(fraction); };
        return request;
    }

    // Runs the service and returns the exception it throws, so that a test can look at its message
    // and hint. The wanted type is caught first, which also accepts types derived from it but
    // returns them cut down to that type. No exception, or another standard one, is recorded as a
    // failure.
    template <typename Exception = ConversionException>
    Exception failureOf(OcrService& service, const ConversionRequest& request, bool searchable,
                        int pageLimit = ConversionRequest::defaultOcrPageLimit) {
        try {
            service.run(request, searchable, pageLimit);
            ADD_FAILURE() << "expected an exception";
        } catch (const Exception& error) {
            return error;
        } catch (const std::exception& error) {
            ADD_FAILURE() << "unexpected exception " << error.what();
        }
        // Reached only after a failure was recorded, so the value merely lets the test continue.
        // The branch is picked at compile time because some exception types have no default
        // constructor and must be built from a message.
        if constexpr (std::is_default_constructible_v<Exception>) {
            return Exception();
        } else {
            return Exception(QString());
        }
    }

    // Nothing of a failed or cancelled run is left behind.
    void expectNothingLeft() const {
        // Only files are looked for, so an empty temp folder may remain.
        EXPECT_EQ(filesIn(outputFolder()), QStringList());
        EXPECT_EQ(filesIn(tempFolder()), QStringList());
    }

    // A scanned-looking PDF of `pages` pages, each a picture of the page's sentences.
    QString scannedSentencesPdf(int pages) {
        QList<ScannedPage> scanned;
        // The sentences are reused from the start when there are more pages than sentences. The
        // second argument differs from page to page, 1100, 1200 and 1300 for three pages.
        for (int p = 0; p < pages; ++p) {
            scanned.append(scannedPageAt200Dpi(
                textPicture(pageSentences[p % pageSentences.size()], 1100 + 100 * p, 50)));
        }
        return input("scan.pdf", scannedPdf(scanned));
    }

    TempFolder folder_;
    // Each value reported, in order; an empty one would be progress without a known fraction.
    QList<std::optional<double>> progress_;
};

// ---- End to end, with the real engine ----

TEST_F(OcrServiceTest, PictureOfSentencesBecomesText) {
    const QString text = pageSentences.join(' ');
    const QString path = picture("sentences.png", textPicture(text));
    TesseractEngine engine;
    OcrService service(engine);

    const ConversionResult result = service.run(request(path, "txt"), false, 100000);

    const QString outputPath = QDir(outputFolder()).filePath("sentences.txt");
    const QByteArray written = readFile(outputPath);
    // The real engine may misread a character now and then, so up to 2 % of errors is accepted
    // instead of an exact match.
    EXPECT_LT(characterErrorRate(QString::fromUtf8(written), text), 0.02) << written.constData();
    EXPECT_EQ(result.outputPaths, QStringList{outputPath});
    EXPECT_EQ(result.outputBytes, written.size());
    ASSERT_FALSE(result.warnings.isEmpty());
    EXPECT_EQ(result.warnings.first(), bestEffort);
    // Low confidence warnings depend on what the engine makes of the picture, so the list is not
    // compared as a whole. What must not appear for a single picture is the closing page count.
    EXPECT_FALSE(result.warnings.last().startsWith("Recognised"))
        << result.warnings.last().toStdString();
    EXPECT_EQ(progress_.last(), 1.0);
    EXPECT_EQ(filesIn(tempFolder()), QStringList());
    // The folder of the source still holds nothing but the source, so no working file was put
    // beside it.
    EXPECT_EQ(filesIn(QFileInfo(path).absolutePath()), QStringList{"sentences.png"});
}

TEST_F(OcrServiceTest, ScannedPdfBecomesSearchablePdfPageForPage) {
    const QString path = scannedSentencesPdf(3);
    // If the scan already had text, the checks on the output could pass without any recognition.
    ASSERT_TRUE(DocumentTestSupport::pdfText(path).trimmed().isEmpty()) << "the scan has text";
    const QList<QSizeF> scanSizes = pdfPageSizes(path, 3);
    ASSERT_EQ(scanSizes.size(), 3);
    TesseractEngine engine;
    OcrService service(engine);

    const ConversionResult result = service.run(request(path, "pdfocr"), true, 100000);

    const QString outputPath = QDir(outputFolder()).filePath("scan.pdf");
    EXPECT_EQ(result.outputPaths, QStringList{outputPath});
    EXPECT_EQ(result.outputBytes, QFileInfo(outputPath).size());
    EXPECT_EQ(result.warnings.first(), bestEffort);
    EXPECT_EQ(result.warnings.last(), "Recognised 3 pages.");

    // Every sentence can be found, in order, page after page.
    const QStringList found = pdfTextInDrawingOrder(outputPath).split('\f', Qt::SkipEmptyParts);
    // Form feeds separate the pages in the extracted text. The check stops the test before the
    // loop would index past the end.
    ASSERT_GE(found.size(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_LT(characterErrorRate(found[p], pageSentences[p]), 0.02) << found[p].toStdString();
    }
    // Every page keeps its size and everything it drew.
    EXPECT_EQ(pdfPageSizes(outputPath, 3), scanSizes);
    const QList<QList<QByteArray>> before = UserPdfs::contentStreams(path);
    const QList<QList<QByteArray>> after = UserPdfs::contentStreams(outputPath);
    ASSERT_EQ(after.size(), 3);
    for (int p = 0; p < 3; ++p) {
        // One new content stream may stand in front, so the comparison starts at index 1. From
        // there the original streams must follow unchanged and in order; anything added after them
        // is not compared.
        EXPECT_EQ(after[p].mid(1, before[p].size()), before[p]) << "page " << p + 1;
    }
    // Recognition fills 95 % of the bar, writing the rest.
    ASSERT_GE(progress_.size(), 4);
    // Each of the three pages adds a third of 0.95. The doubles are compared exactly, so a change
    // to the order of the arithmetic in the service could break this even if the bar looks the
    // same.
    EXPECT_EQ(progress_.mid(0, 3), (QList<std::optional<double>>{0.95 / 3, 0.95 * 2 / 3, 0.95}));
    EXPECT_EQ(progress_.last(), 1.0);
    EXPECT_EQ(filesIn(tempFolder()), QStringList());
}

TEST_F(OcrServiceTest, SearchablePictureKeepsTheWordsWhereTheyWereFound) {
    const vips::VImage scan = textPicture(pageSentences[0]);
    // The picture states 200 dpi (libvips typeset it so), so its page is its size at 200 dpi.
    const QString path = picture("note.png", scan);
    TesseractEngine engine;
    OcrService service(engine);

    const ConversionResult result = service.run(request(path, "pdfocr"), true, 100000);

    // PDF sizes are in points, 72 to the inch, so one pixel at 200 dpi is 0.36 points and the
    // 60-pixel margin is 21.6.
    const double scale = 72.0 / 200;
    const QList<QSizeF> sizes = pdfPageSizes(result.primaryPath(), 1);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_NEAR(sizes[0].width(), scan.width() * scale, 0.01);
    EXPECT_NEAR(sizes[0].height(), scan.height() * scale, 0.01);
    // The picture fills the page, and pdftotext measures its boxes from the top of the page, so
    // nothing has to be added for the picture's position.
    const double pictureTop = 0;
    // pdftotext's word boxes: the first word starts in the picture's 60-pixel margin.
    const QString boxes = QString::fromUtf8(
        DocumentTestSupport::run("pdftotext", {"-bbox", result.primaryPath(), "-"}).out);
    // Only the left and top edges are captured. The raw string needs its own delimiter because the
    // pattern contains a closing bracket followed by a quotation mark, which would otherwise end
    // it.
    const QRegularExpression firstWord(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">The</word>)re");
    const QRegularExpressionMatch match = firstWord.match(boxes);
    ASSERT_TRUE(match.hasMatch()) << boxes.toStdString();
    // The allowed 3 points are about 8 pixels of the scan, and the 4 points for the top about 11,
    // room for the difference between a glyph's ink and the box of its word.
    EXPECT_NEAR(match.captured(1).toDouble(), 60 * scale, 3);
    EXPECT_NEAR(match.captured(2).toDouble(), pictureTop + 60 * scale, 4);
    EXPECT_EQ(result.warnings, QStringList{bestEffort});
}

TEST_F(OcrServiceTest, BlankPagesHaveNoText) {
    const QString blankPng = picture("blank.png", blankPicture(QSize(600, 400)));
    const QString blankPdf =
        input("blank.pdf", scannedPdf({scannedPageAt200Dpi(blankPicture(QSize(600, 400)))}));
    TesseractEngine engine;
    OcrService service(engine);
    // One service goes through all three runs, so a failed run must not spoil the next one. The
    // picture is tried with both outputs, the PDF with the searchable one.
    for (const auto& [path, searchable] :
         {std::pair{blankPng, false}, std::pair{blankPng, true}, std::pair{blankPdf, true}}) {
        const auto error =
            failureOf(service, request(path, searchable ? "pdfocr" : "txt"), searchable);
        EXPECT_EQ(error.message(), "No text was found in this file.") << path.toStdString();
        EXPECT_EQ(error.hint(),
                  "It may be blank, or the text may be too small or faint to recognise.");
        expectNothingLeft();
    }
}

// ---- Refusals before any page is recognised ----

TEST_F(OcrServiceTest, WithoutTheEngineRecognitionIsUnavailable) {
    TempFolder emptyFolder;
    // Both ways to an engine lead nowhere, an empty folder for the program and a library name that
    // is not installed, so the result does not depend on what the machine has.
    TesseractEngine engine({.executableFolder = emptyFolder.path(),
                            .libraryNames = {"libtesseract-not-installed.so.0"},
                            .dataDirectory = QString()});
    OcrService service(engine);
    const QString path = picture("page.png", textPicture("Hello"));
    for (const bool searchable : {false, true}) {
        // The narrower type is part of the check: a plain ConversionException would be recorded as
        // unexpected.
        const auto error = failureOf<UnsupportedFormatException>(
            service, request(path, searchable ? "pdfocr" : "txt"), searchable);
        EXPECT_EQ(error.message(), "Text recognition is not available on this device.");
        EXPECT_EQ(error.hint(), "Text recognition needs the engine bundled with the app.");
    }
}

TEST_F(OcrServiceTest, AMissingInputIsNoLongerThere) {
    ScriptedOcrEngine engine;
    OcrService service(engine);
    const QString path = picture("page.png", textPicture("Hello"));
    // The request is made from the file while it exists. Removing the file afterwards copies the
    // case of an input that disappears between choosing it and converting it.
    const ConversionRequest r = request(path, "txt");
    QFile::remove(path);
    const auto error = failureOf<UnreadableInputException>(service, r, false);
    EXPECT_EQ(error.message(), "The source file is no longer there.");
    EXPECT_EQ(error.hint(), std::nullopt);
    EXPECT_TRUE(engine.imageSizes.isEmpty());
}

TEST_F(OcrServiceTest, APdfThatDoesNotOpenIsReportedAndLogged) {
    ScriptedOcrEngine engine;
    OcrService service(engine);
    const QString path = input("broken.pdf", "%PDF-1.4\nthis is not really a PDF\n");
    ::testing::internal::CaptureStdout();
    // Whatever is printed until the capture ends lands in the log, so nothing but the failing run
    // stands in between.
    const auto error = failureOf(service, request(path, "pdfocr"), true);
    const QString log = QString::fromStdString(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(error.message(), "This PDF could not be opened for recognition.");
    // The file's own health is told in one plain sentence naming it.
    EXPECT_EQ(
        error.hint(),
        "broken.pdf is damaged; open it in a PDF viewer and save a new copy, then try again.");
    // Only the start of the line is fixed, up to the path and the colon; the reason that follows
    // is left open.
    EXPECT_TRUE(log.startsWith("OCR could not open " + path + ": ")) << log.toStdString();
    EXPECT_TRUE(engine.imageSizes.isEmpty());
    expectNothingLeft();
}

struct PageLimitCase {
    const char* name;
    int pages;
    int limit;
    bool refused;
};

// The fixture itself takes no parameter, so the parameter interface is added beside it. The engine
// failure tests below do the same.
class OcrPageLimit : public OcrServiceTest, public ::testing::WithParamInterface<PageLimitCase> {};

TEST_P(OcrPageLimit, RefusesLongerPdfsBeforeRenderingAnyPage) {
    const PageLimitCase& c = GetParam();
    QList<ScannedPage> pages;
    for (int p = 0; p < c.pages; ++p) {
        pages.append(scannedPageAt200Dpi(blankPicture(QSize(100, 100))));
    }
    const QString path = input("pages.pdf", scannedPdf(pages));
    ScriptedOcrEngine engine;
    OcrService service(engine);
    // An accepted PDF must reach the engine once for each page. The pages are blank, but the
    // scripted engine returns a word for each, so the run does not end with the error for files
    // without text.
    if (!c.refused) {
        service.run(request(path, "txt"), false, c.limit);
        EXPECT_EQ(engine.imageSizes.size(), c.pages);
        return;
    }
    const auto error = failureOf(service, request(path, "txt"), false, c.limit);
    EXPECT_EQ(error.message(),
              QString("This PDF has %1 pages, more than the %2 that can be recognised at once.")
                  .arg(c.pages)
                  .arg(c.limit));
    EXPECT_EQ(error.hint(), "Split it with the PDF tools and recognise the parts.");
    EXPECT_TRUE(engine.imageSizes.isEmpty());
    expectNothingLeft();
}

// The limit is inclusive: 3 pages pass a limit of 3 and are refused at 2. A limit of 0 turns the
// check off.
const PageLimitCase pageLimitCases[] = {
    {"MorePagesThanTheLimit", 3, 2, true},
    {"AsManyPagesAsTheLimit", 3, 3, false},
    {"NoLimitBelowOne", 3, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, OcrPageLimit, ::testing::ValuesIn(pageLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Pages: sizes, failures, cancellation ----

TEST_F(OcrServiceTest, PdfPagesAreRenderedAt200DpiWithTheLongerSideCapped) {
    PdfWriter writer;
    const QList<QSizeF> pagePoints = {QSizeF(595.28, 841.89), QSizeF(3000, 1000), QSizeF(90, 36)};
    for (const QSizeF& points : pagePoints) {
        writer.addPage(points);
    }
    const QString path = input("sizes.pdf", writer.toBytes());
    ScriptedOcrEngine engine;
    OcrService service(engine);

    service.run(request(path, "pdfocr"), true, 100000);

    // A page of 595.28 by 841.89 points at 200 dpi is 1653.6 by 2338.6 pixels, rounded to 1654 by
    // 2339. The second page would be 8333 by 2778, so its longer side is cut to 5000 and the other
    // follows in proportion to 1667. The small page comes to 250 by 100 and is not enlarged.
    EXPECT_EQ(engine.imageSizes,
              (QList<QSize>{QSize(1654, 2339), QSize(5000, 1667), QSize(250, 100)}));
    // Each page's text layer was written in the temp folder, and is gone again.
    for (qsizetype i = 0; i < engine.layerPaths.size(); ++i) {
        EXPECT_EQ(QFileInfo(engine.layerPaths[i]).absolutePath(),
                  QFileInfo(tempFolder()).absoluteFilePath());
        // The number in the name counts pages from 1, while the list counts from 0. What follows
        // the second dash is not checked.
        EXPECT_TRUE(QFileInfo(engine.layerPaths[i])
                        .fileName()
                        .startsWith(QString("ocr-layer-%1-").arg(i + 1)))
            << engine.layerPaths[i].toStdString();
    }
    EXPECT_EQ(filesIn(tempFolder()), QStringList());
}

struct EngineFailureCase {
    const char* name;
    int pages;  // 0: a picture input, otherwise a PDF of that many pages
    std::optional<QString> engineHint;
    std::optional<QString> expectedHint;
};

class OcrEngineFailure : public OcrServiceTest,
                         public ::testing::WithParamInterface<EngineFailureCase> {};

// The engine's message must arrive unchanged, and the page is named in the hint instead. Both
// outputs are tried with a fresh engine, so the call count starts again at 0.
TEST_P(OcrEngineFailure, NamesThePageAndKeepsTheEnginesWords) {
    const EngineFailureCase& c = GetParam();
    QString path;
    if (c.pages == 0) {
        path = picture("photo.png", blankPicture(QSize(80, 60)));
    } else {
        QList<ScannedPage> pages;
        for (int p = 0; p < c.pages; ++p) {
            pages.append(scannedPageAt200Dpi(blankPicture(QSize(100, 100))));
        }
        path = input("pages.pdf", scannedPdf(pages));
    }
    for (const bool searchable : {false, true}) {
        ScriptedOcrEngine engine;
        // A picture has only call 0. A PDF fails on its second page, when the first is already
        // done and the searchable run has a text layer in the temp folder to remove, so the PDF
        // rows need two pages or more.
        const int failingCall = c.pages == 0 ? 0 : 1;
        engine.onRecognize = [&](int call) {
            if (call == failingCall) {
                throw OcrUnavailableException("Text recognition failed on page.png.", c.engineHint);
            }
        };
        OcrService service(engine);
        const auto error =
            failureOf(service, request(path, searchable ? "pdfocr" : "txt"), searchable);
        EXPECT_EQ(error.message(), "Text recognition failed on page.png.");
        EXPECT_EQ(error.hint(), c.expectedHint);
        expectNothingLeft();
    }
}

const QString damagedHint =
    "The page may be damaged, or stored in a format the engine cannot read. Try converting the "
    "file to PNG first.";

// For a PDF the hint starts with the page, "Page 2 of 5.", and the engine's hint follows if there
// is one. A picture has no page to name, so it gets the engine's hint alone, or none. The table
// uses damagedHint while it is built, so that string must stay above it.
const EngineFailureCase engineFailureCases[] = {
    {"SecondOfFivePages", 5, damagedHint, "Page 2 of 5. " + damagedHint},
    {"SecondOfTwoPagesWithoutEngineHint", 2, std::nullopt, "Page 2 of 2."},
    {"PictureGetsTheEnginesHintOnly", 0, damagedHint, damagedHint},
    {"PictureWithoutEngineHint", 0, std::nullopt, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, OcrEngineFailure, ::testing::ValuesIn(engineFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An error that is not about recognition must reach the caller as it is, without being reworded,
// and the cleanup has to happen on that path as well.
TEST_F(OcrServiceTest, OtherEngineErrorsPassThroughAndTheTempFolderIsEmptied) {
    const QString path = scannedSentencesPdf(2);
    ScriptedOcrEngine engine;
    engine.onRecognize = [](int) { throw std::runtime_error("engine crashed"); };
    OcrService service(engine);
    EXPECT_THROW(service.run(request(path, "pdfocr"), true, 100000), std::runtime_error);
    expectNothingLeft();
}

TEST_F(OcrServiceTest, CancellingBetweenPagesLeavesNothingBehind) {
    const QString path = scannedSentencesPdf(3);
    ScriptedOcrEngine engine;
    const ConversionRequest r = request(path, "pdfocr");
    // Cancels through the same request that is running, from inside the first page. That call
    // still returns its page; the service must notice the cancellation before it starts the
    // second.
    engine.onRecognize = [&](int call) {
        if (call == 0) {
            r.cancelToken.cancel();
        }
    };
    OcrService service(engine);
    failureOf<ConversionCancelledException>(service, r, true);
    EXPECT_EQ(engine.imageSizes.size(), 1);  // page 2 was never recognised
    expectNothingLeft();
}

TEST_F(OcrServiceTest, ACancelledRequestDoesNotStart) {
    const QString path = picture("page.png", textPicture("Hello"));
    ScriptedOcrEngine engine;
    OcrService service(engine);
    const ConversionRequest r = request(path, "txt");
    r.cancelToken.cancel();
    // The token is already cancelled when run is called, so the exception must come before the
    // engine sees a picture.
    failureOf<ConversionCancelledException>(service, r, false);
    EXPECT_TRUE(engine.imageSizes.isEmpty());
    expectNothingLeft();
}

// ---- Warnings and the text output ----

TEST_F(OcrServiceTest, WarnsAboutLowConfidenceWords) {
    const QString path = picture("page.png", blankPicture(QSize(80, 60)));
    ScriptedOcrEngine engine;
    QStringList words;
    QList<double> confidences;
    for (int i = 0; i < 12; ++i) {
        words.append(QString("word%1").arg(i));
        // Three below 60; 60 itself is not low, and neither is a confidence that is no number.
        confidences.append(i < 3 ? 59.9 - i * 20 : i == 3 ? 60 : i == 4 ? std::nan("") : 90);
    }
    engine.pages = {ScriptedOcrEngine::pageOfWords(words, confidences)};
    OcrService service(engine);

    const ConversionResult result = service.run(request(path, "txt"), false, 100000);

    EXPECT_EQ(result.warnings,
              (QStringList{bestEffort, "3 word(s) were recognised with low confidence."}));
}

TEST_F(OcrServiceTest, PagesOfTextAreSeparatedByABlankLineEvenWhenEmpty) {
    const QString path = scannedSentencesPdf(3);
    ScriptedOcrEngine engine;
    engine.pages = {ScriptedOcrEngine::pageOfWords({"First", "page"}),
                    ScriptedOcrEngine::pageOfWords({}),
                    ScriptedOcrEngine::pageOfWords({"Third"}, {30})};
    OcrService service(engine);

    const ConversionResult result = service.run(request(path, "txt"), false, 100000);

    // The pages are joined by two line breaks and the empty one keeps its place: 10 characters, 2,
    // none, 2 and 5 make the 19 bytes checked next.
    EXPECT_EQ(readFile(result.primaryPath()), "First page\n\n\n\nThird");
    EXPECT_EQ(result.outputBytes, 19);
    // The order is fixed: the general note, then the low confidence count, then the number of
    // pages.
    EXPECT_EQ(result.warnings,
              (QStringList{bestEffort, "1 word(s) were recognised with low confidence.",
                           "Recognised 3 pages."}));
    EXPECT_EQ(progress_, (QList<std::optional<double>>{0.95 / 3, 0.95 * 2 / 3, 0.95, 1.0}));
}

TEST_F(OcrServiceTest, AnExistingFileIsNeverReplaced) {
    const QString path = picture("page.png", blankPicture(QSize(80, 60)));
    ScriptedOcrEngine engine;
    OcrService service(engine);
    const ConversionRequest r = request(path, "txt");
    // Written after the request was built, so the name is taken only by the time the service runs.
    // The service must then choose a free name and report that one, which is why callers should
    // read the path from the result and not from their request.
    folder_.write("out/page.txt", "keep me");

    const ConversionResult result = service.run(r, false, 100000);

    EXPECT_EQ(readFile(r.outputPath), "keep me");
    EXPECT_EQ(result.outputPaths, QStringList{QDir(outputFolder()).filePath("page (1).txt")});
    EXPECT_EQ(readFile(result.primaryPath()), "scripted");
}

}  // namespace
