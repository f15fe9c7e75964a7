#include "services/document/pdf_text_extractor.h"

#include <gtest/gtest.h>

#include "services/pdf/pdf_writer.h"
#include "support/document_test_support.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

using namespace DocumentTestSupport;

struct StreamCase {
    const char* name;
    QByteArray stream;
    QString text;  // after tidying
};

void PrintTo(const StreamCase& value, std::ostream* out) {
    *out << value.name;
}

class ContentStreamText : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ContentStreamText, ReadsTheShownStrings) {
    EXPECT_EQ(PdfTextExtractor::tidy(PdfTextExtractor::textFromContentStream(GetParam().stream)),
              GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContentStreamText,
    ::testing::Values(StreamCase{"ShowStringsEndWithASpace",
                                 "BT /F1 12 Tf 72 712 Td (Hello) Tj (World) Tj ET", "Hello World"},
                      StreamCase{"ArrayJoinsWithoutSpaces", "BT [(Hel) -20 (lo)] TJ ET", "Hello"},
                      StreamCase{"TwoArraysTwoLines", "BT [(Hel) -20 (lo)] TJ [(Hel) (lo)] TJ ET",
                                 "Hello\nHello"},
                      StreamCase{"EscapedParentheses", R"((a\(b\)c) Tj)", "a(b)c"},
                      StreamCase{"BalancedParentheses", "(x(y)z) Tj", "x(y)z"},
                      StreamCase{"OctalEscape", R"((\101) Tj)", "A"},
                      StreamCase{"UnknownEscapeDropsBackslash", R"((\q) Tj)", "q"},
                      StreamCase{"TabEscape", R"((tab\there) Tj)", "tab here"},
                      StreamCase{"HexString", "<48656C6C6F> Tj", "Hello"},
                      StreamCase{"HexWithSpaces", "<48 65 6C> Tj", "Hel"},
                      StreamCase{"OddHexIsNothing", "<486> Tj", ""},
                      StreamCase{"TwoByteHexKeepsPrintableBytes", "<0048> Tj", "H"},
                      StreamCase{"HexStopsAtBadPair", "<48zz65> Tj", "H"},
                      StreamCase{"DictionaryOpenerIsSkipped", "<< /Type /Font >> (after) Tj",
                                 "after"},
                      StreamCase{"PositioningStartsNewLines",
                                 "(a) Tj 0 -14 Td (b) Tj T* (c) Tj 0 5 TD (d) Tj", "a\nb\nc\nd"},
                      StreamCase{"OtherOperatorsShowNothing",
                                 "(a) ' (b) \" /F1 9 Tf 1 0 0 1 0 0 Tm 2 Tc 3 Tw", "ab"},
                      StreamCase{"UnterminatedStringRunsToTheEnd", "(never closed", "never closed"},
                      StreamCase{"BackslashAtTheVeryEnd", "(end\\", "end"},
                      StreamCase{"SpacesCollapse", "(a     b\t\tc) Tj", "a b c"},
                      StreamCase{"ManyBreaksBecomeTwo", "(a) Tj (\n\n\n\nb) Tj", "a\n\nb"}),
    [](const auto& info) { return std::string(info.param.name); });

QByteArray pdfWithStreams(const QList<QByteArray>& streams) {
    QByteArray pdf = "%PDF-1.4\n";
    int object = 1;
    for (const QByteArray& stream : streams) {
        pdf += QByteArray::number(object++) + " 0 obj\n<< /Length " +
               QByteArray::number(stream.size()) + " >>\nstream\r\n" + stream +
               "\nendstream\nendobj\n";
    }
    return pdf + "%%EOF\n";
}

TEST(PdfTextExtractor, EachStreamWithTextStartsANewLine) {
    EXPECT_EQ(PdfTextExtractor::extractFromBytes(pdfWithStreams({zlib("(A )"), zlib("(B)")})),
              "A\nB");
}

TEST(PdfTextExtractor, ReadsCompressedAndPlainStreamsInOrder) {
    EXPECT_EQ(PdfTextExtractor::extractFromBytes(pdfWithStreams({
                  "BT (A ) Tj ET",
                  zlib("BT [(B)] TJ ET"),
                  "no operators here",  // neither Flate nor text: dropped
                  "BT (   ) Tj ET",     // only spaces: adds no line
                  zlibOfZeros(0),       // a valid, empty stream
                  "BT (C) Tj ET",
              })),
              "A\nB\n\nC");
}

TEST(PdfTextExtractor, WithoutStreamsThereIsNoText) {
    EXPECT_EQ(PdfTextExtractor::extractFromBytes("%PDF-1.4\n1 0 obj << >> endobj\n%%EOF"), "");
    EXPECT_EQ(PdfTextExtractor::extractFromBytes("%PDF-1.4\nstream\n(never ends) Tj"), "");
    EXPECT_EQ(PdfTextExtractor::extractFromBytes(QByteArray()), "");
}

TEST(PdfTextExtractor, ReadsTheTextOfAPdfWrittenByPdfWriter) {
    PdfWriter writer;
    writer.addFlowingText({{"Hello PDF world", true, 20, 0, {}, {}},
                           {QStringLiteral("Caf\u00e9 costs 5 \u20AC"), false, 11, 2, {}, {}}});
    const QString text = PdfTextExtractor::extractFromBytes(writer.toBytes());
    EXPECT_TRUE(text.contains("Hello PDF world")) << text.toStdString();
    // WinAnsi bytes come back as ISO 8859-1: é survives, the euro sign (0x80) does not.
    EXPECT_TRUE(text.contains(QStringLiteral("Caf\u00e9 costs 5"))) << text.toStdString();
}

TEST(PdfTextExtractor, StopsAStreamThatInflatesBeyondTheLimit) {
    TempFolder folder;
    const QString path = folder.write("bomb.pdf", pdfWithStreams({zlibBomb()}));
    try {
        PdfTextExtractor::extract(path);
        FAIL() << "expected a ConversionException";
    } catch (const ConversionException& error) {
        EXPECT_EQ(
            error.message(),
            "This PDF holds a stream that expands beyond 256 MB, so its text cannot be read.");
        EXPECT_EQ(*error.hint(), "Convert it to images instead.");
    }
}

TEST(PdfTextExtractor, AStreamJustUnderTheLimitIsRead) {
    // 1 MiB of zeros inflates fine and shows no text; the scan goes on to the next stream.
    EXPECT_EQ(
        PdfTextExtractor::extractFromBytes(pdfWithStreams({zlibOfZeros(1 << 20), "(after) Tj"})),
        "after");
}

TEST(PdfTextExtractor, MissingFileIsUnreadable) {
    TempFolder folder;
    EXPECT_THROW(PdfTextExtractor::extract(folder.filePath("gone.pdf")), UnreadableInputException);
}

}  // namespace
