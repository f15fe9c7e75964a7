#include "services/ocr/hocr.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

namespace {

// hOCR comes from outside the program, so nesting deeper than any real page layout is not
// followed: the walk below is recursive, and a hostile document must not exhaust the stack.
constexpr int maxDepth = 256;

struct Box {
    int x0, y0, x1, y1;
};

QString attributeText(const pugi::xml_node& element, const char* name) {
    return QString::fromUtf8(element.attribute(name).value());
}

// The name without a namespace prefix, so "html:div" counts as "div".
bool hasLocalName(const pugi::xml_node& element, const char* wanted) {
    const char* name = element.name();
    const char* colon = std::strrchr(name, ':');
    return std::strcmp(colon ? colon + 1 : name, wanted) == 0;
}

QSet<QString> _classes(const pugi::xml_node& element) {
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList names = attributeText(element, "class").split(whitespace, Qt::SkipEmptyParts);
    return QSet<QString>(names.begin(), names.end());
}

bool hasClass(const pugi::xml_node& element, const QString& name) {
    return _classes(element).contains(name);
}

std::optional<Box> _bbox(const pugi::xml_node& element) {
    static const QRegularExpression pattern(
        QStringLiteral("bbox\\s+(-?\\d+)\\s+(-?\\d+)\\s+(-?\\d+)\\s+(-?\\d+)"));
    if (!element.attribute("title")) {
        return std::nullopt;
    }
    const QRegularExpressionMatch match = pattern.match(attributeText(element, "title"));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = match.captured(i + 1).toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    return Box{values[0], values[1], values[2], values[3]};
}

double _confidence(const pugi::xml_node& element) {
    static const QRegularExpression pattern(QStringLiteral("x_wconf\\s+(-?\\d+(?:\\.\\d+)?)"));
    const QRegularExpressionMatch match = pattern.match(attributeText(element, "title"));
    if (!match.hasMatch()) {
        return 0;
    }
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    return ok ? std::clamp(value, 0.0, 100.0) : 0;
}

// All text below the element, concatenated, as far down as the depth bound reaches.
void appendText(const pugi::xml_node& element, std::string& text, int depth) {
    if (depth > maxDepth) {
        return;
    }
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        } else if (child.type() == pugi::node_element) {
            appendText(child, text, depth + 1);
        }
    }
}

// A box edge difference can overflow int for absurd coordinates; clamp instead.
int extent(int from, int to) {
    const long long size = static_cast<long long>(to) - from;
    return static_cast<int>(std::clamp<long long>(size, 1, std::numeric_limits<int>::max()));
}

std::optional<OcrWord> _word(const pugi::xml_node& element) {
    if (!hasClass(element, QStringLiteral("ocrx_word"))) {
        return std::nullopt;
    }
    std::string raw;
    appendText(element, raw, 0);
    const QString text = QString::fromStdString(raw).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<Box> box = _bbox(element);
    if (!box) {
        return std::nullopt;
    }
    return OcrWord{.text = text,
                   .left = box->x0,
                   .top = box->y0,
                   .width = extent(box->x0, box->x1),
                   .height = extent(box->y0, box->y1),
                   .confidence = _confidence(element)};
}

QString serialised(const pugi::xml_node& element) {
    std::ostringstream out;
    element.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

// Words share a line when they share the nearest "ocr_line" ancestor. Ids and serialised
// forms are kept apart so that an id can never be mistaken for markup.
QString _lineKey(const pugi::xml_node& word) {
    for (pugi::xml_node ancestor = word.parent(); ancestor.type() == pugi::node_element;
         ancestor = ancestor.parent()) {
        if (hasClass(ancestor, QStringLiteral("ocr_line"))) {
            return ancestor.attribute("id") ? QStringLiteral("id:") + attributeText(ancestor, "id")
                                            : QStringLiteral("xml:") + serialised(ancestor);
        }
    }
    return word.attribute("id") ? QStringLiteral("id:") + attributeText(word, "id")
                                : QStringLiteral("xml:") + serialised(word);
}

// Every element with the given local name, at any depth, in document order.
std::vector<pugi::xml_node> elementsNamed(const pugi::xml_document& document, const char* name) {
    struct Finder : pugi::xml_tree_walker {
        const char* name;
        std::vector<pugi::xml_node> found;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element && depth() <= maxDepth &&
                hasLocalName(node, name)) {
                found.push_back(node);
            }
            return true;
        }
    } finder;
    finder.name = name;
    const_cast<pugi::xml_document&>(document).traverse(finder);
    return std::move(finder.found);
}

using Group = std::vector<pugi::xml_node>;

// Groups the word elements by paragraph: each "ocr_par" gives one group (nested paragraphs
// come before the one around them), and words outside every paragraph form the last group.
class ParagraphCollector {
public:
    std::vector<Group> groupsOf(const pugi::xml_document& document) {
        Group loose;
        for (const pugi::xml_node& div : elementsNamed(document, "div")) {
            if (hasClass(div, QStringLiteral("ocr_page"))) {
                collect(div, loose, 0);
            }
        }
        if (!loose.empty()) {
            groups_.push_back(std::move(loose));
        }
        return std::move(groups_);
    }

private:
    void collect(const pugi::xml_node& element, Group& target, int depth) {
        if (depth > maxDepth) {
            return;
        }
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            const QSet<QString> classes = _classes(child);
            if (classes.contains(QStringLiteral("ocrx_word"))) {
                target.push_back(child);
                continue;
            }
            Group inner;
            collect(child, inner, depth + 1);
            if (classes.contains(QStringLiteral("ocr_par")) && !inner.empty()) {
                groups_.push_back(std::move(inner));
            } else {
                target.insert(target.end(), inner.begin(), inner.end());
            }
        }
    }

    std::vector<Group> groups_;
};

// Tesseract hands out a fragment (a bare "ocr_page" div, possibly with siblings), which is
// wrapped in one root so it parses as a document; a complete XHTML document with its own
// prolog is parsed as it is. pugixml never reads a DTD, fetches anything or expands entities
// other than the five predefined ones and character references, so nothing outside the text
// is consulted.
bool load(pugi::xml_document& document, const QString& hocr) {
    const QString start = hocr.trimmed().left(9);
    const bool isDocument = start.startsWith(QStringLiteral("<?xml"), Qt::CaseInsensitive) ||
                            start.startsWith(QStringLiteral("<!DOCTYPE"), Qt::CaseInsensitive);
    const QByteArray text =
        isDocument ? hocr.toUtf8() : QByteArrayLiteral("<hocr>") + hocr.toUtf8() + "</hocr>";
    const unsigned int options = pugi::parse_default | pugi::parse_ws_pcdata;
    return static_cast<bool>(
        document.load_buffer(text.constData(), text.size(), options, pugi::encoding_utf8));
}

}  // namespace

OcrPage Hocr::parse(const QString& hocr, int width, int height) {
    OcrPage page{.lines = {}, .width = width, .height = height};
    pugi::xml_document document;
    if (!load(document, hocr)) {
        return page;
    }

    for (const pugi::xml_node& div : elementsNamed(document, "div")) {
        if (hasClass(div, QStringLiteral("ocr_page"))) {
            if (const std::optional<Box> box = _bbox(div)) {
                page.width = box->x1;
                page.height = box->y1;
                break;
            }
        }
    }

    int paragraph = 0;
    for (const Group& group : ParagraphCollector().groupsOf(document)) {
        QList<OcrLine> lines;
        QHash<QString, qsizetype> lineOfKey;
        for (const pugi::xml_node& element : group) {
            std::optional<OcrWord> word = _word(element);
            if (!word) {
                continue;
            }
            const QString key = _lineKey(element);
            auto found = lineOfKey.constFind(key);
            if (found == lineOfKey.cend()) {
                found = lineOfKey.insert(key, lines.size());
                lines.append(OcrLine{.paragraph = paragraph, .words = {}});
            }
            lines[*found].words.append(std::move(*word));
        }
        if (lines.isEmpty()) {
            continue;
        }
        page.lines.append(lines);
        ++paragraph;
    }
    if (!page.lines.isEmpty()) {
        return page;
    }

    // No page structure to follow (or none that held words): keep whatever words there are,
    // in document order, as one line.
    OcrLine line{.paragraph = 0, .words = {}};
    for (const pugi::xml_node& span : elementsNamed(document, "span")) {
        if (std::optional<OcrWord> word = _word(span)) {
            line.words.append(std::move(*word));
        }
    }
    if (!line.words.isEmpty()) {
        page.lines.append(line);
    }
    return page;
}
