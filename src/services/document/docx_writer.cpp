/*
 * Turns document blocks into the bytes of a DOCX package, built in memory. DocxWriter::write hands
 * three constant parts and two generated ones to a MemoryZipWriter, then returns what its finish
 * reads back. The document part gets one paragraph per block, its text passing through _escape on
 * the way. Paragraphs refer to styles by id only, so the ids chosen in _paragraphXml have to match
 * those defined by _stylesXml and _headingStyles. A libzip failure surfaces as std::runtime_error.
 */
#include "services/document/docx_writer.h"

#include <sys/stat.h>
#include <zip.h>

#include <QDateTime>
#include <algorithm>
#include <list>
#include <stdexcept>

namespace {

// Maps each part to its content type. The two Default entries go by file extension; the Override
// entries give the document and the styles their specific types in place of plain application/xml.
// A part with another extension or a type of its own needs an entry here as well as an add call in
// write.
const char* const contentTypesXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
    "  <Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
    "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
    "  <Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>\n"
    "  <Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>\n"
    "</Types>";

// Leads from the package root to the main document; the target is relative to the root and must
// equal the name write gives that part.
const char* const packageRelsXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "  <Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>\n"
    "</Relationships>";

// The target is relative to the folder of the document part, so styles.xml means word/styles.xml.
// Without this link the style ids in the paragraphs would resolve to nothing.
const char* const documentRelsXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "  <Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>\n"
    "</Relationships>";

// Font sizes of the heading styles 1 to 6, in half-points.
constexpr int headingSizes[] = {36, 30, 26, 24, 23, 22};

// The character ranges of XML 1.0. Among those left out are control characters other than tab,
// line feed and carriage return, the surrogates 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF.
bool allowedInXml(char32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Builds the archive in memory. libzip reads the entry data only when the archive is closed,
// so the bytes of every entry are kept here until then.
class MemoryZipWriter {
public:
    MemoryZipWriter() {
        zip_error_t error;
        zip_error_init(&error);
        source_ = zip_source_buffer_create(nullptr, 0, 0, &error);
        // If the source could not be created, archive_ stays null, so the branch below reports
        // both kinds of failure.
        if (source_ != nullptr) {
            archive_ = zip_open_from_source(source_, ZIP_TRUNCATE, &error);
        }
        if (archive_ != nullptr) {
            zip_source_keep(source_);  // still needed after zip_close to read the result
        } else {
            // The message belongs to the error object and has to be copied before zip_error_fini
            // releases it.
            const QString text = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            throw std::runtime_error("Could not start a ZIP archive: " + text.toStdString());
        }
        zip_error_fini(&error);
    }

    // An archive still open here means finish was not reached or failed; it is discarded
    // unwritten. This body runs before entries_ is destroyed, so the buffers outlive the archive
    // that points to them.
    ~MemoryZipWriter() {
        if (archive_ != nullptr) {
            zip_discard(archive_);
        }
        if (source_ != nullptr) {
            zip_source_free(source_);
        }
    }

    void add(const char* name, const QString& text, time_t modified) {
        const QByteArray& data = entries_.emplace_back(text.toUtf8());
        // The final 0 tells libzip not to free the data, which entries_ owns.
        zip_source_t* entry = zip_source_buffer(archive_, data.constData(), data.size(), 0);
        if (entry == nullptr) {
            fail();
        }
        const zip_int64_t index = zip_file_add(archive_, name, entry, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the entry source only on success; after a failure it still
            // has to be freed here.
            zip_source_free(entry);
            fail();
        }
        const auto i = zip_uint64_t(index);
        // Level 0 selects the default compression level. The Unix mode goes in the upper 16 bits
        // of the attributes: a regular file with 0644 is 0x81A4, stored as 0x81A40000.
        if (zip_set_file_compression(archive_, i, ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_external_attributes(archive_, i, 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFREG | 0644) << 16) != 0 ||
            zip_file_set_mtime(archive_, i, modified, 0) != 0) {
            fail();
        }
    }

    // Call once, after the last add: closing compresses the entries into source_ and ends the
    // archive handle.
    QByteArray finish() {
        if (zip_close(archive_) != 0) {
            fail();
        }
        // zip_close has freed the archive, so the destructor must not discard it again. If closing
        // fails, the handle stays valid for fail to read its message and for the destructor to
        // discard.
        archive_ = nullptr;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_source_stat(source_, &stat) != 0 || zip_source_open(source_) != 0) {
            throw std::runtime_error("Could not read back the ZIP archive.");
        }
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_source_read(source_, bytes.data(), stat.size);
        zip_source_close(source_);
        if (read != zip_int64_t(stat.size)) {
            throw std::runtime_error("Could not read back the ZIP archive.");
        }
        return bytes;
    }

private:
    // Needs an open archive, since the text comes from its last error. Errors after a successful
    // close therefore use a fixed message instead.
    [[noreturn]] void fail() {
        throw std::runtime_error(std::string("Could not build the ZIP archive: ") +
                                 zip_strerror(archive_));
    }

    zip_source_t* source_ = nullptr;
    zip_t* archive_ = nullptr;
    std::list<QByteArray> entries_;  // stable addresses while libzip holds pointers to them
};

}  // namespace

// One timestamp is taken up front, so all parts carry the same modification time.
QByteArray DocxWriter::write(const QList<DocumentBlock>& blocks) {
    const time_t now = QDateTime::currentSecsSinceEpoch();
    MemoryZipWriter zip;
    zip.add("[Content_Types].xml", QString::fromUtf8(contentTypesXml), now);
    zip.add("_rels/.rels", QString::fromUtf8(packageRelsXml), now);
    zip.add("word/_rels/document.xml.rels", QString::fromUtf8(documentRelsXml), now);
    zip.add("word/styles.xml", _stylesXml(), now);
    zip.add("word/document.xml", _documentXml(blocks), now);
    return zip.finish();
}

QString DocxWriter::_documentXml(const QList<DocumentBlock>& blocks) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
        "  <w:body>\n");
    for (const DocumentBlock& block : blocks) {
        xml += _paragraphXml(block) + QLatin1Char('\n');
    }
    // The section properties must be the last child of the body, after the paragraphs. Sizes are
    // in twentieths of a point: 11906 by 16838 is A4, and 1418 is a margin of about 25 mm. An
    // empty block list leaves this as the only body content.
    xml += QStringLiteral(
        "    <w:sectPr>\n"
        "      <w:pgSz w:w=\"11906\" w:h=\"16838\"/>\n"
        "      <w:pgMar w:top=\"1418\" w:right=\"1418\" w:bottom=\"1418\" w:left=\"1418\"/>\n"
        "    </w:sectPr>\n"
        "  </w:body>\n"
        "</w:document>");
    return xml;
}

QString DocxWriter::_paragraphXml(const DocumentBlock& block) {
    QString properties;
    if (block.headingLevel) {
        // Level 0 is the title; other values are clamped to the six styles that exist, so 9
        // becomes Heading6 and -2 becomes Heading1.
        const QString style =
            *block.headingLevel == 0
                ? QStringLiteral("Title")
                : QStringLiteral("Heading%1").arg(std::clamp(*block.headingLevel, 1, 6));
        properties = QStringLiteral("<w:pPr><w:pStyle w:val=\"%1\"/></w:pPr>").arg(style);
    }
    QString runs;
    // Splitting empty text yields one empty line, so an empty block still becomes a paragraph.
    // "a\nb" gives three runs: a, a line break, b.
    const QStringList lines = block.text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            runs += QStringLiteral("<w:r><w:br/></w:r>");
        }
        // The bullet is ordinary text on the first line only; no Word numbering is written.
        const QString line =
            (i == 0 && block.isListItem) ? QStringLiteral("\u2022 ") + lines[i] : lines[i];
        // Without xml:space="preserve", leading and trailing spaces of the line could be lost.
        runs += QStringLiteral("<w:r><w:t xml:space=\"preserve\">") + _escape(line) +
                QStringLiteral("</w:t></w:r>");
    }
    return QStringLiteral("    <w:p>") + properties + runs + QStringLiteral("</w:p>");
}

QString DocxWriter::_escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        // Pairs are joined before the range check, which would otherwise reject both halves:
        // 0xD83D and 0xDE00 become 0x1F600.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        // Dropped rather than replaced, as one forbidden character would make the whole part
        // malformed.
        if (!allowedInXml(code)) {
            continue;  // unpaired surrogates included
        }
        switch (code) {
            case U'"':
                out += QStringLiteral("&quot;");
                break;
            case U'&':
                out += QStringLiteral("&amp;");
                break;
            case U'\'':
                out += QStringLiteral("&apos;");
                break;
            case U'<':
                out += QStringLiteral("&lt;");
                break;
            case U'>':
                out += QStringLiteral("&gt;");
                break;
            default:
                // Turns a code point above 0xFFFF back into its surrogate pair.
                out += QString::fromUcs4(&code, 1);
        }
    }
    return out;
}

// Font sizes are in half-points, so the default 22 is 11 pt and the title's 56 is 28 pt. The
// heading styles are inserted before the closing tag.
QString DocxWriter::_stylesXml() {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<w:styles "
               "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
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
               "  </w:style>\n") +
           _headingStyles() + QStringLiteral("</w:styles>");
}

QString DocxWriter::_headingStyles() {
    QString xml;
    for (int level = 1; level <= 6; ++level) {
        // Level 1 yields Heading1 at size 36, or 18 pt. Level 6 has the body size of 22 and stands
        // out by bold and spacing. keepNext holds a heading on the same page as the paragraph
        // after it.
        xml += QStringLiteral(
                   "  <w:style w:type=\"paragraph\" w:styleId=\"Heading%1\">\n"
                   "    <w:name w:val=\"heading %1\"/>\n"
                   "    <w:basedOn w:val=\"Normal\"/>\n"
                   "    <w:pPr><w:keepNext/><w:spacing w:before=\"280\" w:after=\"120\"/></w:pPr>\n"
                   "    <w:rPr><w:b/><w:sz w:val=\"%2\"/></w:rPr>\n"
                   "  </w:style>\n")
                   .arg(level)
                   .arg(headingSizes[level - 1]);
    }
    return xml;
}
