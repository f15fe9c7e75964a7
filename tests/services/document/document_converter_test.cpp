/*
 * Runs whole conversions through DocumentConverter: text, Word and RTF inputs to text, DOCX and
 * PDF, and PDF inputs to text or page images. The DocumentConversion fixture gives each test its
 * own input, output and temp folders; request() builds the job, and the test then reads the
 * written files, the result and the reported progress. Poppler's command-line tools and libvips
 * check PDFs and images independently of the code that wrote them. Failures are checked twice, by
 * the message and by an output folder left empty. The last tests cover a converter without PDF
 * inputs and the quick text converter, which passes on jobs it does not do itself.
 */
#include "services/document/document_converter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <memory>
#include <thread>
#include <vips/vips8>

#include "models/format_registry.h"
#include "services/document/docx_reader.h"
#include "services/document/docx_writer.h"
#include "services/document/text_document_converter.h"
#include "services/ocr/ocr_route.h"
#include "services/pdf/pdf_writer.h"
#include "services/pdf/system_fonts.h"
#include "support/document_test_support.h"
#include "support/event_wait.h"
#include "support/legacy_doc_fixture.h"
#include "support/pdf_fixtures.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

using namespace DocumentTestSupport;
using Blocks = QList<DocumentBlock>;

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty one both give empty bytes, so callers that care check the
    // path or size too.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder) {
    // Hidden files are listed as well, so a leftover under a dot name also fails the tests that
    // expect an empty folder.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// One conversion in its own folders: the input, an output folder and a temp folder.
class DocumentConversion : public ::testing::Test {
protected:
    QString input(const QString& name, const QByteArray& bytes) {
        return folder_.write("in/" + name, bytes);
    }

    QString outputFolder() const { return folder_.filePath("out"); }
    QString tempFolder() const { return folder_.filePath("tmp"); }

    // The input must already be on disk, because its FileInfo is read here. Tests that want a
    // missing file delete it after this call. Both folders are made here, and a test may put files
    // into the output folder before.
    ConversionRequest request(const QString& inputPath, const QString& outputId,
                              const QString& outputName = {},
                              ConversionOptions options = DocumentOptions{}) {
        QDir().mkpath(outputFolder());
        QDir().mkpath(tempFolder());
        const auto info = FileInfo::tryFromPath(inputPath);
        EXPECT_TRUE(info.has_value()) << inputPath.toStdString();
        ConversionRequest request;
        request.input = *info;
        request.outputFormatId = outputId;
        request.options = std::move(options);
        // Without a name, the input's base name takes the format's primary extension: letter.pdf
        // to png becomes letter.png.
        const QString name =
            outputName.isEmpty()
                ? info->baseName() + "." + FormatRegistry::spec(outputId)->primaryExtension()
                : outputName;
        // This is the wished path only. The converter may pick another when the name is taken or
        // several images are written, so tests read the paths from the result.
        request.outputPath = QDir(outputFolder()).filePath(name);
        request.tempDirectory = tempFolder();
        // The callback keeps a pointer to the fixture, and some tests replace it with their own.
        request.onProgress = [this](std::optional<double> fraction) { progress_.append(fraction); };
        return request;
    }

    TempFolder folder_;
    // An empty value is progress without a known fraction. The list keeps growing if a test
    // converts more than once.
    QList<std::optional<double>> progress_;
    // Built without a text recognition route, which is why the pdfocr output fails with this one.
    DocumentConverter converter_;
};

// Runs the conversion and returns the exception it must end with. An exception of an unrelated
// type is not caught and fails the test by itself; one of a derived type is returned as a copy of
// the named type, so only that type's members can be checked.
template <typename Exception>
Exception failureOf(Converter& converter, const ConversionRequest& request) {
    try {
        converter.convert(request);
    } catch (const Exception& error) {
        return error;
    }
    ADD_FAILURE() << "expected an exception";
    // Without a return value the caller's checks could not go on; the failure is already recorded
    // above.
    return Exception(QString());
}

TEST_F(DocumentConversion, KindAndSupportedOutputs) {
    EXPECT_EQ(converter_.kind(), MediaKind::document);
    // supports() looks at the output format alone: jpg is in the list, yet a Markdown input to jpg
    // is refused when it is converted.
    for (const char* id : {"pdf", "docx", "txt", "md", "jpg", "png", "pdfocr"}) {
        EXPECT_TRUE(converter_.supports(id)) << id;
    }
    // doc and rtf can be read but not written.
    for (const char* id : {"doc", "rtf", "webp", "mp3", ""}) {
        EXPECT_FALSE(converter_.supports(id)) << id;
    }
}

TEST_F(DocumentConversion, MissingInputFailsBeforeAnythingIsWritten) {
    const QString path = input("gone.md", "# x");
    ConversionRequest r = request(path, "pdf");
    // The file goes only after request() has read its FileInfo, as if the user deleted it while
    // the job was waiting.
    QFile::remove(path);
    const auto error = failureOf<UnreadableInputException>(converter_, r);
    EXPECT_EQ(error.message(), "The source file is no longer there.");
    EXPECT_FALSE(error.hint().has_value());
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());
}

TEST_F(DocumentConversion, CancelledBeforeStartRaisesCancellation) {
    ConversionRequest r = request(input("a.md", "# x"), "pdf");
    // The token is set before convert() starts, so no progress or page is needed to notice it.
    r.cancelToken.cancel();
    EXPECT_THROW(converter_.convert(r), ConversionCancelledException);
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());
}

TEST_F(DocumentConversion, UnwritableOutputFormatNamesItsLabel) {
    const auto error =
        failureOf<ConversionException>(converter_, request(input("a.md", "# x"), "jpg"));
    // The message carries the format's label, JPEG, and not the id jpg from the request.
    EXPECT_EQ(error.message(), "Documents cannot be converted to JPEG.");
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());
}

// ---- text routes ----

struct TextRouteCase {
    const char* name;
    QString inputName;
    // Raw bytes rather than a QString, so that a case can hold a byte order mark, Latin-1 or a
    // Word binary.
    QByteArray inputBytes;
    QString outputId;
    // UTF-8, whatever the encoding of the input was.
    QByteArray expected;
};

void PrintTo(const TextRouteCase& value, std::ostream* out) {
    *out << value.name;
}

class TextRoutes : public DocumentConversion,
                   public ::testing::WithParamInterface<TextRouteCase> {};

TEST_P(TextRoutes, WritesTheExpectedText) {
    const TextRouteCase& c = GetParam();
    const ConversionResult result =
        converter_.convert(request(input(c.inputName, c.inputBytes), c.outputId));
    ASSERT_EQ(result.outputPaths.size(), 1);
    const QByteArray written = readFile(result.primaryPath());
    EXPECT_EQ(QString::fromUtf8(written), QString::fromUtf8(c.expected));
    // outputBytes must be the size on disk in bytes, which differs from the character count once
    // accents are written.
    EXPECT_EQ(result.outputBytes, written.size());
    EXPECT_TRUE(result.warnings.isEmpty());
    // Text routes start with an unknown fraction and end at exactly 1.0.
    EXPECT_EQ(progress_.first(), std::nullopt);
    EXPECT_EQ(progress_.last(), std::optional<double>(1.0));
}

QByteArray wordDocument() {
    LegacyDocFixture::Document document;
    // Each \r ends a paragraph. The Markdown case expects the first one as a level-1 heading and
    // the second as body text.
    document.pieces = {{"Old report\rThis paragraph comes from an old Word file.\r", true}};
    document.paragraphs = {{1}};
    return LegacyDocFixture::write(document);
}

QByteArray simpleDocx() {
    // The archive holds nothing but word/document.xml. Headings must therefore be told from the
    // style ids alone, Title giving "#" and Heading2 "##", and a list item from its w:numPr,
    // without a styles or numbering part.
    return zipArchive({{"word/document.xml",
                        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>
<w:p><w:pPr><w:pStyle w:val="Title"/></w:pPr><w:r><w:t>Report</w:t></w:r></w:p>
<w:p><w:pPr><w:pStyle w:val="Heading2"/></w:pPr><w:r><w:t>Intro</w:t></w:r></w:p>
<w:p><w:r><w:t>Body text</w:t></w:r></w:p>
<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr><w:r><w:t>Point</w:t></w:r></w:p>
</w:body></w:document>)"}});
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextRoutes,
    ::testing::Values(
        TextRouteCase{"DocxToPlainText", "report.docx", simpleDocx(), "txt",
                      "Report\n\nIntro\n\nBody text\n\nPoint"},
        TextRouteCase{"DocxToMarkdown", "report.docx", simpleDocx(), "md",
                      "# Report\n\n## Intro\n\nBody text\n\n- Point"},
        TextRouteCase{"MarkdownToPlainText", "notes.md", "# Notes\n\n- one\n- two\n\nEnd", "txt",
                      "Notes\n\none\n\ntwo\n\nEnd"},
        TextRouteCase{"MarkdownAliasExtension", "notes.markdown", "## Sub\ntext", "txt",
                      "Sub\n\ntext"},
        TextRouteCase{"PlainTextToMarkdownWithoutTheMark", "plain.txt",
                      "\xEF\xBB\xBFHello\n\nWorld", "md", "Hello\n\nWorld"},
        TextRouteCase{"Latin1PlainText", "old.txt", "caf\xE9 cr\xE8me", "md",
                      "caf\xC3\xA9 cr\xC3\xA8me"},
        TextRouteCase{
            "RtfToMarkdown", "letter.rtf",
            R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}Dear caf\'e9,\par\par Thanks\u8212?bye})",
            "md",
            "Dear caf\xC3\xA9,\n\nThanks\xE2\x80\x94"
            "bye"},
        TextRouteCase{"LegacyDocToMarkdown", "old.doc", wordDocument(), "md",
                      "# Old report\n\nThis paragraph comes from an old Word file."},
        TextRouteCase{"RtfNamedDoc", "saved-as.doc", R"({\rtf1\ansi Really RTF\par})", "txt",
                      "Really RTF"},
        TextRouteCase{"DocNamedRtf", "saved-as.rtf", wordDocument(), "txt",
                      "Old report\n\nThis paragraph comes from an old Word file."},
        TextRouteCase{"EmptyDocumentGivesAnEmptyText", "blank.txt", "\n \n", "md", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct DroppedContentCase {
    const char* name;
    QString inputName;
    QByteArray inputBytes;
    QString outputId;
    // The whole list in order, so an extra note fails a case as much as a missing one.
    QStringList warnings;
};

void PrintTo(const DroppedContentCase& value, std::ostream* out) {
    *out << value.name;
}

class DroppedContentNotes : public DocumentConversion,
                            public ::testing::WithParamInterface<DroppedContentCase> {};

TEST_P(DroppedContentNotes, TellWhatWasLeftOut) {
    const DroppedContentCase& c = GetParam();
    const ConversionResult result =
        converter_.convert(request(input(c.inputName, c.inputBytes), c.outputId));
    EXPECT_EQ(result.warnings, c.warnings);
}

QByteArray docxWithPicturesAndATable(int pictures) {
    // The pictures sit in runs of the first paragraph, one w:drawing each, so the count in the
    // warning must equal the argument. The table has a single cell, enough for the note on tables.
    QByteArray body = "<w:p><w:r><w:t>Holiday</w:t></w:r>";
    for (int i = 0; i < pictures; ++i) {
        body += "<w:r><w:drawing><pic:pic/></w:drawing></w:r>";
    }
    body += "</w:p><w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    return zipArchive({{"word/document.xml", "<w:document xmlns:w=\"w\" xmlns:pic=\"p\"><w:body>" +
                                                 body + "</w:body></w:document>"}});
}

// The note is worded by count: "3 pictures were" but "1 picture was". A \pict inside a \shppict
// group still counts once. For docx the general text-only note comes first, then pictures, then
// tables.
INSTANTIATE_TEST_SUITE_P(
    Table, DroppedContentNotes,
    ::testing::Values(DroppedContentCase{"ThreePicturesAndATable",
                                         "trip.docx",
                                         docxWithPicturesAndATable(3),
                                         "txt",
                                         {"3 pictures were left out: only text is converted.",
                                          "Tables were flattened into plain paragraphs."}},
                      DroppedContentCase{"OnePicture",
                                         "trip.rtf",
                                         R"({\rtf1 Holiday{\*\shppict{\pict\pngblip 00}}})",
                                         "md",
                                         {"1 picture was left out: only text is converted."}},
                      DroppedContentCase{
                          "AfterTheTextOnlyNote",
                          "trip.rtf",
                          R"({\rtf1 Holiday{\pict 00}{\pict 00}\trowd a\cell\row})",
                          "docx",
                          {"Created as a text-only document: layout, images and tables are not "
                           "reproduced.",
                           "2 pictures were left out: only text is converted.",
                           "Tables were flattened into plain paragraphs."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentConversion, ToDocxWarnsThatOnlyTextIsKept) {
    // The bold group and the words after it belong to one paragraph, "Bold words". The two \par in
    // a row leave no empty block between the paragraphs.
    const QString path = input("letter.rtf", R"({\rtf1 {\b Bold} words\par\par Second})");
    const ConversionResult result = converter_.convert(request(path, "docx"));
    EXPECT_EQ(
        result.warnings,
        QStringList{
            "Created as a text-only document: layout, images and tables are not reproduced."});
    const QByteArray docx = readFile(result.primaryPath());
    EXPECT_EQ(result.outputBytes, docx.size());
    // The written file is read back through DocxReader, so writer and reader must agree on what a
    // paragraph is.
    EXPECT_EQ(DocxReader::readParagraphs(docx),
              (Blocks{DocumentBlock::paragraph("Bold words"), DocumentBlock::paragraph("Second")}));
}

TEST_F(DocumentConversion, AnExistingOutputIsNeverReplaced) {
    const QString path = input("notes.md", "new text");
    // Puts the wished output name in use before the conversion starts.
    folder_.write("out/notes.txt", "the user's own notes");
    const ConversionResult result = converter_.convert(request(path, "txt"));
    // The new file steps aside to "notes (1).txt", and the result must name that path, not the one
    // requested.
    EXPECT_EQ(result.primaryPath(), QDir(outputFolder()).filePath("notes (1).txt"));
    EXPECT_EQ(readFile(QDir(outputFolder()).filePath("notes.txt")), "the user's own notes");
    EXPECT_EQ(filesIn(outputFolder()), (QStringList{"notes (1).txt", "notes.txt"}));
}

TEST_F(DocumentConversion, DocxBombFailsAndLeavesNoOutput) {
    const QByteArray zlib = zlibBomb();
    // zlib data has a 2-byte header and a 4-byte checksum at its end, while a zip entry holds the
    // bare deflate stream. Starting at 2 and taking size - 6 bytes leaves just that stream.
    const QString path =
        input("bomb.docx", handMadeZip("word/document.xml", zlib.mid(2, zlib.size() - 6), 1000));
    const auto error = failureOf<ConversionException>(converter_, request(path, "pdf"));
    EXPECT_EQ(error.message(),
              "This Word document is too large to read: its text expands beyond 256 MB.");
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());
}

TEST_F(DocumentConversion, NotAZipPassesTheLibraryTextThrough) {
    const QString path = input("fake.docx", "just some text with a docx name");
    try {
        // Handlers are tried from the top, so ConversionException has its own one ahead of the
        // general handler. The zip reader's own exception must reach the caller unwrapped.
        converter_.convert(request(path, "txt"));
        FAIL();
    } catch (const ConversionException&) {
        FAIL() << "a format error is not a ConversionException";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Not a zip archive");
    }
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());
}

// ---- documents to PDF ----

TEST_F(DocumentConversion, ThirtyPageMarkdownKeepsAllItsTextInOrder) {
    // Builds the source and the list of words expected in the PDF side by side. Each section adds
    // 246 tokens: 2 for the heading, 4 × 60 for the paragraphs and 4 for the list, so with the
    // title there are 2 + 60 × 246 = 14762.
    QString markdown = "# Annual report\n\n";
    QStringList tokens = {"Annual", "report"};
    for (int section = 1; section <= 60; ++section) {
        markdown += QStringLiteral("## Section %1\n\n").arg(section);
        tokens << "Section" << QString::number(section);
        for (int paragraph = 1; paragraph <= 4; ++paragraph) {
            QStringList words;
            for (int w = 1; w <= 60; ++w) {
                // Section, paragraph and position make every body word unique, so a lost, doubled
                // or misplaced word shows exactly where it happened.
                words.append(QStringLiteral("s%1p%2w%3").arg(section).arg(paragraph).arg(w));
            }
            tokens << words;
            markdown += words.join(' ') + "\n\n";
        }
        // A single arg() call fills both places marked %1.
        markdown += QStringLiteral("- item%1a\n- item%1b\n\n").arg(section);
        // The Markdown dash is drawn as a bullet, which comes back from the PDF as a token of its
        // own.
        tokens << QStringLiteral("\u2022") << QStringLiteral("item%1a").arg(section)
               << QStringLiteral("\u2022") << QStringLiteral("item%1b").arg(section);
    }
    const ConversionResult result =
        converter_.convert(request(input("report.md", markdown.toUtf8()), "pdf"));
    ASSERT_EQ(result.outputPaths.size(), 1);
    const QString pdf = result.primaryPath();
    EXPECT_EQ(result.outputBytes, QFileInfo(pdf).size());
    EXPECT_TRUE(result.warnings.isEmpty());
    EXPECT_GE(pdfInfoValue(pdf, "Pages").toInt(), 30);
    EXPECT_EQ(pdfInfoValue(pdf, "Page size"), "595.28 x 841.89 pts (A4)");

    // Splitting at any white space makes line and page breaks drop out, so the comparison depends
    // on the words and their order alone.
    const QStringList words = pdfText(pdf).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    EXPECT_EQ(words, tokens);

    const QString fonts = QString::fromUtf8(run("pdffonts", {pdf}).out);
    EXPECT_TRUE(fonts.contains(QRegularExpression("Helvetica-Bold\\s+Type 1\\s+WinAnsi")));
    // The white space after Helvetica keeps the Helvetica-Bold row from matching, and the leading
    // line break keeps out longer names that end in Helvetica.
    EXPECT_TRUE(fonts.contains(QRegularExpression("\\nHelvetica\\s+Type 1\\s+WinAnsi")));

    // Headings are set larger than body text: compare the heights of their words.
    const QString boxes =
        QString::fromUtf8(run("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}).out);
    // Takes the first box of the word on page 1 and returns yMax minus yMin. The "<" after the
    // word stops s1p1w1 from matching s1p1w10. A word that is not found gives 0.
    const auto heightOf = [&](const QString& word) {
        const QRegularExpression box("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">" +
                                     QRegularExpression::escape(word) + "<");
        const auto m = box.match(boxes);
        return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : 0.0;
    };
    const double first = heightOf("Annual");  // "# " is a level-1 heading
    const double second = heightOf("Section");
    const double body = heightOf("s1p1w1");
    const double item = heightOf("item1a");
    // Comes first because the body height is the divisor below; 0 would mean the word was not
    // found.
    EXPECT_GT(body, 0);
    // Ratios are compared because a box is not exactly as high as the font size. Title to body is
    // 20 to 11, about 1.82, and a level-2 heading 17 to 11, about 1.55.
    EXPECT_NEAR(first / body, 20.0 / 11.0, 0.02);
    EXPECT_NEAR(second / body, 17.0 / 11.0, 0.02);
    EXPECT_NEAR(item / body, 1.0, 0.01);
}

TEST_F(DocumentConversion, GreekAndCyrillicParagraphsComeOutAsText) {
    const QString greek = QStringLiteral(
        "\u0397 \u03B3\u03C1\u03AE\u03B3\u03BF\u03C1\u03B7 \u03BA\u03B1\u03C6\u03AD "
        "\u03B1\u03BB\u03B5\u03C0\u03BF\u03CD");
    const QString cyrillic = QStringLiteral(
        "\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 \u044D\u0442\u0438\u0445 "
        "\u043C\u044F\u0433\u043A\u0438\u0445");
    // One paragraph per script and one in Latin with an accent, so a single PDF has to mix fonts.
    const QString path =
        input("scripts.txt", (greek + "\n\n" + cyrillic + "\n\nPlain Latin caf\u00e9").toUtf8());
    const QString pdf = converter_.convert(request(path, "pdf")).primaryPath();
    const QString text = pdfText(pdf);
    // Finding the phrase needs more than drawn glyphs: the PDF must also map them back to the
    // right characters.
    EXPECT_TRUE(text.contains(greek)) << text.toStdString();
    EXPECT_TRUE(text.contains(cyrillic)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Plain Latin caf\u00e9"))) << text.toStdString();
}

TEST_F(DocumentConversion, EastAsianTextIsDrawnWithAnInstalledFontWithoutANote) {
    // Chinese, Japanese and Korean in one run, so the fonts may have to change within a line.
    const QString text =
        QStringLiteral("\u4F1A\u8BAE\u8BB0\u5F55 \u3072\u3089\u304C\u306A \uD55C\uAD6D\uC5B4");
    const QByteArray docx = zipArchive(
        {{"word/document.xml",
          QStringLiteral("<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>%1</w:t></w:r></w:p>"
                         "</w:body></w:document>")
              .arg(text)
              .toUtf8()}});
    const ConversionResult result = converter_.convert(request(input("cjk.docx", docx), "pdf"));
    // Needs fonts for all three scripts on the machine; otherwise the note about missing glyphs
    // appears and this fails.
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join(" | ").toStdString();
    EXPECT_TRUE(pdfText(result.primaryPath()).contains(text));
}

TEST_F(DocumentConversion, CharactersNoInstalledFontHasGetANote) {
    const char32_t vai = 0xA500;  // a script no font package of the setup covers
    // Where a font does draw the character no note is due, so the test has nothing to check.
    if (SystemFonts::trueTypeFontFor(vai)) {
        GTEST_SKIP() << "a font on this machine draws Vai";
    }
    const QString path = input("vai.txt", QStringLiteral("Vai: \uA500\uA501").toUtf8());
    const ConversionResult result = converter_.convert(request(path, "pdf"));
    // Two characters have no glyph, yet the note appears once. The Latin text beside them must
    // still come out.
    EXPECT_EQ(result.warnings, QStringList{"Some characters have no glyph in the available fonts "
                                           "and show as boxes: install a font that has them."});
    EXPECT_TRUE(pdfText(result.primaryPath()).contains("Vai:"));
}

TEST_F(DocumentConversion, EmptyDocumentsGiveEmptyOutputs) {
    // Only line breaks, so there are no blocks to write and each format shows its own smallest
    // output.
    const QString path = input("blank.md", "\n\n");
    const QString pdf = converter_.convert(request(path, "pdf")).primaryPath();
    // The PDF still gets one blank page.
    EXPECT_EQ(pdfInfoValue(pdf, "Pages"), "1");
    EXPECT_EQ(pdfText(pdf).trimmed(), "");
    const ConversionResult docx = converter_.convert(request(path, "docx"));
    EXPECT_TRUE(DocxReader::readParagraphs(readFile(docx.primaryPath())).isEmpty());
    const ConversionResult txt = converter_.convert(request(path, "txt"));
    // Plain text has no frame around its content, so an empty document is a file of zero bytes and
    // not a failure.
    EXPECT_EQ(txt.outputBytes, 0);
    EXPECT_EQ(QFileInfo(txt.primaryPath()).size(), 0);
}

// ---- PDF inputs: text ----

QByteArray textPdf(const QList<PdfWriter::FlowBlock>& blocks) {
    // Each block is a paragraph of flowing text; the writer breaks lines and pages itself.
    PdfWriter writer;
    writer.addFlowingText(blocks);
    return writer.toBytes();
}

QByteArray pictureOnlyPdf() {
    PdfWriter writer;
    // Adding 128 turns the black image into an even grey one, but libvips returns floats for that
    // sum. The cast below brings it back to the 8-bit samples that JPEG takes.
    const vips::VImage picture =
        vips::VImage::black(60, 40, vips::VImage::option()->set("bands", 3)) + 128;
    // libvips allocates the buffer and the caller must free it. The QByteArray built from pointer
    // and size is a copy, so g_free may follow once the page is added.
    void* buffer = nullptr;
    size_t size = 0;
    picture.cast(VIPS_FORMAT_UCHAR).write_to_buffer(".jpg", &buffer, &size);
    writer.addPicturePage(QByteArray(static_cast<const char*>(buffer), qsizetype(size)),
                          PdfWriter::Orientation::portrait);
    g_free(buffer);
    return writer.toBytes();
}

TEST_F(DocumentConversion, PdfToTextAndMarkdown) {
    const QString path = input("paper.pdf", textPdf({{"First paragraph"}, {"Second paragraph"}}));
    const ConversionResult txt = converter_.convert(request(path, "txt"));
    // Lines on the same page are joined by a single line break, even though they were separate
    // blocks in the writer.
    EXPECT_EQ(QString::fromUtf8(readFile(txt.primaryPath())), "First paragraph\nSecond paragraph");
    EXPECT_TRUE(txt.warnings.isEmpty());

    // Pages are set apart by a blank line, so Markdown keeps them as paragraphs of their own.
    const QString pages = input("pages.pdf", {});
    QFile::remove(pages);
    PdfFixtures::writeTextPdf(pages, {"One", "Two three"});
    const ConversionResult md = converter_.convert(request(pages, "md"));
    EXPECT_EQ(QString::fromUtf8(readFile(md.primaryPath())), "One\n\nTwo three");
    EXPECT_TRUE(md.warnings.isEmpty());
}

TEST_F(DocumentConversion, ScannedPdfHasNoTextToExtract) {
    const QString path = input("scan.pdf", pictureOnlyPdf());
    // Both text formats must fail alike, before any empty file is made.
    for (const char* out : {"txt", "md"}) {
        const auto error = failureOf<ConversionException>(converter_, request(path, out));
        EXPECT_EQ(error.message(), "No text could be extracted from this PDF.");
        EXPECT_EQ(*error.hint(), "It is most likely a scan. Convert it to images instead.");
    }
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());
}

// ---- PDF inputs: searchable PDF seam ----

class RecordingOcrRoute : public OcrRoute {
public:
    ConversionResult run(const ConversionRequest& request, bool searchable,
                         int pageLimit) override {
        // Records the call and writes no file, so the test sees just what the converter hands
        // over.
        calls.append({request.input.path, pageLimit});
        searchables.append(searchable);
        // One output path, 42 bytes and one warning: values the test can recognise if they come
        // back.
        return {{request.outputPath}, 42, {"recognised"}};
    }
    QList<QPair<QString, int>> calls;
    QList<bool> searchables;
};

TEST_F(DocumentConversion, SearchablePdfIsHandedToTextRecognition) {
    RecordingOcrRoute ocr;
    // The converter gets a plain pointer to the route, so ocr is declared first and outlives it.
    DocumentConverter converter(&ocr);
    const QString path = input("scan.pdf", pictureOnlyPdf());
    // The output may carry the input's name because it goes to another folder.
    ConversionRequest r = request(path, "pdfocr", "scan.pdf");
    r.ocrPageLimit = 7;
    // The warning of the route must come back as it is, along with the page limit of 7 and the
    // searchable flag having reached it.
    const ConversionResult result = converter.convert(r);
    EXPECT_EQ(result.warnings, QStringList{"recognised"});
    EXPECT_EQ(ocr.calls, (QList<QPair<QString, int>>{{path, 7}}));
    EXPECT_EQ(ocr.searchables, QList<bool>{true});
}

TEST_F(DocumentConversion, SearchablePdfWithoutRecognitionIsUnavailable) {
    // The failure is UnsupportedFormatException even though supports("pdfocr") is true: support
    // tells of the format, not of an engine being present.
    const auto error = failureOf<UnsupportedFormatException>(
        converter_, request(input("scan.pdf", pictureOnlyPdf()), "pdfocr", "scan.pdf"));
    EXPECT_EQ(error.message(), "Text recognition is not available on this device.");
    EXPECT_EQ(*error.hint(), "Text recognition needs the engine bundled with the app.");
}

// ---- PDF inputs: page images ----

// Pages whose width in points is 100 + their number, so every image tells its page.
QByteArray numberedPagesPdf(int pages, QSizeF base = QSizeF(100, 100)) {
    PdfWriter writer;
    for (int p = 1; p <= pages; ++p) {
        // At 72 dpi a point is a pixel, so page 3 of the default size becomes an image 103 pixels
        // wide and 100 high.
        writer.addPage(QSizeF(base.width() + p, base.height()));
        writer.drawInvisibleText(QStringLiteral("page %1").arg(p), QPointF(5, 5), 10);
    }
    return writer.toBytes();
}

QSize imageSize(const QString& path) {
    // The width and height come from the file itself, not from the conversion result.
    const vips::VImage image = vips::VImage::new_from_file(path.toUtf8().constData());
    return {image.width(), image.height()};
}

struct ResolutionCase {
    const char* name;
    QString format;
    int dpi;
    // Points × dpi / 72: at 150 dpi a Letter page of 612 × 792 points gives 1275 × 1650, at 400
    // dpi 3400 × 4400.
    QSize pixels;
};

void PrintTo(const ResolutionCase& value, std::ostream* out) {
    *out << value.name;
}

class PageImageResolution : public DocumentConversion,
                            public ::testing::WithParamInterface<ResolutionCase> {};

// A US Letter page with a black square in its top-left quarter.
QByteArray letterPagePdf() {
    PdfWriter writer;
    // Nothing but the quarter picture is painted, so the rest shows what background the renderer
    // chose.
    writer.addPage(QSizeF(612, 792));
    const vips::VImage black = vips::VImage::black(8, 8, vips::VImage::option()->set("bands", 3));
    void* buffer = nullptr;
    size_t size = 0;
    black.cast(VIPS_FORMAT_UCHAR).write_to_buffer(".png", &buffer, &size);
    writer.drawPicture(QByteArray(static_cast<const char*>(buffer), qsizetype(size)),
                       QRectF(0, 0, 306, 396));
    g_free(buffer);
    return writer.toBytes();
}

TEST_P(PageImageResolution, RendersAtTheExactPixelSize) {
    const ResolutionCase& c = GetParam();
    DocumentOptions options;
    options.dpi = c.dpi;
    const QString path = input("letter.pdf", letterPagePdf());
    // An empty name lets request() derive letter.png or letter.jpg from the input.
    const ConversionResult result = converter_.convert(request(path, c.format, {}, options));
    ASSERT_EQ(result.outputPaths.size(), 1);
    EXPECT_EQ(result.primaryPath(), QDir(outputFolder()).filePath("letter." + c.format));
    EXPECT_TRUE(result.warnings.isEmpty());
    EXPECT_EQ(result.outputBytes, QFileInfo(result.primaryPath()).size());
    const vips::VImage image =
        vips::VImage::new_from_file(result.primaryPath().toUtf8().constData());
    EXPECT_EQ(QSize(image.width(), image.height()), c.pixels);
    // libvips picks its loader by looking at the content, so this proves the real encoding and not
    // just the extension.
    EXPECT_EQ(QString::fromUtf8(image.get_string("vips-loader")),
              c.format == "png" ? QString("pngload") : QString("jpegload"));
    // Drawn onto white: the blank half is white (not black), the square is black.
    EXPECT_GE(image.getpoint(image.width() * 3 / 4, image.height() * 3 / 4)[0], 250);
    // The two samples lie in the middle of opposite quarters, away from the edge of the square.
    // The limits 250 and 5 leave room for small losses in JPEG.
    EXPECT_LE(image.getpoint(image.width() / 4, image.height() / 4)[0], 5);
    // Straight from the pixels to the encoder: nothing in the temp folder, nothing staged.
    EXPECT_TRUE(filesIn(tempFolder()).isEmpty());
    EXPECT_EQ(filesIn(outputFolder()), QStringList{"letter." + c.format});
}

INSTANTIATE_TEST_SUITE_P(Table, PageImageResolution,
                         ::testing::Values(ResolutionCase{"Png72", "png", 72, QSize(612, 792)},
                                           ResolutionCase{"Png150", "png", 150, QSize(1275, 1650)},
                                           ResolutionCase{"Png400", "png", 400, QSize(3400, 4400)},
                                           ResolutionCase{"Jpg72", "jpg", 72, QSize(612, 792)},
                                           ResolutionCase{"Jpg150", "jpg", 150, QSize(1275, 1650)},
                                           ResolutionCase{"Jpg400", "jpg", 400, QSize(3400, 4400)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentConversion, LongerSideIsCappedAtSixThousandPixels) {
    PdfWriter writer;
    writer.addPage(QSizeF(2384, 3370));  // A0
    DocumentOptions options;
    // Without the cap the longer side would be 3370 × 400 / 72, about 18722 pixels.
    options.dpi = 400;
    const QString path = input("poster.pdf", writer.toBytes());
    const ConversionResult result = converter_.convert(request(path, "jpg", {}, options));
    // 2384 × 6000 / 3370 = 4244.5: sides are rounded to the nearest pixel.
    EXPECT_EQ(imageSize(result.primaryPath()), QSize(4245, 6000));
}

TEST_F(DocumentConversion, RangeFromThreeExportsTheRestAsNumberedImages) {
    const QString path = input("deck.pdf", numberedPagesPdf(12));
    DocumentOptions options;
    options.dpi = 72;
    // A lone number is an open range: 3 means pages 3 to 12, ten images. One single page is
    // written as "5-5".
    options.pageRange = "3";
    const ConversionResult result = converter_.convert(request(path, "png", "deck.png", options));
    ASSERT_EQ(result.outputPaths.size(), 10);
    qint64 total = 0;
    for (int k = 1; k <= 10; ++k) {
        // Images are numbered by their place in the export and not by page: "deck 1.png" shows
        // page 3.
        const QString expected =
            QDir(outputFolder()).filePath(QStringLiteral("deck %1.png").arg(k));
        EXPECT_EQ(result.outputPaths[k - 1], expected);
        // Image k shows page k + 2, whose width is 100 + k + 2 pixels: the first is 103 wide, the
        // last 112.
        EXPECT_EQ(imageSize(expected), QSize(100 + k + 2, 100))
            << "image " << k << " shows page " << k + 2;
        total += QFileInfo(expected).size();
        // Page images report after each page, 0.1 for the first of ten, without the unknown value
        // that text routes start with.
        EXPECT_NEAR(*progress_[k - 1], double(k) / 10, 1e-9);
    }
    EXPECT_EQ(result.outputBytes, total);
    EXPECT_EQ(result.warnings, QStringList{"Exported 10 images, one per PDF page."});
    // With several images the requested name itself stays unused.
    EXPECT_FALSE(QFileInfo::exists(QDir(outputFolder()).filePath("deck.png")));
}

TEST_F(DocumentConversion, OnePageSelectionWritesTheRequestedPath) {
    DocumentOptions options;
    options.dpi = 72;
    // One page selected out of twelve: the file takes the plain requested name and there is no
    // note on the number of images.
    options.pageRange = "5-5";
    const ConversionResult result = converter_.convert(
        request(input("deck.pdf", numberedPagesPdf(12)), "jpg", "deck.jpg", options));
    EXPECT_EQ(result.outputPaths, QStringList{QDir(outputFolder()).filePath("deck.jpg")});
    // The width of 105 proves that page 5 was drawn.
    EXPECT_EQ(imageSize(result.primaryPath()), QSize(105, 100));
    EXPECT_TRUE(result.warnings.isEmpty());
}

TEST_F(DocumentConversion, RangeWithoutPagesNamesTheRangeAndThePageCount) {
    DocumentOptions options;
    // A reversed range selects nothing; it is not turned round to 4-9.
    options.pageRange = "9-4";
    const auto error = failureOf<ConversionException>(
        converter_, request(input("deck.pdf", numberedPagesPdf(12)), "png", {}, options));
    // The range is quoted as the user typed it, and the hint gives the page count needed to
    // correct it.
    EXPECT_EQ(error.message(), "No pages matched the range \"9-4\".");
    EXPECT_EQ(*error.hint(), "This PDF has 12 page(s).");
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());
}

TEST_F(DocumentConversion, NumberedImagesNeverReplaceExistingFiles) {
    // Blocks the second numbered name only, so the images before and after it keep theirs.
    folder_.write("out/deck 2.png", "the user's picture");
    DocumentOptions options;
    options.dpi = 72;
    const ConversionResult result = converter_.convert(
        request(input("deck.pdf", numberedPagesPdf(3)), "png", "deck.png", options));
    const QDir out(outputFolder());
    // The number stays tied to the image and the free-name suffix comes after it: "deck 2
    // (1).png", not "deck 4.png".
    EXPECT_EQ(result.outputPaths,
              (QStringList{out.filePath("deck 1.png"), out.filePath("deck 2 (1).png"),
                           out.filePath("deck 3.png")}));
    EXPECT_EQ(readFile(out.filePath("deck 2.png")), "the user's picture");
    EXPECT_EQ(imageSize(out.filePath("deck 2 (1).png")), QSize(102, 100));
    EXPECT_EQ(result.warnings, QStringList{"Exported 3 images, one per PDF page."});
}

TEST_F(DocumentConversion, OtherOptionRecordsUseTheDefaults) {
    const QString path = input("one.pdf", numberedPagesPdf(1, QSizeF(143, 72)));  // 144 × 72 pt
    // Options of another kind are no error; the conversion falls back to its default resolution.
    // 144 × 150 / 72 gives 300 pixels and 72 × 150 / 72 gives 150.
    const ConversionResult result = converter_.convert(request(path, "png", {}, ImageOptions{}));
    EXPECT_EQ(imageSize(result.primaryPath()), QSize(300, 150));  // 150 dpi
}

TEST_F(DocumentConversion, CancellingBetweenPagesLeavesNoPageBehind) {
    DocumentOptions options;
    options.dpi = 72;
    ConversionRequest r =
        request(input("deck.pdf", numberedPagesPdf(4)), "png", "deck.png", options);
    // The lambda holds a copy of the token, and cancelling the copy must stop the request that
    // holds the other one.
    r.onProgress = [token = r.cancelToken](std::optional<double> fraction) {
        // The fraction may be empty, so it is tested before it is read. With four pages it reaches
        // 0.5 after the second, so two finished images have to be removed again.
        if (fraction && *fraction >= 0.5) {
            token.cancel();
        }
    };
    EXPECT_THROW(converter_.convert(r), ConversionCancelledException);
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());
}

// Three pages in the page tree's count, two in its kids: the third page cannot be loaded.
QByteArray pdfWhoseThirdPageIsMissing() {
    // Builds the PDF by hand because the damage has to lie in the page tree alone; the
    // cross-reference table is correct.
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
    };
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is added, as the table must point to the first
        // byte of "1 0 obj" and so on.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Five entries: the free entry 0 and the four objects, which is also the /Size in the trailer.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        // A table entry is exactly 20 bytes, hence ten padded digits and the space before the line
        // break.
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf +=
        "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

TEST_F(DocumentConversion, APageThatFailsLeavesNoEarlierPageBehind) {
    DocumentOptions options;
    options.dpi = 72;
    const auto error = failureOf<ConversionException>(
        converter_,
        request(input("short.pdf", pdfWhoseThirdPageIsMissing()), "png", "short.png", options));
    // Pages 1 and 2 load and are exported before page 3 fails, so the empty folder below means
    // their images were removed.
    EXPECT_EQ(error.message(), "Page 3 could not be rendered.");
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());
}

TEST_F(DocumentConversion, BrokenCrossReferencesAndPagesWithoutASizeStillRenderEveryPage) {
    DocumentOptions options;
    options.dpi = 72;
    const ConversionResult result = converter_.convert(
        request(input("damaged.pdf", pdfWithDamagedPages()), "png", "damaged.png", options));
    // One image per page although the file is damaged: the converter goes on with what can be
    // repaired.
    ASSERT_EQ(result.outputPaths.size(), 3);
    EXPECT_EQ(imageSize(result.outputPaths[0]), QSize(200, 100));
    // PDFium gives a page without a usable media box the US Letter size.
    EXPECT_EQ(imageSize(result.outputPaths[1]), QSize(612, 792));
    EXPECT_EQ(imageSize(result.outputPaths[2]), QSize(612, 792));
    EXPECT_EQ(result.warnings, QStringList{"Exported 3 images, one per PDF page."});
}

bool rendererRunning() {
    // Page rendering runs in a child process of this one; it is recognised by the start of its
    // name.
    const QStringList children = childProcesses(QCoreApplication::applicationPid());
    return std::any_of(children.begin(), children.end(),
                       [](const QString& name) { return name.startsWith("ferrowick-page"); });
}

TEST_F(DocumentConversion, APageThatNeverFinishesFailsAtItsTimeLimitAndLeavesNothing) {
    // The second duration is the time limit for a page, cut to two seconds so that the test is
    // short.
    DocumentConverter bounded(nullptr, {std::chrono::seconds(30), std::chrono::seconds(2)});
    DocumentOptions options;
    options.dpi = 72;
    QElapsedTimer timer;
    timer.start();
    const auto error = failureOf<ConversionException>(
        bounded,
        request(input("stuck.pdf", pdfWithANeverEndingPage()), "png", "stuck.png", options));
    // Page 1 renders normally; the message names the page that ran out of time.
    EXPECT_EQ(error.message(), "Page 2 could not be rendered in time.");
    EXPECT_EQ(*error.hint(), "The page may be damaged. Choose a page range without it.");
    // Bounded by the two-second limit, far below the time the page would take.
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());
    // The child process must be ended too, or a stuck renderer would go on using the processor
    // after the failure.
    EXPECT_FALSE(rendererRunning());
}

TEST_F(DocumentConversion, CancellingDuringAStuckRenderEndsAtOnceAndLeavesNothing) {
    DocumentOptions options;
    options.dpi = 72;
    ConversionRequest r =
        request(input("stuck.pdf", pdfWithANeverEndingPage()), "png", "stuck.png", options);
    // Set by the callback on the worker thread and read by this one, so it has to be atomic; the
    // same goes for ended.
    std::atomic<bool> firstPageDone = false;
    r.onProgress = [&firstPageDone](std::optional<double> fraction) {
        // The document has two pages, so 0.5 means the first is done.
        if (fraction && *fraction >= 0.5) {
            firstPageDone = true;
        }
    };
    std::atomic<bool> ended = false;
    std::exception_ptr outcome;
    // convert() blocks until the job ends, so it runs on a thread of its own while this one waits
    // and cancels. An exception leaving the thread function would end the program, so it is kept
    // in outcome.
    std::thread worker([&] {
        try {
            converter_.convert(r);
        } catch (...) {
            outcome = std::current_exception();
        }
        ended = true;
    });
    // Page 1 is written and page 2 is in the renderer, which will not finish it.
    const bool stuck = processEventsUntil([&] { return firstPageDone && rendererRunning(); });
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    // Done even if the wait above failed, since the worker would otherwise stay in the render.
    r.cancelToken.cancel();
    const bool endedInTime = processEventsUntil([&] { return ended.load(); }, 60000);
    const qint64 took = sinceCancel.elapsed();
    // Must come before the ASSERT lines: they return from the test at a failure, and destroying a
    // thread that was not joined ends the program. After the join outcome can be read without a
    // lock.
    worker.join();
    ASSERT_TRUE(stuck);
    ASSERT_TRUE(endedInTime);
    // Two seconds cover stopping the renderer and cleaning up, but not waiting for a page limit.
    EXPECT_LT(took, 2000) << "the render is stopped, not waited for";
    // The stored exception is thrown again here to check its type; a cancel must not look like a
    // failed page.
    EXPECT_THROW(std::rethrow_exception(outcome), ConversionCancelledException);
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());
    EXPECT_FALSE(rendererRunning());
}

TEST_F(DocumentConversion, DamagedPdfFailsWithAReadableReason) {
    // The header is that of a PDF but no object follows, so the file is taken for a PDF and fails
    // on opening.
    const QString path = input("broken.pdf", "%PDF-1.7\nthis is not really a PDF at all\n");
    const auto error = failureOf<ConversionException>(converter_, request(path, "png"));
    EXPECT_EQ(error.message(), "This PDF could not be opened.");
    // The file's own health is told in one plain sentence naming it.
    EXPECT_EQ(
        *error.hint(),
        "broken.pdf is damaged; open it in a PDF viewer and save a new copy, then try again.");
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());
}

}  // namespace

// The command line's document path is built without the PDF renderer: its converter refuses
// PDF inputs outright and still writes every other document.
TEST_F(DocumentConversion, WithoutPdfInputsAPdfIsRefusedAndWordStillConverts) {
    const std::unique_ptr<DocumentConverter> converter = DocumentConverter::withoutPdfInputs();
    const QString pdf = input("paper.pdf", textPdf({{"First paragraph"}}));
    // The PDF has real text, so the refusal depends on the input type and not on what could be
    // extracted.
    const auto error = failureOf<UnsupportedFormatException>(*converter, request(pdf, "txt"));
    EXPECT_EQ(error.message(), "PDF files cannot be converted by this program.");
    EXPECT_TRUE(filesIn(outputFolder()).isEmpty());

    const ConversionResult written =
        converter->convert(request(input("notes.md", "# Notes\n\nPlain words.\n"), "txt"));
    // value(0) gives an empty path when there is no output, so the test fails at the open below
    // instead of reading past the list.
    QFile text(written.outputPaths.value(0));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().contains("Plain words."));
}

namespace {

// Stands for the document engine module: records the jobs that reach it.
class RecordingConverter final : public Converter {
public:
    MediaKind kind() const override { return MediaKind::document; }

    ConversionResult convert(const ConversionRequest& request) override {
        // Noted as "name > format", the same form in which the test builds its expected list.
        received.append(request.input.name + " > " + request.outputFormatId);
        // An empty result and no file: a job that reaches this converter leaves no output.
        return {};
    }

    QStringList received;
};

}  // namespace

// The quick command line converts documents to text itself and passes on every job that needs
// another engine, telling a file's kind by what it holds rather than by its name.
TEST_F(DocumentConversion, TheQuickConverterMakesTextItselfAndPassesTheRestOn) {
    auto others = std::make_unique<RecordingConverter>();
    // Taken before the move: the quick converter owns the recorder afterwards, and the reference
    // stays valid as long as that converter lives.
    const RecordingConverter& passedOn = *others;
    TextDocumentConverter converter(std::move(others));
    const QByteArray docx = DocxWriter::write({DocumentBlock::paragraph("Inside a DOCX")});
    // letter.doc holds RTF and is converted here, while saved.doc holds a DOCX and goes on to the
    // other converter. slides.md could be read here, but its PDF output needs another engine.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* output;
        QByteArray written;  // empty when the job is passed on
    } cases[] = {
        {"notes.md", "# Notes\n\nBody", "txt", "Notes\n\nBody"},
        {"plain.txt", "One\n\nTwo", "md", "One\n\nTwo"},
        {"letter.doc", R"({\rtf1 Saved as RTF\par})", "txt", "Saved as RTF"},
        {"slides.md", "# Slides", "pdf", {}},
        {"saved.doc", docx, "txt", {}},
        {"story.docx", docx, "md", {}},
        {"paper.pdf", textPdf({{"A paragraph"}}), "txt", {}},
    };
    QStringList expectedPassedOn;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConversionRequest job = request(input(c.name, c.bytes), c.output);
        const ConversionResult result = converter.convert(job);
        if (c.written.isEmpty()) {
            expectedPassedOn.append(QString("%1 > %2").arg(c.name, c.output));
            // The recorder writes nothing, so a file at this path would mean the quick converter
            // had written one before passing the job on.
            EXPECT_FALSE(QFile::exists(job.outputPath));
        } else {
            EXPECT_EQ(readFile(result.outputPaths.value(0)), c.written);
        }
    }
    // Compares order and count too: no job may be passed twice, and none that was converted here
    // may appear.
    EXPECT_EQ(passedOn.received, expectedPassedOn);

    const ConversionRequest gone = request(input("gone.md", "# x"), "txt");
    // Removed after request() has read it. The quick converter must report the missing source in
    // the same words as the full one.
    QFile::remove(gone.input.path);
    EXPECT_EQ(failureOf<UnreadableInputException>(converter, gone).message(),
              "The source file is no longer there.");
}
