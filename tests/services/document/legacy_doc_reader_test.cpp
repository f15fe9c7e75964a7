// Word 97–2003 documents built from the format's published layout, read back to blocks.
#include "services/document/legacy_doc_reader.h"

#include <gtest/gtest.h>

#include "support/document_test_support.h"
#include "support/legacy_doc_fixture.h"
#include "support/qt_printers.h"
#include "utils/conversion_exception.h"

namespace {

using Blocks = QList<DocumentBlock>;
using LegacyDocFixture::Document;
using LegacyDocFixture::Paragraph;
using LegacyDocFixture::Piece;

// Style numbers for the fixture's paragraphs. In the first test style 3 comes back as heading
// level 0, styles 1 and 2 as levels 1 and 2, and number 0 as ordinary text.
constexpr quint16 headingOne = 1;
constexpr quint16 headingTwo = 2;
constexpr quint16 title = 3;

TEST(LegacyDocReader, ReadsPiecesFieldsAndHeadingStyles) {
    Document document;
    // The true and false flags choose eight-bit or sixteen-bit storage for a piece, and the third
    // paragraph starts in one kind and ends in the other. The last piece is eight-bit yet holds a
    // euro sign and curly quotes, which fit one byte in Windows-1252 but not in Latin-1. Literals
    // are split after some escapes because C++ takes every hex digit that follows: "\x14" and "3"
    // written together would be a single character.
    document.pieces = {
        {"Annual report\rIntroduction\rThis is a simple word document. See page ", true},
        {QStringLiteral("\x13 PAGEREF _Toc34542501 \\h \x14"
                        "3\x15. Gr\u00fc\u00dfe aus K\u00f6ln \u2013 \u6771\u4eac\r"
                        "Details\rSecond\x0Bline\tend\x1E"
                        "done\x1F\r\x13 HYPERLINK \"http://example.com\" \x14"
                        "click here\x15\r"),
         false},
        {QStringLiteral("Point one \u20AC \u201Cquoted\u201D\r"), true}};
    // One entry for each of the seven paragraph marks, in text order, so adding a paragraph above
    // shifts the styles below it. The true in the last entry makes that paragraph a list item.
    document.paragraphs = {{title}, {headingOne}, {}, {headingTwo}, {}, {}, {0, true}};
    EXPECT_EQ(
        LegacyDocReader::read(LegacyDocFixture::write(document)).blocks,
        (Blocks{DocumentBlock::heading(0, "Annual report"),
                DocumentBlock::heading(1, "Introduction"),
                DocumentBlock::paragraph(QStringLiteral(
                    "This is a simple word document. See page 3. Gr\u00fc\u00dfe aus K\u00f6ln "
                    "\u2013 \u6771\u4eac")),
                DocumentBlock::heading(2, "Details"),
                DocumentBlock::paragraph("Second\nline\tend-done"),
                DocumentBlock::paragraph("click here"),
                DocumentBlock::listItem(QStringLiteral("Point one \u20AC \u201Cquoted\u201D"))}));
}

TEST(LegacyDocReader, NestedFieldsShowOnlyTheirResult) {
    Document document;
    // 0x13 opens a field, 0x14 ends its instruction and 0x15 closes it. The inner PAGE field has
    // the result "1", but it sits in the instruction of the IF field and so stays hidden; only the
    // outer "one" is shown. The NOTE field closes without 0x14, so it has no result and adds
    // nothing.
    document.pieces = {{QStringLiteral("Total: \x13 IF \x13 PAGE \x14"
                                       "1\x15 = 1 \"one\" \"many\" \x14"
                                       "one\x15 page\x13 NOTE without a result\x15.\r"),
                        false}};
    EXPECT_EQ(LegacyDocReader::read(LegacyDocFixture::write(document)).blocks,
              Blocks{DocumentBlock::paragraph("Total: one page.")});
}

TEST(LegacyDocReader, TablesBecomeParagraphsAndPicturesAreCounted) {
    Document document;
    // 0x07 ends a cell, and the second one in a row ends the row, which must not add an empty
    // paragraph. The field's paragraph holds nothing but a picture, so it gives no block either.
    document.pieces = {{QStringLiteral("Photo \x01 and shape \x08\r"
                                       "\x13 INCLUDEPICTURE \"a.png\" \x01 \x14\x01\x15\r"
                                       "Name\x07"
                                       "Age\x07\x07"
                                       "Ann\x07"
                                       "42\x07\x07"
                                       "After\r"),
                        true}};
    const DocumentContent content = LegacyDocReader::read(LegacyDocFixture::write(document));
    EXPECT_EQ(
        content.blocks,
        (Blocks{DocumentBlock::paragraph("Photo  and shape "), DocumentBlock::paragraph("Name"),
                DocumentBlock::paragraph("Age"), DocumentBlock::paragraph("Ann"),
                DocumentBlock::paragraph("42"), DocumentBlock::paragraph("After")}));
    // Two pictures come from the first paragraph, 0x01 and 0x08, and one from the field's result.
    // The 0x01 inside the field's instruction is hidden with it and not counted.
    EXPECT_EQ(content.picturesLeftOut, 3);
    EXPECT_TRUE(content.tablesFlattened);
}

TEST(LegacyDocReader, FieldsThatNeverCloseHideTheRestWithoutSlowingTheRead) {
    // A damaged file opening fields by the hundred thousand: everything after them is field
    // instruction, and the read stays linear.
    Document document;
    // Looking through all open fields again for each of the 20,000 letters would take 200,000 ×
    // 20,000, or four billion, steps. The paragraph marks after the fields are hidden as well, so
    // they give no empty blocks.
    document.pieces = {
        {"Before\r" + QString(200000, QChar(0x13)) + QString(20000, QLatin1Char('x')) + "\rAfter\r",
         true}};
    EXPECT_EQ(LegacyDocReader::read(LegacyDocFixture::write(document)).blocks,
              Blocks{DocumentBlock::paragraph("Before")});
}

struct RefusalCase {
    const char* name;
    QByteArray bytes;
    QString message;
    QString hint;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase& value, std::ostream* out) {
    *out << value.name;
}

class LegacyDocRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LegacyDocRefusals, SayWhyInWords) {
    try {
        LegacyDocReader::read(GetParam().bytes);
        // FAIL records the failure and returns from the test; it is reached only when the read
        // comes back without throwing.
        FAIL() << "expected a ConversionException";
    } catch (const ConversionException& error) {
        EXPECT_EQ(error.message(), GetParam().message);
        // The hint is optional in the exception. An absent one compares as an empty string, so a
        // case without a hint would leave that field empty.
        EXPECT_EQ(error.hint().value_or(QString()), GetParam().hint);
    }
}

// The text and layout are those of a readable document, so the version number alone must cause the
// refusal. Word 97's own number is 0x00C1; the table passes the lower 0x0065 and 0x0068.
QByteArray withVersion(quint16 nFib) {
    Document document;
    document.pieces = {{"Old text\r", true}};
    document.nFib = nFib;
    return LegacyDocFixture::write(document);
}

QByteArray encryptedDocument() {
    Document document;
    document.pieces = {{"Secret\r", true}};
    document.encrypted = true;
    return LegacyDocFixture::write(document);
}

// Shared by two causes that must read the same to the user: a compound file that holds a workbook,
// and bytes that are no compound file at all.
const QString notWord = QStringLiteral("This file is not a Word document.");
const QString notWordHint =
    QStringLiteral("It may be damaged, or a different kind of file with a .doc name.");
// Expected both for a Word 97 document with its encrypted flag set and for a compound file that
// wraps an encrypted package, the form Office gives password-protected .docx files.
const QString password = QStringLiteral("This Word document is protected by a password.");
const QString passwordHint = QStringLiteral("Remove the password in Word and try again.");

// The name of each case becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Table, LegacyDocRefusals,
    ::testing::Values(
        RefusalCase{"Word6", withVersion(0x0065),
                    "This document was saved by Word 6 or Word 95, which cannot be read here.",
                    "Open it in a word processor and save it as a .docx document."},
        RefusalCase{"Word95", withVersion(0x0068),
                    "This document was saved by Word 6 or Word 95, which cannot be read here.",
                    "Open it in a word processor and save it as a .docx document."},
        RefusalCase{"Encrypted", encryptedDocument(), password, passwordHint},
        RefusalCase{"ProtectedOfficeDocument",
                    LegacyDocFixture::compoundFile({{"EncryptionInfo", QByteArray(64, '\x04')},
                                                    {"EncryptedPackage", QByteArray(600, 'x')}}),
                    password, passwordHint},
        RefusalCase{"SpreadsheetNamedDoc",
                    LegacyDocFixture::compoundFile({{"Workbook", QByteArray(600, '\x09')}}),
                    notWord, notWordHint},
        RefusalCase{"NotACompoundFile", "This is plain text saved with a .doc name.", notWord,
                    notWordHint}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LegacyDocReader, TrackedDeletionsAndHiddenTextAreNotShown) {
    // The first four pieces and the start of the fifth make one paragraph: "Kept ", then nothing
    // for the deletion, "text with é", nothing for the hidden piece, then " shown.". Storage width
    // changes between pieces, so skipped text must still be counted when the place of the next
    // piece is worked out.
    Document document;
    // A deleted paragraph mark joins its paragraph to the next, as Word shows it.
    document.pieces = {{.text = "Kept ", .eightBit = true},
                       {.text = "removed words\r", .eightBit = true, .deleted = true},
                       {.text = QStringLiteral("text with \u00e9"), .eightBit = false},
                       {.text = " secret", .eightBit = true, .hidden = true},
                       {.text = " shown.\rNext.\r", .eightBit = false}};
    EXPECT_EQ(LegacyDocReader::read(LegacyDocFixture::write(document)).blocks,
              (Blocks{DocumentBlock::paragraph(QStringLiteral("Kept text with \u00e9 shown.")),
                      DocumentBlock::paragraph("Next.")}));
}

// A long document's text is read in windows of some thirty thousand characters: a paragraph,
// a field and a tracked deletion that run across a window's edge read as if it were not there.
TEST(LegacyDocReader, TextRunningAcrossReadingWindowsReadsAsOne) {
    // With " x" after it, this run puts the field's opening mark at character 32762 and its
    // separator at 32781, so an edge between the two cuts the instruction in half. The deleted
    // piece begins at 32786 and is 40,000 characters long, more than a window, so an edge must
    // fall inside it too.
    const QString longRun(32760, QLatin1Char('a'));
    Document document;
    document.pieces = {
        {.text = longRun + " x", .eightBit = true},
        {.text = QStringLiteral("\x13 PAGEREF _Toc1 \\h \x14"
                                "7\x15 y"),
         .eightBit = true},
        {.text = QString(40000, QLatin1Char('d')), .eightBit = true, .deleted = true},
        {.text = QStringLiteral(" end \u00e9.\rNext.\r"), .eightBit = false}};
    EXPECT_EQ(LegacyDocReader::read(LegacyDocFixture::write(document)).blocks,
              (Blocks{DocumentBlock::paragraph(longRun + QStringLiteral(" x7 y end \u00e9.")),
                      DocumentBlock::paragraph("Next.")}));
}

// "Claim¹ and another^i and starred* end. Later² done." with a two-paragraph footnote and
// one with the author's own mark.
Document documentWithNotes() {
    Document document;
    const QString first = QStringLiteral("Claim\x02 and another\x02 and starred* end.\r");
    document.pieces = {{first, true}, {QStringLiteral("Later\x02 done.\r"), false}};
    // Narrows the index explicitly, since brace initialisation refuses a qsizetype where a quint32
    // is wanted. The searches must find their character: a result of -1 would turn into a huge
    // position.
    const auto at = [&](qsizetype index) { return quint32(index); };
    // Each note names the character that refers to it, counted over all pieces: 5 for the first
    // mark, 31 for the star, and 38 + 5 = 43 for the mark in the second piece. The false says that
    // the note carries its own mark instead of an automatic number.
    document.footnotes = {
        {at(first.indexOf(QChar(2))), QStringLiteral("\x02 First source.\r")},
        {at(first.indexOf(QLatin1Char('*'))), QStringLiteral("*\tOwn mark.\r"), false},
        {at(first.size() + 5), QStringLiteral("\x02 Two paragraphs.\rSecond one.\r")}};
    // The inner search finds the first mark at 5, so the outer one starts at 6 and finds the
    // second at 18.
    document.endnotes = {{at(first.indexOf(QChar(2), first.indexOf(QChar(2)) + 1)),
                          QStringLiteral("\x02 An endnote.\r")}};
    return document;
}

// The starred note uses up no number, so the next footnote is 2, not 3. Endnotes count separately
// in small roman numerals and follow all the footnotes. Only the first paragraph of a note carries
// its number.
TEST(LegacyDocReader, NotesFollowTheTextNumberedAsWordShowsThem) {
    EXPECT_EQ(
        LegacyDocReader::read(LegacyDocFixture::write(documentWithNotes())).blocks,
        (Blocks{
            DocumentBlock::paragraph("Claim[1] and another[i] and starred* end."),
            DocumentBlock::paragraph("Later[2] done."),
            DocumentBlock::paragraph(QStringLiteral("\u2014\u2014\u2014")),
            DocumentBlock::paragraph("1. First source."), DocumentBlock::paragraph("*\tOwn mark."),
            DocumentBlock::paragraph("2. Two paragraphs."), DocumentBlock::paragraph("Second one."),
            DocumentBlock::paragraph("i. An endnote.")}));
}

TEST(LegacyDocReader, NotesThatClaimBillionsOfCharactersAreLeftOut) {
    const Document document = documentWithNotes();
    QByteArray bytes = LegacyDocFixture::write(document);
    // The file stores its numbers lowest byte first: 0x7FFFFFF0 becomes F0 FF FF 7F.
    const auto little = [](quint32 value) {
        QByteArray out;
        for (int i = 0; i < 4; ++i) {
            out.append(char((value >> (8 * i)) & 0xFF));
        }
        return out;
    };
    // The footnote story's length in the file information block ("EC A5", Word 97's version,
    // then the counts), and the end of its last note in the table of note texts.
    const qsizetype fib = bytes.indexOf(QByteArray("\xEC\xA5\xC1\x00", 4));
    ASSERT_GE(fib, 0);
    constexpr qsizetype ccpFtn = 0x40 + 4 * 4;
    // This value is 16 below 2^31, so it is still positive as a signed 32-bit number, but adding
    // the 51 characters of main text in front of the notes would overflow one.
    bytes.replace(fib + ccpFtn, 4, little(0x7FFFFFF0));
    // Rebuilds the table of note starts from the note lengths 16, 12 and 30: 0, 16, 28 and the
    // end, 58. Searching for all four together finds the table rather than a chance 58 elsewhere,
    // and the last entry is then overwritten.
    QByteArray starts;
    quint32 start = 0;
    for (const LegacyDocFixture::Note& note : document.footnotes) {
        starts += little(start);
        start += quint32(note.text.size());
    }
    const qsizetype lastEnd = bytes.indexOf(starts + little(start));
    ASSERT_GE(lastEnd, 0);
    bytes.replace(lastEnd + starts.size(), 4, little(0x7FFFFFF0));

    // The notes before the damaged one are kept; the endnotes, now said to start past the
    // end of the text, are left out with it.
    EXPECT_EQ(LegacyDocReader::read(bytes).blocks,
              (Blocks{DocumentBlock::paragraph("Claim[1] and another and starred* end."),
                      DocumentBlock::paragraph("Later done."),
                      DocumentBlock::paragraph(QStringLiteral("\u2014\u2014\u2014")),
                      DocumentBlock::paragraph("1. First source."),
                      DocumentBlock::paragraph("*\tOwn mark.")}));
}

TEST(LegacyDocReader, DamagedCopiesFailInWordsOrKeepWhatIsThere) {
    Document document;
    QString text;
    for (int i = 0; i < 60; ++i) {
        text += QStringLiteral("Paragraph %1 of a longer document.\r").arg(i);
    }
    // Ten paragraphs of 34 characters and sixteen of 35 make exactly 900, so the eight-bit piece
    // holds 26 whole paragraphs and the sixteen-bit piece the other 34.
    document.pieces = {{text.left(900), true}, {text.mid(900), false}};
    const QByteArray whole = LegacyDocFixture::write(document);
    // Each step tries a file cut short at this offset, starting with an empty one, and a whole
    // file with the byte there inverted. Either may be read or refused with a ConversionException;
    // any other exception fails the test.
    for (qsizetype cut = 0; cut < whole.size(); cut += 97) {
        QByteArray damaged = whole.left(cut);
        try {
            LegacyDocReader::read(damaged);
        } catch (const ConversionException&) {
        }
        // Starts again from the undamaged bytes so that flips do not add up. Writing to the copy
        // detaches it, which leaves the original as it was.
        damaged = whole;
        damaged[cut] = char(~damaged[cut]);  // one byte flipped anywhere
        try {
            LegacyDocReader::read(damaged);
        } catch (const ConversionException&) {
        }
    }
    // Shows that the file damaged above was readable to begin with.
    EXPECT_EQ(LegacyDocReader::read(whole).blocks.size(), 60);
}

}  // namespace
