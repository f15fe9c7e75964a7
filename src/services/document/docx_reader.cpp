#include "services/document/docx_reader.h"

#include <zip.h>

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "services/document/document_format_error.h"
#include "services/document/document_limits.h"
#include "services/document/note_numbering.h"
#include "utils/conversion_exception.h"

namespace {

const char* const documentPartName = "word/document.xml";

const QString& damagedHint() {
    static const QString hint =
        QStringLiteral("The file may be damaged. Open it in a word processor and save it again.");
    return hint;
}

[[noreturn]] void failTooDeep() {
    throw ConversionException(QStringLiteral("This Word document is nested too deeply to read."),
                              damagedHint());
}

// The archive, opened over bytes the caller keeps alive.
class ZipReader {
public:
    explicit ZipReader(const QByteArray& bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.constData(), bytes.size(), 0, &error);
        if (source != nullptr) {
            archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (archive_ == nullptr) {
                zip_source_free(source);
            }
        }
        if (archive_ == nullptr) {
            // libzip's own words ("Not a zip archive"), never its number.
            const QString text = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            throw DocumentFormatError(text);
        }
        zip_error_fini(&error);
    }

    ~ZipReader() { zip_discard(archive_); }

    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    qint64 entryCount() const { return zip_get_num_entries(archive_, 0); }

    std::optional<zip_uint64_t> find(const char* name) const {
        const zip_int64_t index = zip_name_locate(archive_, name, 0);
        if (index < 0) {
            return std::nullopt;
        }
        return zip_uint64_t(index);
    }

    // The entry's bytes, counted while they inflate: the sizes the archive declares are not
    // trusted. None when libzip cannot deliver them (damaged data, encryption, unknown method).
    std::optional<QByteArray> read(zip_uint64_t index, qint64 limit) const {
        zip_file_t* file = zip_fopen_index(archive_, index, 0);
        if (file == nullptr) {
            return std::nullopt;
        }
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, zip_fclose);
        QByteArray content;
        constexpr qint64 chunk = 1 << 16;
        while (true) {
            const qsizetype used = content.size();
            if (content.capacity() < used + chunk) {
                content.reserve(
                    std::max(used + chunk, 2 * content.capacity()));  // grow geometrically
            }
            content.resize(used + chunk);
            const zip_int64_t got = zip_fread(file, content.data() + used, chunk);
            if (got < 0) {
                return std::nullopt;
            }
            content.resize(used + got);
            if (got == 0) {
                break;
            }
            if (content.size() > limit) {
                throw ConversionException(
                    QStringLiteral(
                        "This Word document is too large to read: its text expands beyond 256 MB."),
                    damagedHint());
            }
        }
        return content;
    }

private:
    zip_t* archive_ = nullptr;
};

// Strict UTF-8 check; malformed bytes are replaced before parsing, as a word processor that
// wrote them would still show the rest of the text.
QByteArray validUtf8(QByteArray bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError()) {
        return bytes;
    }
    return text.toUtf8();
}

QLatin1StringView localName(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return QLatin1StringView(colon != nullptr ? colon + 1 : name);
}

// Calls visit(node, depth) for every node below root, in document order, without recursion.
template <typename Visit>
void forEachDescendant(const pugi::xml_node& root, Visit&& visit) {
    pugi::xml_node node = root.first_child();
    int depth = 1;
    while (node) {
        visit(node, depth);
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node == root) {
            break;
        }
        node = node.next_sibling();
    }
}

bool named(const pugi::xml_node& node, const char* qualifiedName) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), qualifiedName) == 0;
}

QString textContent(const pugi::xml_node& element) {
    QByteArray text;
    forEachDescendant(element, [&](const pugi::xml_node& node, int) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            text.append(node.value());
        }
    });
    return QString::fromUtf8(text);
}

// An on/off value of WordprocessingML; absent means `absent`.
bool isOn(const pugi::xml_attribute& value, bool absent) {
    if (!value) {
        return absent;
    }
    const char* text = value.value();
    return std::strcmp(text, "0") != 0 && std::strcmp(text, "false") != 0 &&
           std::strcmp(text, "off") != 0;
}

std::optional<int> headingLevelOfStyle(const pugi::xml_node& pStyle) {
    pugi::xml_attribute value = pStyle.attribute("w:val");
    if (!value) {
        value = pStyle.attribute("val");
    }
    if (!value) {
        return std::nullopt;
    }
    const QString style = QString::fromUtf8(value.value());
    if (style == QLatin1StringView("Title")) {
        return 0;
    }
    static const QRegularExpression heading(QStringLiteral("^Heading([0-9])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const auto match = heading.match(style); match.hasMatch()) {
        return match.captured(1).toInt();
    }
    return std::nullopt;
}

// Markup-compatibility prefixes whose content this reader can take from an mc:Choice: shapes,
// groups, canvases and ink with their text boxes, and Word 2010+ run and paragraph additions.
bool understands(QStringView requires_) {
    static const QStringList known = {
        QStringLiteral("wps"),    QStringLiteral("wpg"),   QStringLiteral("wpc"),
        QStringLiteral("wpi"),    QStringLiteral("w14"),   QStringLiteral("w15"),
        QStringLiteral("w16"),    QStringLiteral("w16se"), QStringLiteral("w16cid"),
        QStringLiteral("w16cex"), QStringLiteral("w16du"), QStringLiteral("w16sdtdh"),
        QStringLiteral("a14"),    QStringLiteral("wp14"),  QStringLiteral("v")};
    const QList<QStringView> prefixes = requires_.split(u' ', Qt::SkipEmptyParts);
    return !prefixes.isEmpty() && std::all_of(prefixes.begin(), prefixes.end(),
                                              [](QStringView p) { return known.contains(p); });
}

// The one branch of an mc:AlternateContent that is read: the first mc:Choice this reader
// understands, else the mc:Fallback. Reading both would give every text box twice.
pugi::xml_node chosenAlternative(const pugi::xml_node& alternateContent) {
    for (pugi::xml_node child : alternateContent.children()) {
        if (named(child, "mc:Choice") &&
            understands(QString::fromUtf8(child.attribute("Requires").value()))) {
            return child;
        }
    }
    return alternateContent.child("mc:Fallback");
}

// Content a word processor does not show: deleted and moved-away text of tracked changes.
bool isRemovedContent(const pugi::xml_node& node) {
    return named(node, "w:del") || named(node, "w:moveFrom");
}

// A run of hidden text ("w:vanish" in its properties) is not shown either.
bool isHiddenRun(const pugi::xml_node& node) {
    if (!named(node, "w:r")) {
        return false;
    }
    const pugi::xml_node vanish = node.child("w:rPr").child("w:vanish");
    return vanish && isOn(vanish.attribute("w:val"), true);
}

// Pictures, charts and diagrams: content that has no text to keep.
bool isPicture(const pugi::xml_node& node) {
    return named(node, "pic:pic") || named(node, "v:imagedata") || named(node, "c:chart") ||
           named(node, "dgm:relIds");
}

enum class NoteKind { footnote, endnote };

// A reference to a note from the body, in reading order.
struct NoteReference {
    NoteKind kind;
    QByteArray id;
    QString customMark;  // empty when Word numbers the note
};

// A place in a block's text where the mark of a numbered note goes.
struct MarkSlot {
    qsizetype position = 0;
    int reference = 0;  // index into the collector's note references
    qsizetype block = 0;
};

// Reads one part's paragraphs into blocks. Text boxes are read once, as blocks after the
// paragraph they are anchored in; of alternative contents only the chosen one is read.
class BlockCollector {
public:
    explicit BlockCollector(QList<DocumentBlock>& blocks) : blocks_(blocks) {}

    // Reads every paragraph below `container` (a body, a table, a cell, a text box …).
    void readContainer(const pugi::xml_node& container) {
        for (pugi::xml_node child : container.children()) {
            readContainerChild(child);
        }
    }

    int pictures() const { return pictures_; }
    bool tables() const { return tables_; }
    const QList<NoteReference>& noteReferences() const { return references_; }

    // Where the text referenced a note Word numbers, in reading order.
    const std::vector<MarkSlot>& markSlots() const { return markSlots_; }

private:
    void readContainerChild(const pugi::xml_node& node) {
        if (node.type() != pugi::node_element || isRemovedContent(node)) {
            return;
        }
        if (named(node, "w:p")) {
            readParagraph(node);
        } else if (named(node, "mc:AlternateContent")) {
            readContainer(chosenAlternative(node));
        } else {
            if (named(node, "w:tbl")) {
                tables_ = true;
            }
            if (isPicture(node)) {
                ++pictures_;
            }
            readContainer(node);
        }
    }

    void readParagraph(const pugi::xml_node& paragraph) {
        QString text;
        std::vector<pugi::xml_node> anchored;  // text boxes and stray nested paragraphs
        std::vector<MarkSlot> marks;
        int customMarkFor = -1;  // the reference whose mark is the next text
        // An explicit stack: the walk skips subtrees, which forEachDescendant cannot.
        std::vector<pugi::xml_node> stack;
        for (pugi::xml_node child = paragraph.last_child(); child;
             child = child.previous_sibling()) {
            stack.push_back(child);
        }
        while (!stack.empty()) {
            const pugi::xml_node node = stack.back();
            stack.pop_back();
            if (node.type() != pugi::node_element || isRemovedContent(node) || isHiddenRun(node)) {
                continue;
            }
            if (named(node, "w:txbxContent") || named(node, "w:p")) {
                anchored.push_back(node);
                continue;
            }
            if (named(node, "mc:AlternateContent")) {
                if (const pugi::xml_node chosen = chosenAlternative(node)) {
                    stack.push_back(chosen);
                }
                continue;
            }
            if (named(node, "w:pPr")) {
                continue;  // properties: tab stops, numbering, the style; read below
            }
            if (isPicture(node)) {
                ++pictures_;
            }
            const QLatin1StringView local = localName(node);
            if (local == QLatin1StringView("t")) {
                const QString piece = textContent(node);
                if (customMarkFor >= 0) {
                    references_[customMarkFor].customMark = piece.trimmed();
                    customMarkFor = -1;
                }
                text += piece;
            } else if (local == QLatin1StringView("tab")) {
                text += QLatin1Char('\t');
            } else if (local == QLatin1StringView("br") || local == QLatin1StringView("cr")) {
                text += QLatin1Char('\n');
            } else if (local == QLatin1StringView("noBreakHyphen")) {
                text += QLatin1Char('-');
            } else if (named(node, "w:footnoteReference") || named(node, "w:endnoteReference")) {
                references_.append(
                    {named(node, "w:footnoteReference") ? NoteKind::footnote : NoteKind::endnote,
                     QByteArray(node.attribute("w:id").value()), QString()});
                if (isOn(node.attribute("w:customMarkFollows"), false)) {
                    customMarkFor = int(references_.size()) - 1;
                } else {
                    marks.push_back({text.size(), int(references_.size()) - 1});
                }
            }
            if (local == QLatin1StringView("t")) {
                continue;  // its text is taken whole; nothing below it is read again
            }
            for (pugi::xml_node child = node.last_child(); child;
                 child = child.previous_sibling()) {
                stack.push_back(child);
            }
        }

        if (!text.trimmed().isEmpty()) {
            const pugi::xml_node properties = paragraph.child("w:pPr");
            const pugi::xml_node pStyle = properties.child("w:pStyle");
            DocumentBlock block;
            block.text = text;
            block.headingLevel = pStyle ? headingLevelOfStyle(pStyle) : std::nullopt;
            block.isListItem = bool(properties.child("w:numPr"));
            blocks_.append(std::move(block));
            for (MarkSlot mark : marks) {
                mark.block = blocks_.size() - 1;
                markSlots_.push_back(mark);
            }
        }
        for (const pugi::xml_node& box : anchored) {
            if (named(box, "w:p")) {
                readParagraph(box);
            } else {
                readContainer(box);
            }
        }
    }

    QList<DocumentBlock>& blocks_;
    QList<NoteReference> references_;
    std::vector<MarkSlot> markSlots_;
    int pictures_ = 0;
    bool tables_ = false;
};

// One XML part of the package, parsed in place: the bytes live as long as the tree.
class XmlPart {
public:
    XmlPart(QByteArray bytes, const char* name) : xml_(validUtf8(std::move(bytes))) {
        // A run whose whole text is one space must keep it. pugixml reads no DTD and resolves
        // no external entity, so the document cannot reach outside itself.
        const pugi::xml_parse_result parsed = document_.load_buffer_inplace(
            xml_.data(), size_t(xml_.size()), pugi::parse_default | pugi::parse_ws_pcdata_single,
            pugi::encoding_utf8);
        if (!parsed) {
            throw DocumentFormatError(
                QStringLiteral("%1 (%2, at byte %3)")
                    .arg(QString::fromUtf8(parsed.description()), QString::fromLatin1(name))
                    .arg(parsed.offset));
        }
        // Every later walk recurses at most once per level of nesting.
        forEachDescendant(document_, [](const pugi::xml_node&, int depth) {
            if (depth > DocumentLimits::maxXmlDepth) {
                failTooDeep();
            }
        });
    }

    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    const pugi::xml_document& document() const { return document_; }

private:
    QByteArray xml_;
    pugi::xml_document document_;
};

// A part that may be missing from the package (notes, settings); none when it is.
std::unique_ptr<XmlPart> optionalPart(const ZipReader& zip, const char* name) {
    const auto index = zip.find(name);
    if (!index) {
        return nullptr;
    }
    std::optional<QByteArray> bytes = zip.read(*index, DocumentLimits::maxInflatedBytes);
    if (!bytes) {
        throw DocumentFormatError(
            QStringLiteral("The %1 part could not be read.").arg(QString::fromLatin1(name)));
    }
    return std::make_unique<XmlPart>(std::move(*bytes), name);
}

// How Word numbers one kind of note: the document's settings, overridden by the properties of
// the body's last section.
struct NoteFormat {
    NoteNumbering::Style style;
    int start = 1;

    void readFrom(const pugi::xml_node& properties) {
        if (const pugi::xml_node format = properties.child("w:numFmt")) {
            style = NoteNumbering::styleNamed(QString::fromUtf8(format.attribute("w:val").value()),
                                              style);
        }
        if (const pugi::xml_node first = properties.child("w:numStart")) {
            bool ok = false;
            const int value = QString::fromUtf8(first.attribute("w:val").value()).toInt(&ok);
            if (ok && value >= 0 && value < 100000) {
                start = value;
            }
        }
    }
};

// Footnotes and endnotes, each behind the body with the mark Word shows for it. Notes nobody
// references (Word's separator "notes") are not read.
class NotesReader {
public:
    NotesReader(const ZipReader& zip, const pugi::xml_document& document)
        : footnotes_(optionalPart(zip, "word/footnotes.xml")),
          endnotes_(optionalPart(zip, "word/endnotes.xml")) {
        // Word's defaults: footnotes 1, 2, 3; endnotes i, ii, iii.
        footnoteFormat_ = {NoteNumbering::Style::decimal};
        endnoteFormat_ = {NoteNumbering::Style::lowerRoman};
        if (const auto settings = optionalPart(zip, "word/settings.xml")) {
            const pugi::xml_node root = settings->document().child("w:settings");
            footnoteFormat_.readFrom(root.child("w:footnotePr"));
            endnoteFormat_.readFrom(root.child("w:endnotePr"));
        }
        const pugi::xml_node section =
            document.child("w:document").child("w:body").child("w:sectPr");
        footnoteFormat_.readFrom(section.child("w:footnotePr"));
        endnoteFormat_.readFrom(section.child("w:endnotePr"));
    }

    // Numbers the references, writes their marks into the body and appends the notes.
    void append(const BlockCollector& body, DocumentContent& content) {
        const QList<NoteReference>& references = body.noteReferences();
        QStringList marks;
        int footnoteNumber = footnoteFormat_.start;
        int endnoteNumber = endnoteFormat_.start;
        for (const NoteReference& reference : references) {
            if (!reference.customMark.isEmpty()) {
                marks.append(reference.customMark);
            } else if (reference.kind == NoteKind::footnote) {
                marks.append(NoteNumbering::mark(footnoteNumber++, footnoteFormat_.style));
            } else {
                marks.append(NoteNumbering::mark(endnoteNumber++, endnoteFormat_.style));
            }
        }
        // From the back, so that each insertion leaves the positions before it valid.
        const std::vector<MarkSlot>& slots = body.markSlots();
        for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot) {
            content.blocks[slot->block].text.insert(
                slot->position, QLatin1Char('[') + marks[slot->reference] + QLatin1Char(']'));
        }

        QList<DocumentBlock> notes;
        for (const NoteKind kind : {NoteKind::footnote, NoteKind::endnote}) {
            for (qsizetype i = 0; i < references.size(); ++i) {
                if (references[i].kind == kind) {
                    appendNote(references[i], marks[i], notes, content);
                }
            }
        }
        if (!notes.isEmpty()) {
            content.blocks.append(DocumentBlock::paragraph(NoteNumbering::separator()));
            content.blocks.append(notes);
        }
    }

private:
    void appendNote(const NoteReference& reference, const QString& mark,
                    QList<DocumentBlock>& notes, DocumentContent& content) {
        const bool foot = reference.kind == NoteKind::footnote;
        const XmlPart* part = foot ? footnotes_.get() : endnotes_.get();
        if (part == nullptr) {
            return;
        }
        const char* root = foot ? "w:footnotes" : "w:endnotes";
        const char* element = foot ? "w:footnote" : "w:endnote";
        const pugi::xml_node note = part->document().child(root).find_child_by_attribute(
            element, "w:id", reference.id.constData());
        if (!note) {
            return;
        }
        QList<DocumentBlock> blocks;
        BlockCollector collector(blocks);
        collector.readContainer(note);
        content.picturesLeftOut += collector.pictures();
        content.tablesFlattened = content.tablesFlattened || collector.tables();
        if (blocks.isEmpty()) {
            blocks.append(DocumentBlock::paragraph(QString()));
        }
        // The note's own mark (w:footnoteRef) carries no text; its space often stays. A mark
        // of the author's own is usually typed at the start of the note as well.
        const QString first = blocks.first().text.trimmed();
        const bool markTyped = !reference.customMark.isEmpty() && first.startsWith(mark);
        blocks.first().text = markTyped ? first : NoteNumbering::notePrefix(mark) + first;
        for (DocumentBlock& block : blocks) {
            block.headingLevel.reset();  // the notes section holds no headings
        }
        notes.append(blocks);
    }

    std::unique_ptr<XmlPart> footnotes_;
    std::unique_ptr<XmlPart> endnotes_;
    NoteFormat footnoteFormat_;
    NoteFormat endnoteFormat_;
};

}  // namespace

DocumentContent DocxReader::read(const QByteArray& bytes) {
    const ZipReader zip(bytes);
    if (zip.entryCount() > DocumentLimits::maxZipEntries) {
        throw ConversionException(
            QStringLiteral("This Word document holds more than 10,000 parts and cannot be read."),
            damagedHint());
    }
    const auto index = zip.find(documentPartName);
    if (!index) {
        throw DocumentFormatError(QStringLiteral("This file has no word/document.xml part."));
    }
    std::optional<QByteArray> bytesOfPart = zip.read(*index, DocumentLimits::maxInflatedBytes);
    if (!bytesOfPart) {
        throw DocumentFormatError(QStringLiteral("The document part could not be read."));
    }
    const XmlPart part(std::move(*bytesOfPart), documentPartName);
    bytesOfPart.reset();

    DocumentContent content;
    BlockCollector body(content.blocks);
    body.readContainer(part.document());
    content.picturesLeftOut = body.pictures();
    content.tablesFlattened = body.tables();
    if (!body.noteReferences().isEmpty()) {
        NotesReader(zip, part.document()).append(body, content);
    }
    return content;
}

QList<DocumentBlock> DocxReader::readParagraphs(const QByteArray& bytes) {
    return read(bytes).blocks;
}
