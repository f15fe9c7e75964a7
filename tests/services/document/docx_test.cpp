/*
 * Checks the DOCX reader and writer on zip packages built in memory, so the expected blocks and
 * the markup stand side by side. On the reading side, small builders make runs and notes, wrap
 * them into parts and zip the parts; the tests then compare the resulting blocks, marks, counts or
 * error messages. On the writing side, blocks go through the writer and its parts are compared as
 * exact text, checked by the external tools unzip and xmllint, and finally read back. The tests
 * share no mutable state and can run in any order, but the tool-based one needs both programs on
 * the machine.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "services/document/document_format_error.h"
#include "services/document/docx_reader.h"
#include "services/document/docx_writer.h"
#include "support/document_test_support.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

using Blocks = QList<DocumentBlock>;
using namespace DocumentTestSupport;

// These three shorthands keep the expected lists short. A block that is both heading and list item
// has no shorthand and is written as an aggregate, such as {"h", 2, true}: text, level, list flag.
DocumentBlock paragraph(const QString& text) {
    return DocumentBlock::paragraph(text);
}
// Level 0 stands for the document title, which pairs with the Title style; level 1 pairs with
// Heading1, and so on.
DocumentBlock heading(int level, const QString& text) {
    return DocumentBlock::heading(level, text);
}
DocumentBlock item(const QString& text) {
    return DocumentBlock::listItem(text);
}

// Pasted into the start tag of a root element. Every fragment but the last ends in a space,
// because adjacent literals are joined without one and the attributes would otherwise run
// together. The pic prefix is not among them, so markup that uses it has to declare it itself.
const char* const wordNamespaces =
    R"(xmlns:wpc="http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas" )"
    R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
    R"(xmlns:o="urn:schemas-microsoft-com:office:office" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:v="urn:schemas-microsoft-com:vml" )"
    R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
    R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" )"
    R"(xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" )"
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(mc:Ignorable="w14")";

// The body of a document as a word processor writes it: run properties, revision ids,
// bookmarks, fields, tracked deletions, tab stops, numbering, a table and a text box with
// its VML fallback.
QByteArray wordProcessorDocumentXml() {
    // The paragraphs are ordered like the expected list in the test below. Several are traps: the
    // w:tab inside w:tabs defines a tab stop and must not become a tab character, the field
    // instruction PAGE must vanish while its result 7 stays, and the empty cell and the cell of
    // three spaces must yield no block.
    const QString body = QStringLiteral(R"(
<w:p w:rsidR="00A1" w:rsidRDefault="00A1"><w:pPr><w:pStyle w:val="Title"/></w:pPr><w:r><w:t>Quarterly report</w:t></w:r></w:p>
<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:bookmarkStart w:id="0" w:name="_Toc1"/><w:r><w:t>Summary</w:t></w:r><w:bookmarkEnd w:id="0"/></w:p>
<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs><w:spacing w:after="160"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>Hello</w:t></w:r><w:r><w:t xml:space="preserve"> </w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>world</w:t></w:r></w:p>
<w:p><w:r><w:tab/><w:t>Indented</w:t></w:r><w:r><w:br/><w:t xml:space="preserve">second line </w:t></w:r><w:r><w:t>with</w:t></w:r><w:r><w:noBreakHyphen/><w:t>hyphen</w:t><w:softHyphen/><w:t>ation</w:t></w:r></w:p>
<w:p><w:del w:id="1" w:author="A"><w:r><w:delText>removed </w:delText></w:r></w:del><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>7</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r><w:ins w:id="2" w:author="A"><w:r><w:t xml:space="preserve"> pages</w:t></w:r></w:ins></w:p>
<w:p><w:pPr><w:pStyle w:val="ListParagraph"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr><w:r><w:t>First point</w:t></w:r></w:p>
<w:p><w:pPr><w:pStyle w:val="ListParagraph"/><w:numPr><w:ilvl w:val="1"/><w:numId w:val="1"/></w:numPr></w:pPr><w:r><w:t>Nested point</w:t></w:r></w:p>
<w:p><w:pPr><w:pStyle w:val="heading2"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="2"/></w:numPr></w:pPr><w:r><w:t>Numbered heading</w:t></w:r></w:p>
<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="4508"/><w:gridCol w:w="4508"/></w:tblGrid>
<w:tr><w:tc><w:tcPr><w:tcW w:w="4508" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>Cell A1</w:t></w:r></w:p></w:tc><w:tc><w:tcPr><w:tcW w:w="4508" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>Cell B1</w:t></w:r></w:p></w:tc></w:tr>
<w:tr><w:tc><w:p/></w:tc><w:tc><w:p><w:r><w:t xml:space="preserve">   </w:t></w:r></w:p></w:tc></w:tr>
</w:tbl>
<w:p><w:r><w:t xml:space="preserve">Anchor </w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor distT="0" distB="0" distL="114300" distR="114300" simplePos="0" relativeHeight="1" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/><wp:extent cx="1828800" cy="457200"/><wp:docPr id="1" name="Text Box 1"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp><wps:txbx><w:txbxContent><w:p><w:pPr><w:pStyle w:val="Heading3"/></w:pPr><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape id="Text Box 1" o:spid="_x0000_s1026" type="#_x0000_t202"><v:textbox><w:txbxContent><w:p><w:pPr><w:pStyle w:val="Heading3"/></w:pPr><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>
<w:p><w:pPr><w:pStyle w:val="Heading10"/></w:pPr><w:r><w:t>Ten is not a level</w:t></w:r></w:p>
<w:p><w:pPr><w:pStyle w:val="berschrift1"/></w:pPr><w:r><w:t>Localised style</w:t></w:r></w:p>
<w:p><w:pPr><w:pStyle w:val="title"/></w:pPr><w:r><w:t>Lower-case title</w:t></w:r><w:r><w:br w:type="page"/></w:r></w:p>
<w:p><w:pPr><w:pStyle w:val="HEADING3"/></w:pPr><w:r><w:t>Shouting</w:t></w:r></w:p>
<w:p><w:r><w:t>Caf&#233; &amp; Stra&#223;e, &#x3A9;mega</w:t></w:r><w:r><w:cr/><w:t><![CDATA[<raw>]]></w:t></w:r></w:p>
<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="708" w:footer="708" w:gutter="0"/><w:cols w:space="708"/></w:sectPr>)");
    // The line break after the XML declaration is a carriage return plus line feed, while the raw
    // literal above uses the line ends of this source, so both kinds of white space between
    // elements have to be ignored.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:document "
               "%1><w:body>%2</w:body></w:document>")
        .arg(QString::fromLatin1(wordNamespaces), body)
        .toUtf8();
}

// Surrounds the document part with others that also hold text. "Not body text" and "Header text"
// must not turn up among the blocks, so a reader that walked through more parts than it should
// would fail the comparison.
QByteArray wordProcessorPackage(const QByteArray& documentXml) {
    // Numbering id 1 serves the two list paragraphs and id 2 the numbered heading; both lead to
    // the same bullet definition.
    const QByteArray numbering = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="&#8226;"/></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num><w:num w:numId="2"><w:abstractNumId w:val="0"/></w:num></w:numbering>)";
    // Declares Heading1 alone, yet the test expects levels for heading2 and HEADING3 too. The
    // level therefore has to come from the style id in the paragraph, not from a lookup in this
    // part.
    const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/></w:style></w:styles>)";
    return zipArchive({
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
        {"docProps/core.xml",
         R"(<?xml version="1.0"?><cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Not body text</dc:title></cp:coreProperties>)"},
        {"word/document.xml", documentXml},
        {"word/numbering.xml", numbering},
        {"word/styles.xml", styles},
        {"word/header1.xml",
         R"(<?xml version="1.0"?><w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:p><w:r><w:t>Header text</w:t></w:r></w:p></w:hdr>)"},
        {"word/media/image1.png", QByteArray("\x89PNG\r\n\x1A\n", 8)},
    });
}

// Covers the mapping from markup to blocks in one pass; a change to any rule of the reader shows
// up here as a difference in one block or a shift of those after it.
TEST(DocxReader, ReadsWhatAWordProcessorWrites) {
    // Heading ids match whatever their case, so heading2 gives 2 and HEADING3 gives 3, but Title
    // must be spelt exactly: "title" stays a paragraph, as do Heading10 and berschrift1. Inside
    // runs, w:br (a page break too) and w:cr become a newline, w:noBreakHyphen becomes "-" and
    // w:softHyphen nothing, hence "with-hyphenation". The nesting depth of a list item is not
    // kept, and a numbered heading has both a level and the list flag.
    const Blocks expected = {
        heading(0, "Quarterly report"),
        heading(1, "Summary"),
        paragraph("Hello world"),
        paragraph("\tIndented\nsecond line with-hyphenation"),
        paragraph("7 pages"),
        item("First point"),
        item("Nested point"),
        {"Numbered heading", 2, true},
        paragraph("Cell A1"),
        paragraph("Cell B1"),
        // The text box is read once, from the shape (not again from its VML fallback), as a
        // block after the paragraph it is anchored in.
        paragraph("Anchor "),
        heading(3, "Boxed"),
        paragraph("Ten is not a level"),
        paragraph("Localised style"),
        paragraph("Lower-case title\n"),
        heading(3, "Shouting"),
        paragraph(QStringLiteral("Caf\u00e9 & Stra\u00dfe, \u03A9mega\n<raw>")),
    };
    EXPECT_EQ(DocxReader::readParagraphs(wordProcessorPackage(wordProcessorDocumentXml())),
              expected);
}

// Wraps a body that a test supplies as ready markup; text in it must already be escaped. The
// two-argument form of arg fills both markers in one pass, so a percent sign followed by a digit
// in the body is not taken for a marker. The bytes are UTF-8 to agree with the XML declaration.
QByteArray documentXml(const QString& body) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:document "
               "%1><w:body>%2</w:body></w:document>")
        .arg(QString::fromLatin1(wordNamespaces), body)
        .toUtf8();
}

// A text box as Word 2010 and later anchor it: the shape, then its VML copy for older readers.
QString textBoxRun(const QString& boxText, const QString& requires_ = QStringLiteral("wps")) {
    // The box text goes in unescaped, so it has to be valid as XML character data.
    const QString paragraph = QStringLiteral("<w:p><w:r><w:t>%1</w:t></w:r></w:p>").arg(boxText);
    // The fallback copy gets " (VML)" after its text, so a test can tell which branch was read:
    // "Box" from the shape, "Box (VML)" from the fallback. The replacement acts on a copy of the
    // whole paragraph markup, tags included, so the box text must not be empty or occur in a tag;
    // a text of "w" would corrupt the element names.
    return QStringLiteral(
               R"(<w:r><mc:AlternateContent><mc:Choice Requires="%1"><w:drawing><wp:anchor><wp:extent cx="1" cy="1"/><a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape"><wps:wsp><wps:txbx><w:txbxContent>%2</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox><w:txbxContent>%3</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>)")
        .arg(requires_, paragraph, QString(paragraph).replace(boxText, boxText + " (VML)"));
}

// The kind is the singular word, "footnote" or "endnote"; the root element adds an s to it, giving
// w:footnotes. The separators take ids -1 and 0, so the ids of test notes start at 1.
QByteArray notesXml(const char* kind, const QString& notes) {
    // Word's separator notes come first; nothing references them.
    return QStringLiteral(
               R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:%1s %2><w:%1 w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:%1><w:%1 w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:%1>%3</w:%1s>)")
        .arg(QString::fromLatin1(kind), QString::fromLatin1(wordNamespaces), notes)
        .toUtf8();
}

// Builds one note with a w:p for each string. All of them carry the Heading2 style, while the
// tests expect plain paragraphs: a style inside a note must not make it a heading in the result.
QString note(const char* kind, int id, const QStringList& paragraphs) {
    QString body;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // As in Word, the first paragraph alone opens with the note's own mark and a space. For
        // "footnote" the style becomes FootnoteReference, with its first letter raised, and the
        // element w:footnoteRef. The expected "1. Test footnote text" shows that this run and its
        // space must not add a second gap after the label.
        const QString ref =
            i == 0
                ? QStringLiteral(
                      R"(<w:r><w:rPr><w:rStyle w:val="%1Reference"/></w:rPr><w:%2Ref/></w:r><w:r><w:t xml:space="preserve"> </w:t></w:r>)")
                      .arg(QString::fromLatin1(kind).replace(
                               0, 1, QString::fromLatin1(kind).left(1).toUpper()),
                           QString::fromLatin1(kind))
                : QString();
        // Both strings are filled in together, so markers inside the reference run or the note
        // text cannot be mistaken for %1 or %2 of this template.
        body +=
            QStringLiteral(
                R"(<w:p><w:pPr><w:pStyle w:val="Heading2"/></w:pPr>%1<w:r><w:t>%2</w:t></w:r></w:p>)")
                .arg(ref, paragraphs[i]);
    }
    // The body goes in last: with chained calls, each arg searches the result of the one before,
    // and a percent sequence in a body inserted earlier could be replaced by a later value.
    return QStringLiteral(R"(<w:%1 w:id="%2">%3</w:%1>)")
        .arg(QString::fromLatin1(kind))
        .arg(id)
        .arg(body);
}

// Builds the smallest package with notes. It holds neither content types nor relationships, so the
// reader has to find the parts by their fixed paths.
QByteArray notesPackage(const QString& body, const QString& footnotes, const QString& endnotes,
                        const QByteArray& settings = {}) {
    QList<QPair<QString, QByteArray>> entries = {
        {"word/document.xml", documentXml(body)},
        {"word/footnotes.xml", notesXml("footnote", footnotes)},
        {"word/endnotes.xml", notesXml("endnote", endnotes)}};
    // Empty settings mean no settings part at all, which is how the default numbering gets tested.
    if (!settings.isEmpty()) {
        entries.append({"word/settings.xml", settings});
    }
    return zipArchive(entries);
}

TEST(DocxReader, TextBoxesNotesAndTrackedChangesReadAsWordShowsThem) {
    // The deletion holds a tab next to its w:delText, so skipping w:delText alone would leave a
    // stray tab; everything inside w:del has to go. The text in w:moveFrom and the run marked
    // w:vanish must disappear as well, the latter with its leading space, which leaves "Kept
    // inserted".
    const QString body =
        QStringLiteral(
            R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:r><w:t>Notes and boxes</w:t></w:r></w:p>)"
            R"(<w:p><w:r><w:t>Test footnote.</w:t></w:r><w:r><w:rPr><w:rStyle w:val="FootnoteReference"/></w:rPr><w:footnoteReference w:id="1"/></w:r>)"
            R"(<w:r><w:t xml:space="preserve"> Then an endnote</w:t></w:r><w:r><w:endnoteReference w:id="1"/></w:r><w:r><w:t>.</w:t></w:r></w:p>)"
            R"(<w:p><w:r><w:t xml:space="preserve">Kept </w:t></w:r><w:del w:id="5" w:author="Ann" w:date="2024-01-01T00:00:00Z"><w:r><w:delText>deleted </w:delText></w:r><w:r><w:tab/></w:r></w:del>)"
            R"(<w:ins w:id="6" w:author="Ann"><w:r><w:t>inserted</w:t></w:r></w:ins><w:moveFrom w:id="7" w:author="Ann"><w:r><w:t>moved away</w:t></w:r></w:moveFrom>)"
            R"(<w:r><w:rPr><w:vanish/></w:rPr><w:t xml:space="preserve"> hidden</w:t></w:r></w:p>)"
            R"(<w:p><w:r><w:t>Before the box.</w:t></w:r>%1<w:r><w:t xml:space="preserve"> After.</w:t></w:r></w:p>)"
            R"(<w:p><w:r><w:t>Second footnote</w:t></w:r><w:r><w:footnoteReference w:id="2"/></w:r></w:p>)")
            .arg(textBoxRun("In the box"));
    // The footnotes and the endnote both use id 1, so the two kinds must be looked up apart.
    const QByteArray package =
        notesPackage(body,
                     note("footnote", 1, {"Test footnote text"}) +
                         note("footnote", 2, {"Second note", "with a second paragraph"}),
                     note("endnote", 1, {"An endnote"}));
    // The marks in the body are bracketed and the two kinds count separately, giving [1], [i],
    // [2]. A box in mid-paragraph does not split it: "Before the box. After." stays whole and the
    // box follows. After the body come a block of three dashes, the footnotes and then the
    // endnotes; the label stands on the first paragraph of a note, so "with a second paragraph"
    // has none.
    EXPECT_EQ(
        DocxReader::readParagraphs(package),
        (Blocks{heading(1, "Notes and boxes"), paragraph("Test footnote.[1] Then an endnote[i]."),
                paragraph("Kept inserted"), paragraph("Before the box. After."),
                paragraph("In the box"), paragraph("Second footnote[2]"),
                paragraph(QStringLiteral("\u2014\u2014\u2014")), paragraph("1. Test footnote text"),
                paragraph("2. Second note"), paragraph("with a second paragraph"),
                paragraph("i. An endnote")}));
}

TEST(DocxReader, AChoiceItCannotReadGivesWayToTheFallback) {
    // The markup is the same as for a readable box except that Requires names cx1 instead of wps.
    // The requirement alone must decide, even though the choice holds text the reader could
    // extract.
    const QString body =
        QStringLiteral("<w:p><w:r><w:t>Chart:</w:t></w:r>%1</w:p>").arg(textBoxRun("Box", "cx1"));
    EXPECT_EQ(DocxReader::readParagraphs(zipArchive({{"word/document.xml", documentXml(body)}})),
              (Blocks{paragraph("Chart:"), paragraph("Box (VML)")}));
}

// One row of the note numbering table. The expected notes are listed in output order, footnotes
// before endnotes, without the block of dashes that the test adds itself.
struct NoteMarkCase {
    // Also becomes the last part of the test's name, so it has to be unique within the table and
    // made of letters, digits and underscores.
    const char* name;
    // Content of word/settings.xml; when empty, the part is left out.
    QByteArray settings;
    // Markup placed after the last paragraph of the body, where the section properties belong; may
    // be empty.
    QString sectionProperties;
    QString expectedBody;
    QStringList expectedNotes;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay in the same
// namespace as the struct. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const NoteMarkCase& value, std::ostream* out) {
    *out << value.name;
}

class DocxNoteMarks : public ::testing::TestWithParam<NoteMarkCase> {};

TEST_P(DocxNoteMarks, FollowTheDocumentsNumbering) {
    const NoteMarkCase& c = GetParam();
    // The ids 3, 4, 5 and 2 differ from the numbers expected, so marks must come from counting
    // references, not from ids. The middle footnote brings its own mark: customMarkFollows means
    // that no number is generated or used up, and the "*" after it is ordinary text. By default
    // this reads a[1]b*c[2][i], where the third footnote gets 2.
    const QString body =
        QStringLiteral(
            R"(<w:p><w:r><w:t>a</w:t></w:r><w:r><w:footnoteReference w:id="3"/></w:r><w:r><w:t>b</w:t></w:r>)"
            R"(<w:r><w:footnoteReference w:customMarkFollows="1" w:id="4"/><w:t>*</w:t></w:r>)"
            R"(<w:r><w:t>c</w:t></w:r><w:r><w:footnoteReference w:id="5"/></w:r><w:r><w:endnoteReference w:id="2"/></w:r></w:p>%1)")
            .arg(c.sectionProperties);
    const QByteArray package =
        notesPackage(body,
                     note("footnote", 3, {"three"}) + note("footnote", 4, {"four"}) +
                         note("footnote", 5, {"five"}),
                     note("endnote", 2, {"end"}), c.settings);
    // A note with a custom mark is labelled with that mark and no period, "* four", whereas
    // generated marks get one, as in "1. three".
    Blocks expected = {paragraph(c.expectedBody), paragraph(QStringLiteral("\u2014\u2014\u2014"))};
    for (const QString& text : c.expectedNotes) {
        expected.append(paragraph(text));
    }
    EXPECT_EQ(DocxReader::readParagraphs(package), expected);
}

// With neither settings nor section properties, footnotes count 1, 2 and endnotes i, ii. In the
// second row upperLetter starts at 3, so the two numbered footnotes become C and D. In the third,
// the section's chicago format beats upperLetter from the settings and yields * and then a dagger,
// while the endnote format comes from the section alone.
INSTANTIATE_TEST_SUITE_P(
    Table, DocxNoteMarks,
    ::testing::Values(
        NoteMarkCase{
            "WordDefaults", {}, {}, "a[1]b*c[2][i]", {"1. three", "* four", "2. five", "i. end"}},
        NoteMarkCase{
            "FromTheSettings",
            R"(<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:footnotePr><w:numFmt w:val="upperLetter"/><w:numStart w:val="3"/></w:footnotePr><w:endnotePr><w:numFmt w:val="decimal"/></w:endnotePr></w:settings>)",
            {},
            "a[C]b*c[D][1]",
            {"C. three", "* four", "D. five", "1. end"}},
        NoteMarkCase{
            "SectionOverridesSettings",
            R"(<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:footnotePr><w:numFmt w:val="upperLetter"/></w:footnotePr></w:settings>)",
            R"(<w:sectPr><w:footnotePr><w:numFmt w:val="chicago"/></w:footnotePr><w:endnotePr><w:numFmt w:val="upperRoman"/></w:endnotePr></w:sectPr>)",
            QStringLiteral("a[*]b*c[\u2020][I]"),
            {"* three", "* four", QStringLiteral("\u2020 five"), "I. end"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocxReader, CountsPicturesOnceAndNoticesTables) {
    // One picture in both forms, as a drawing and as its VML fallback. Counting it in both
    // branches would double the total.
    const QString picture = QStringLiteral(
        R"(<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:inline><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"/></a:graphicData></a:graphic></wp:inline></w:drawing></mc:Choice>)"
        R"(<mc:Fallback><w:pict><v:shape><v:imagedata r:id="rId5"/></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>)");
    // The marker %1 appears three times and a single arg call fills them all: two pictures beside
    // the text and one alone in a paragraph. The fourth picture is VML with no drawing around it,
    // so w:pict must count when it is not a fallback.
    const QString body =
        QStringLiteral(
            R"(<w:p><w:r><w:t>Photos</w:t></w:r>%1%1</w:p><w:p>%1</w:p><w:p><w:r><w:pict><v:shape><v:imagedata r:id="rId6"/></v:shape></w:pict></w:r></w:p>)"
            R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)")
            .arg(picture);
    const DocumentContent content =
        DocxReader::read(zipArchive({{"word/document.xml", documentXml(body)}}));
    // 2 + 1 + 1 = 4; counting fallbacks too would give 7.
    EXPECT_EQ(content.picturesLeftOut, 4);
    EXPECT_TRUE(content.tablesFlattened);
    // The two paragraphs that hold nothing but a picture leave no empty block behind, and the
    // table cell comes out as an ordinary paragraph.
    EXPECT_EQ(content.blocks, (Blocks{paragraph("Photos"), paragraph("cell")}));

    // The counterpart: a document with neither pictures nor tables must leave both findings at
    // their neutral values.
    const DocumentContent plain = DocxReader::read(
        zipArchive({{"word/document.xml", documentXml("<w:p><w:r><w:t>x</w:t></w:r></w:p>")}}));
    EXPECT_EQ(plain.picturesLeftOut, 0);
    EXPECT_FALSE(plain.tablesFlattened);
}

TEST(DocxReader, AnotherNamespacePrefixYieldsNoBlocks) {
    // The prefix x is bound to the real WordprocessingML namespace, and still nothing is read.
    // Other tests bind w to the dummy name "x" and do get blocks. Elements are thus recognised by
    // their written w: prefix, and a switch to namespace-aware matching would break both kinds of
    // test.
    const QByteArray xml =
        R"(<?xml version="1.0"?><x:document xmlns:x="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><x:body><x:p><x:r><x:t>Hidden</x:t></x:r></x:p></x:body></x:document>)";
    EXPECT_TRUE(DocxReader::readParagraphs(zipArchive({{"word/document.xml", xml}})).isEmpty());
}

TEST(DocxReader, MalformedUtf8IsReplacedNotFatal) {
    // The byte FF cannot occur in UTF-8. The space after it also ends the hex escape; directly
    // before "byte", the b would be read as another hex digit.
    const QByteArray xml =
        "<w:document xmlns:w=\"x\"><w:body><w:p><w:r><w:t>bad \xFF "
        "byte</w:t></w:r></w:p></w:body></w:document>";
    EXPECT_EQ(DocxReader::readParagraphs(zipArchive({{"word/document.xml", xml}})),
              Blocks{paragraph(QStringLiteral("bad \uFFFD byte"))});
}

TEST(DocxReader, ExternalEntitiesAreNeverResolved) {
    TempFolder folder;
    // The entity points to a file that really exists and has known content, so loading it would
    // show up in the block. With a missing file the test would pass whatever the reader did.
    const QString secret = folder.write("secret.txt", "TOP SECRET");
    const QByteArray xml =
        QStringLiteral(
            "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"file://%1\">]>"
            "<w:document xmlns:w=\"x\"><w:body><w:p><w:r><w:t>a&x;b</w:t></w:r></w:p>"
            "</w:body></w:document>")
            .arg(secret)
            .toUtf8();
    const Blocks blocks = DocxReader::readParagraphs(zipArchive({{"word/document.xml", xml}}));
    // Stops the test here if the count is wrong, since the next line indexes the first block. What
    // stands in for the entity between a and b is left open; only the file's text is ruled out.
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_FALSE(blocks[0].text.contains("SECRET"));
}

// A broken input and the exact words it must produce. The bytes are the whole file, not just the
// document part, so that a file that is no zip fits in the same table.
struct FailureCase {
    const char* name;
    QByteArray bytes;
    QString message;
};

void PrintTo(const FailureCase& value, std::ostream* out) {
    *out << value.name;
}

class DocxReaderFormatErrors : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DocxReaderFormatErrors, ReadAsWords) {
    // A try block rather than EXPECT_THROW, because the message has to be compared. An exception
    // of an unrelated type is not caught here, and GoogleTest reports it as a failure.
    try {
        DocxReader::readParagraphs(GetParam().bytes);
        FAIL() << "expected a format error";
    } catch (const DocumentFormatError& error) {
        EXPECT_EQ(error.message(), GetParam().message);
        // The standard what() must carry the same text as message(), encoded as UTF-8, for callers
        // that catch std::exception.
        EXPECT_EQ(QString::fromStdString(error.what()), GetParam().message);
    }
}

// The offset 27 in the mismatch message counts from zero: 12 bytes for the document tag, 8 for the
// body tag, 5 for the paragraph tag and 2 for the "</" of the wrong end tag. In the damaged entry,
// the first bits of an FF byte select the reserved Deflate block type, so decoding fails at once;
// the claimed size of 100 plays no part in that.
INSTANTIATE_TEST_SUITE_P(
    Table, DocxReaderFormatErrors,
    ::testing::Values(FailureCase{"NoDocumentPart", zipArchive({{"word/other.xml", "<x/>"}}),
                                  "This file has no word/document.xml part."},
                      FailureCase{"NotAZip", "This is plain text, not a Word document at all.",
                                  "Not a zip archive"},
                      FailureCase{"MalformedXml",
                                  zipArchive({{"word/document.xml",
                                               "<w:document><w:body><w:p></w:body></w:document>"}}),
                                  "Start-end tags mismatch (word/document.xml, at byte 27)"},
                      FailureCase{
                          "DamagedEntry",
                          // A Deflate entry whose data are not Deflate: libzip cannot deliver it.
                          handMadeZip("word/document.xml", QByteArray(64, '\xFF'), 100),
                          "The document part could not be read."}),
    [](const auto& info) { return std::string(info.param.name); });

// For input that breaks one of the reader's limits. Such failures arrive as a ConversionException
// with a fixed hint, unlike the format errors above. The function has to return void, because FAIL
// leaves it with a bare return.
void expectConversionFailure(const QByteArray& bytes, const QString& message) {
    try {
        DocxReader::readParagraphs(bytes);
        FAIL() << "expected a ConversionException";
    } catch (const ConversionException& error) {
        EXPECT_EQ(error.message(), message);
        EXPECT_EQ(*error.hint(),
                  "The file may be damaged. Open it in a word processor and save it again.");
    }
}

TEST(DocxReader, StopsADocumentPartThatInflatesBeyondTheLimit) {
    // The headers claim 1,000 bytes; the data inflate to 257 MiB of zeros.
    const QByteArray zlib = zlibBomb();
    // A zip entry holds raw Deflate data, whereas a zlib stream adds 2 bytes in front and a 4-byte
    // Adler-32 at the end; hence the start at 2 and the length reduced by 6.
    const QByteArray raw = zlib.mid(2, zlib.size() - 6);  // strip the zlib header and checksum
    // The claimed size is far below the limit, so this message can appear only if the reader
    // counts the bytes that really come out instead of relying on the header.
    expectConversionFailure(
        handMadeZip("word/document.xml", raw, 1000),
        "This Word document is too large to read: its text expands beyond 256 MB.");
}

TEST(DocxReader, RefusesMoreThanTenThousandEntries) {
    // The document part plus 10,000 media entries makes 10,001, the smallest number over the
    // limit. The part is present and well formed, so no other complaint can come first.
    QList<QPair<QString, QByteArray>> entries = {{"word/document.xml", "<w:document/>"}};
    for (int i = 0; i < 10000; ++i) {
        entries.append({QStringLiteral("word/media/p%1.bin").arg(i), QByteArray()});
    }
    expectConversionFailure(zipArchive(entries),
                            "This Word document holds more than 10,000 parts and cannot be read.");
}

TEST(DocxReader, RefusesNestingBeyondTheDepthLimit) {
    // Each round leaves its w:p open while the run inside it closes again, so depth grows by one
    // per round. The innermost text lies 304 elements deep: document, body, 300 paragraphs, run
    // and text.
    QByteArray xml = "<w:document xmlns:w=\"x\"><w:body>";
    for (int i = 0; i < 300; ++i) {
        xml += "<w:p><w:r><w:t>x</w:t></w:r>";
    }
    // Closing every paragraph keeps the XML well formed; otherwise a tag mismatch could be the
    // cause of the failure instead of the depth.
    for (int i = 0; i < 300; ++i) {
        xml += "</w:p>";
    }
    xml += "</w:body></w:document>";
    expectConversionFailure(zipArchive({{"word/document.xml", xml}}),
                            "This Word document is nested too deeply to read.");
}

TEST(DocxReader, NestedParagraphsWithinTheDepthLimitAreReadOnceEach) {
    // Each of the three paragraphs contains the next one, with its own number as text.
    QByteArray xml = "<w:document xmlns:w=\"x\"><w:body>";
    for (int i = 0; i < 3; ++i) {
        xml += "<w:p><w:r><w:t>" + QByteArray::number(i) + "</w:t></w:r>";
    }
    xml += "</w:p></w:p></w:p></w:body></w:document>";
    // An outer paragraph must not take in the text of the inner ones, which would give "012", and
    // blocks follow the order in which the paragraphs open.
    EXPECT_EQ(DocxReader::readParagraphs(zipArchive({{"word/document.xml", xml}})),
              (Blocks{paragraph("0"), paragraph("1"), paragraph("2")}));
}

// ---- writer ----

QString part(const QByteArray& package, const char* name) {
    // Decodes as UTF-8, so a part written in another encoding would show up as different text in
    // the comparisons.
    return QString::fromUtf8(zipEntry(package, QString::fromLatin1(name)));
}

// Picks out the body paragraphs by layout rather than by parsing. It depends on the writer putting
// each paragraph on a line of its own, indented by four spaces; a change of that indent makes the
// list empty and the table below fail.
QStringList paragraphLines(const QByteArray& package) {
    QStringList lines;
    // Splitting at line feeds is enough, since a newline within a block is written as w:br and
    // never as a character. A carriage return in the text stays in its line.
    for (const QString& line : part(package, "word/document.xml").split('\n')) {
        if (line.startsWith("    <w:p>")) {
            lines.append(line);
        }
    }
    return lines;
}

TEST(DocxWriter, WritesExactlyTheFivePartsInOrder) {
    // The order matters as well as the set of names. There is no numbering part, which fits the
    // writer's way of putting a bullet into the text of a list item.
    const QByteArray package = DocxWriter::write({paragraph("x")});
    EXPECT_EQ(zipEntryNames(package),
              (QStringList{"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels",
                           "word/styles.xml", "word/document.xml"}));
    // These comparisons cover the whole part, including indentation and the absence of a newline
    // after the last tag.
    EXPECT_EQ(
        part(package, "_rels/.rels"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
        "  <Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" "
        "Target=\"word/document.xml\"/>\n"
        "</Relationships>");
    // Targets here are relative to the folder of the document part, hence "styles.xml", whereas
    // the package-level relationship above has to name "word/document.xml".
    EXPECT_EQ(
        part(package, "word/_rels/document.xml.rels"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
        "  <Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>\n"
        "</Relationships>");
    EXPECT_EQ(part(package, "[Content_Types].xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
              "  <Default Extension=\"rels\" "
              "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
              "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
              "  <Override PartName=\"/word/document.xml\" "
              "ContentType=\"application/"
              "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>\n"
              "  <Override PartName=\"/word/styles.xml\" "
              "ContentType=\"application/"
              "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>\n"
              "</Types>");
}

TEST(DocxWriter, StyleSheetHasTitleAndSixHeadings) {
    // An empty document suffices, because the style sheet must be complete whether or not its
    // styles are used.
    const QString styles = part(DocxWriter::write({}), "word/styles.xml");
    QString expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
        "  <w:docDefaults>\n"
        "    <w:rPrDefault>\n"
        "      <w:rPr>\n"
        "        <w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/>\n"
        "        <w:sz w:val=\"22\"/>\n"
        "      </w:rPr>\n"
        "    </w:rPrDefault>\n"
        "  </w:docDefaults>\n"
        "  <w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">\n"
        "    <w:name w:val=\"Normal\"/>\n"
        "  </w:style>\n"
        "  <w:style w:type=\"paragraph\" w:styleId=\"Title\">\n"
        "    <w:name w:val=\"Title\"/>\n"
        "    <w:basedOn w:val=\"Normal\"/>\n"
        "    <w:pPr><w:spacing w:after=\"240\"/></w:pPr>\n"
        "    <w:rPr><w:b/><w:sz w:val=\"56\"/></w:rPr>\n"
        "  </w:style>\n";
    // Font sizes in half-points, so 36 means 18 pt. The last, 22, equals the default body size; a
    // level 6 heading stands out by its bold type and spacing, not its size.
    const int sizes[] = {36, 30, 26, 24, 23, 22};
    for (int n = 1; n <= 6; ++n) {
        // Both occurrences of %1 take the level and %2 takes the size: for n = 1 this gives
        // Heading1, "heading 1" and 36. The array starts at zero, hence n - 1.
        expected +=
            QStringLiteral(
                "  <w:style w:type=\"paragraph\" w:styleId=\"Heading%1\">\n"
                "    <w:name w:val=\"heading %1\"/>\n"
                "    <w:basedOn w:val=\"Normal\"/>\n"
                "    <w:pPr><w:keepNext/><w:spacing w:before=\"280\" w:after=\"120\"/></w:pPr>\n"
                "    <w:rPr><w:b/><w:sz w:val=\"%2\"/></w:rPr>\n"
                "  </w:style>\n")
                .arg(n)
                .arg(sizes[n - 1]);
    }
    expected += "</w:styles>";
    EXPECT_EQ(styles, expected);
}

TEST(DocxWriter, EmptyDocumentHoldsOnlyTheSectionProperties) {
    // Even without blocks, the body keeps its section properties. Lengths are in twentieths of a
    // point: 11906 by 16838 is A4, and the margin of 1418 is about 2.5 cm.
    EXPECT_EQ(
        part(DocxWriter::write({}), "word/document.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
        "  <w:body>\n"
        "    <w:sectPr>\n"
        "      <w:pgSz w:w=\"11906\" w:h=\"16838\"/>\n"
        "      <w:pgMar w:top=\"1418\" w:right=\"1418\" w:bottom=\"1418\" w:left=\"1418\"/>\n"
        "    </w:sectPr>\n"
        "  </w:body>\n"
        "</w:document>");
}

// One block and the full line it must be written as, including the indent of four spaces but not
// the line feed.
struct ParagraphCase {
    const char* name;
    DocumentBlock block;
    QString line;
};

void PrintTo(const ParagraphCase& value, std::ostream* out) {
    *out << value.name;
}

class DocxParagraphs : public ::testing::TestWithParam<ParagraphCase> {};

TEST_P(DocxParagraphs, OneLinePerBlock) {
    // Comparing with a list of exactly one line also catches a block that is written twice or
    // spread over several paragraphs.
    EXPECT_EQ(paragraphLines(DocxWriter::write({GetParam().block})), QStringList{GetParam().line});
}

// A list item gets a literal bullet and space, even when it is a heading as well, and a line break
// becomes a run of its own between two text runs. Levels above 6 fall back to Heading6. In the
// last row U+0000, U+FFFE and the lone surrogate D800 are dropped, but the emoji, also stored as
// two surrogates, survives; the filter must therefore judge pairs and not single code units.
INSTANTIATE_TEST_SUITE_P(
    Table, DocxParagraphs,
    ::testing::Values(
        ParagraphCase{"ListItemWithBreak", item("one\ntwo"),
                      QStringLiteral("    <w:p><w:r><w:t xml:space=\"preserve\">\u2022 "
                                     "one</w:t></w:r><w:r><w:br/></w:r><w:r><w:t "
                                     "xml:space=\"preserve\">two</w:t></w:r></w:p>")},
        ParagraphCase{"Title", heading(0, "T"),
                      "    <w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr><w:r><w:t "
                      "xml:space=\"preserve\">T</w:t></w:r></w:p>"},
        ParagraphCase{"LevelEightClamps", heading(8, "H"),
                      "    <w:p><w:pPr><w:pStyle w:val=\"Heading6\"/></w:pPr><w:r><w:t "
                      "xml:space=\"preserve\">H</w:t></w:r></w:p>"},
        ParagraphCase{"ParagraphWithoutProperties", paragraph("p"),
                      "    <w:p><w:r><w:t xml:space=\"preserve\">p</w:t></w:r></w:p>"},
        ParagraphCase{
            "HeadingAndListItem", DocumentBlock{"h", 2, true},
            QStringLiteral("    <w:p><w:pPr><w:pStyle w:val=\"Heading2\"/></w:pPr><w:r><w:t "
                           "xml:space=\"preserve\">\u2022 h</w:t></w:r></w:p>")},
        ParagraphCase{"Escaped", paragraph("a<b & \"c\" 'd' >"),
                      "    <w:p><w:r><w:t xml:space=\"preserve\">a&lt;b &amp; &quot;c&quot; "
                      "&apos;d&apos; &gt;</w:t></w:r></w:p>"},
        ParagraphCase{
            "CharactersXmlForbidsAreDropped",
            paragraph(QStringLiteral("a") + QChar(0) + QChar(0xFFFE) + QChar(0xD800) +
                      QStringLiteral("b\t\r\U0001F600")),
            QStringLiteral(
                "    <w:p><w:r><w:t xml:space=\"preserve\">ab\t\r\U0001F600</w:t></w:r></w:p>")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocxWriter, PackagePassesUnzipAndEveryPartIsWellFormed) {
    TempFolder folder;
    const Blocks blocks = {heading(0, "Title & more"),
                           paragraph(QStringLiteral("Gr\u00fc\u00dfe <b>")), item("x"),
                           paragraph(QStringLiteral("\u03B1\u03B2\u03B3 \u0436"))};
    // The tools work on files, so the package has to reach the disk first.
    const QString path = folder.write("out.docx", DocxWriter::write(blocks));
    const ToolRun test = run("unzip", {"-t", path});
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
    EXPECT_TRUE(test.out.contains("No errors detected")) << test.out.toStdString();
    const ToolRun listing = run("unzip", {"-Z", path});
    // unzip -Z prints one line per entry, beginning with its permissions. The multiline option
    // lets ^ match at each line start; without it the count could be 1 at most. Five matches mean
    // that all five parts are stored as regular files with mode 644.
    EXPECT_EQ(QString::fromUtf8(listing.out)
                  .count(QRegularExpression("^-rw-r--r--", QRegularExpression::MultilineOption)),
              5)
        << listing.out.toStdString();

    const QByteArray package = DocxWriter::write(blocks);
    for (const QString& name : zipEntryNames(package)) {
        // Slashes become underscores so that no subfolders are needed per part: word/styles.xml is
        // stored as parts/word_styles.xml.
        const QString file =
            folder.write("parts/" + QString(name).replace('/', '_'), zipEntry(package, name));
        // --noout suppresses the echoed document and --nonet keeps the tool off the network, so
        // the exit code depends on the local file alone.
        const ToolRun lint = run("xmllint", {"--noout", "--nonet", file});
        EXPECT_EQ(lint.exitCode, 0) << name.toStdString() << ": " << lint.err.toStdString();
    }
}

TEST(DocxWriter, ReadingBackGivesTheSameTexts) {
    // Chosen to pass through the steps that change text on the way: clamping, breaks, bullets,
    // tabs, escaping and non-Latin letters.
    const Blocks written = {
        heading(0, "Report"), heading(2, "Part"),
        heading(7, "Deep"),   paragraph("Line one\nLine two"),
        item("point"),        paragraph(QStringLiteral("\tTabbed & <escaped> \"text\" \u0416"))};
    // Two blocks do not return as they went in. Level 7 was written as Heading6 and comes back as
    // 6, and the list item comes back as a plain paragraph starting with a bullet, because the
    // file holds the bullet as text and no numbering the reader could recognise.
    const Blocks expected = {heading(0, "Report"),
                             heading(2, "Part"),
                             heading(6, "Deep"),
                             paragraph("Line one\nLine two"),
                             paragraph(QStringLiteral("\u2022 point")),
                             paragraph(QStringLiteral("\tTabbed & <escaped> \"text\" \u0416"))};
    EXPECT_EQ(DocxReader::readParagraphs(DocxWriter::write(written)), expected);
}

}  // namespace
