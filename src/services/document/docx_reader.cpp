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

// Every walk over paragraphs draws from one budget of nodes visited and text bytes copied.
// A text box is read once for each paragraph that encloses it, so a crafted file nesting
// paragraphs in paragraphs could otherwise make the read quadratic in time and memory. Real
// documents spend a small multiple of their size.
class WalkBudget {
public:
    WalkBudget(qint64 nodes, qint64 bytes) : left_(4 * (nodes + bytes) + (1 << 20)) {}

    void spend(qint64 amount = 1) {
        left_ -= amount;
        if (left_ < 0) {
            failTooDeep();
        }
    }

private:
    qint64 left_;
};

QString textContent(const pugi::xml_node& element, WalkBudget& budget) {
    QByteArray text;
    forEachDescendant(element, [&](const pugi::xml_node& node, int) {
        budget.spend();
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            const char* value = node.value();
            const auto length = qint64(std::strlen(value));
            budget.spend(length);
            text.append(value, length);
        }
    });
    return QString::fromUtf8(text);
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

std::optional<DocumentBlock> parseParagraph(const pugi::xml_node& paragraph, WalkBudget& budget) {
    QString text;
    pugi::xml_node pStyle;
    bool numbered = false;
    forEachDescendant(paragraph, [&](const pugi::xml_node& node, int) {
        budget.spend();
        if (node.type() != pugi::node_element) {
            return;
        }
        const QLatin1StringView local = localName(node);
        if (local == QLatin1StringView("t")) {
            text += textContent(node, budget);
        } else if (local == QLatin1StringView("tab")) {
            // A tab inside <w:tabs> defines a tab stop; only a run's tab is a character.
            if (localName(node.parent()) != QLatin1StringView("tabs")) {
                text += QLatin1Char('\t');
            }
        } else if (local == QLatin1StringView("br") || local == QLatin1StringView("cr")) {
            text += QLatin1Char('\n');
        } else if (local == QLatin1StringView("noBreakHyphen")) {
            text += QLatin1Char('-');
        }
        if (!pStyle && std::strcmp(node.name(), "w:pStyle") == 0) {
            pStyle = node;
        }
        if (std::strcmp(node.name(), "w:numPr") == 0) {
            numbered = true;
        }
    });
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    DocumentBlock block;
    block.text = text;
    block.headingLevel = pStyle ? headingLevelOfStyle(pStyle) : std::nullopt;
    block.isListItem = numbered;
    return block;
}

}  // namespace

QList<DocumentBlock> DocxReader::readParagraphs(const QByteArray& bytes) {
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
    std::optional<QByteArray> part = zip.read(*index, DocumentLimits::maxInflatedBytes);
    if (!part) {
        throw DocumentFormatError(QStringLiteral("The document part could not be read."));
    }
    QByteArray xml = validUtf8(std::move(*part));
    part.reset();

    pugi::xml_document document;
    // A run whose whole text is one space must keep it. pugixml reads no DTD and resolves no
    // external entity, so the document cannot reach outside itself.
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(
        xml.data(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata_single,
        pugi::encoding_utf8);
    if (!parsed) {
        throw DocumentFormatError(QStringLiteral("%1 (word/document.xml, at byte %2)")
                                      .arg(QString::fromUtf8(parsed.description()))
                                      .arg(parsed.offset));
    }

    const qint64 xmlBytes = xml.size();
    qint64 nodes = 0;
    forEachDescendant(document, [&](const pugi::xml_node&, int depth) {
        ++nodes;
        if (depth > DocumentLimits::maxXmlDepth) {
            failTooDeep();
        }
    });

    WalkBudget budget(nodes, xmlBytes);
    QList<DocumentBlock> blocks;
    forEachDescendant(document, [&](const pugi::xml_node& node, int) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "w:p") == 0) {
            if (auto block = parseParagraph(node, budget)) {
                blocks.append(std::move(*block));
            }
        }
    });
    return blocks;
}
