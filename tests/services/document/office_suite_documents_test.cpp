// Word 97–2003, Word 2007 and RTF documents saved by an office suite (LibreOffice Writer), not
// by our own writers: one document with headings, a footnote, an endnote, a note with a mark
// of its own, a two-paragraph note, a table, a picture, a text box, a tracked deletion and
// insertion, and hidden text, read by each reader.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "services/document/document_blocks.h"
#include "services/document/docx_reader.h"
#include "services/document/legacy_doc_reader.h"
#include "services/document/rtf_reader.h"
#include "support/office_suite.h"
#include "support/qt_printers.h"

namespace {

// The document in LibreOffice's flat XML form, which it converts from without a window.
const char* const flatDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles><style:style style:name="Hidden" style:family="text"><style:text-properties text:display="none"/></style:style></office:automatic-styles>
 <office:body><office:text>
  <text:tracked-changes>
   <text:changed-region text:id="gone"><text:deletion><office:change-info><dc:creator>A</dc:creator><dc:date>2026-01-02T03:04:05</dc:date></office:change-info><text:p>removed words </text:p></text:deletion></text:changed-region>
   <text:changed-region text:id="new"><text:insertion><office:change-info><dc:creator>A</dc:creator><dc:date>2026-01-02T03:04:05</dc:date></office:change-info></text:insertion></text:changed-region>
  </text:tracked-changes>
  <text:h text:outline-level="1">Field notes</text:h>
  <text:p>First claim<text:note text:id="f1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Source of the first claim.</text:p></text:note-body></text:note> and a second claim<text:note text:id="e1" text:note-class="endnote"><text:note-citation>i</text:note-citation><text:note-body><text:p>An endnote about the second claim.</text:p></text:note-body></text:note> and a starred one<text:note text:id="f2" text:note-class="footnote"><text:note-citation text:label="*">*</text:note-citation><text:note-body><text:p>A note with its own mark.</text:p></text:note-body></text:note>.</text:p>
  <text:h text:outline-level="2">Costs in 2026</text:h>
  <table:table table:name="Costs"><table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell><text:p>Paper</text:p></table:table-cell><table:table-cell><text:p>12 €</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell><text:p>Ink</text:p></table:table-cell><table:table-cell><text:p>30 €</text:p></table:table-cell></table:table-row>
  </table:table>
  <text:p>A picture:<draw:frame draw:name="dot" text:anchor-type="as-char" svg:width="1cm" svg:height="1cm"><draw:image><office:binary-data>iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAC0lEQVR4nGNgQAYAAA4AAamRc7EAAAAASUVORK5CYII=</office:binary-data></draw:image></draw:frame> Grüße aus Köln – “quoted”.</text:p>
  <text:p>Before the box.<draw:frame draw:name="box" text:anchor-type="paragraph" svg:width="5cm" svg:height="2cm"><draw:text-box><text:p>Inside the box.</text:p></draw:text-box></draw:frame></text:p>
  <text:p>Kept <text:change text:change-id="gone"/>text with <text:change-start text:change-id="new"/>added words<text:change-end text:change-id="new"/> and <text:span text:style-name="Hidden">hidden words </text:span>shown.</text:p>
  <text:p>Later claim<text:note text:id="f3" text:note-class="footnote"><text:note-citation>2</text:note-citation><text:note-body><text:p>Second numbered footnote.</text:p><text:p>Its second paragraph.</text:p></text:note-body></text:note> ends here.</text:p>
 </office:text></office:body>
</office:document>
)";

// Cells come out as paragraphs or, from RTF, a row per line: the words are the same.
const QString bodyWords = QStringLiteral(
    "Field notes First claim 1 and a second claim i and a starred one Costs in 2026 Paper 12 "
    "Ink 30 A picture Gr\u00fc\u00dfe aus K\u00f6ln quoted Before the box Inside the box Kept text "
    "with added words and shown "
    "Later claim 2 ends here");

// Footnotes first, then endnotes, each numbered as Word numbers them by default.
const QString notesSection = QStringLiteral(
    "\u2014\u2014\u2014\n\n"
    "1. Source of the first claim.\n\n"
    "*\tA note with its own mark.\n\n"
    "2. Second numbered footnote.\n\n"
    "Its second paragraph.\n\n"
    "i. An endnote about the second claim.");

// The document as LibreOffice saves it in `format` (its file extension), read back.
DocumentContent savedAndRead(const QString& format) {
    // The folder and the saved file are deleted when this goes out of scope, so the file is read
    // fully into memory before the function returns.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.") + format);
    OfficeSuite::save(flatDocument, format, path);
    QFile saved(path);
    if (!saved.open(QIODevice::ReadOnly)) {
        // The ASSERT macros work only in functions that return void, so the failure is recorded
        // here and empty content returned. The caller then finds no notes separator and stops at
        // its own check.
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    const QByteArray bytes = saved.readAll();
    if (format == QLatin1String("doc")) {
        return LegacyDocReader::read(bytes);
    }
    // Whatever is neither doc nor docx goes to the RTF reader, so a new format in the table below
    // needs its own branch here.
    return format == QLatin1String("docx") ? DocxReader::read(bytes) : RtfReader::read(bytes);
}

// The parameter is the file extension, which picks both the format the suite saves and the reader
// that opens it.
class OfficeSuiteDocuments : public ::testing::TestWithParam<QString> {};

TEST_P(OfficeSuiteDocuments, ReadToTheSameTextNotesAndDroppedContent) {
    const DocumentContent content = savedAndRead(GetParam());
    const QString text = QString::fromUtf8(DocumentBlocks::toPlainTextUtf8(content.blocks));
    // The three em dashes split the text into body and notes. The body's own dash, after "Köln",
    // is a shorter en dash and cannot be taken for the separator.
    const qsizetype notesAt = text.indexOf(QStringLiteral("\u2014\u2014\u2014"));
    // Zero is refused as well as -1: the separator must be there and must have body text before
    // it.
    ASSERT_GT(notesAt, 0) << text.toStdString();
    // Without the Unicode option \w matches only ASCII, and "Grüße" would fall apart into "Gr" and
    // "e". Static, so the pattern is built once for all formats.
    static const QRegularExpression notWords(QStringLiteral("[^\\w]+"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    // Compares words only, because the formats lay out table cells differently. Punctuation and
    // symbols act as gaps: "claim[1] and" becomes "claim 1 and", "12 €" becomes "12", and the star
    // of the marked note disappears. Skipping empty parts drops the blank piece that the final
    // full stop would leave. Deleted and hidden words are absent from the expected text, so a
    // reader that let them through would fail here.
    EXPECT_EQ(text.left(notesAt).split(notWords, Qt::SkipEmptyParts).join(u' '), bodyWords);
    // The notes are compared character for character, unlike the body, so their numbers, their
    // order, the tab after the star and the blank lines between paragraphs all count. Nothing may
    // follow the last note, not even a line break.
    EXPECT_EQ(text.mid(notesAt), notesSection);
    // The one picture is the small dot. The text box sits in a drawing frame too, but its words
    // are read into the body, so it must not be counted as left out.
    EXPECT_EQ(content.picturesLeftOut, 1);
    // The flag is expected from all three readers, whichever way they lay out the cells.
    EXPECT_TRUE(content.tablesFlattened);
    // Word's own formats keep the heading styles; RTF's text is read without them.
    if (GetParam() != QLatin1String("rtf")) {
        // Looks for the whole block, level and text together, so a heading read at the wrong level
        // or as a plain paragraph is not found. The levels 1 and 2 are the outline levels in the
        // source document.
        EXPECT_TRUE(content.blocks.contains(DocumentBlock::heading(1, "Field notes")));
        EXPECT_TRUE(content.blocks.contains(DocumentBlock::heading(2, "Costs in 2026")));
    }
}

// One source is converted three times, once for each extension. The extension also names the test,
// so a failure shows at once which format went wrong.
INSTANTIATE_TEST_SUITE_P(SavedAs, OfficeSuiteDocuments,
                         ::testing::Values(QStringLiteral("doc"), QStringLiteral("docx"),
                                           QStringLiteral("rtf")),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
