#include "services/document/document_blocks.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>

namespace {

// Collects the lines of one paragraph until a blank line, a heading or a list item ends it.
class ParagraphCollector {
public:
    explicit ParagraphCollector(QList<DocumentBlock>& out) : out_(out) {}

    void add(const QString& line) { pending_.append(line); }

    void flush() {
        if (pending_.isEmpty()) {
            return;
        }
        // Leading white space of the first line stays: it may be indentation of code.
        const QString text = DocumentBlocks::trimEnd(pending_.join(QLatin1Char('\n')));
        if (!text.trimmed().isEmpty()) {
            out_.append(DocumentBlock::paragraph(text));
        }
        pending_.clear();
    }

private:
    QList<DocumentBlock>& out_;
    QStringList pending_;
};

// Markdown line patterns. Unicode-aware white space like the original reader, but digits and
// "any character" are spelled out so that "\d" does not grow to other scripts' digits and
// "." does not swallow a stray carriage return.
const QRegularExpression& headingPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^(#{1,6})\\s+([^\\n\\r\\x{2028}\\x{2029}]*)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& bulletPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^[-*+]\\s+([^\\n\\r\\x{2028}\\x{2029}]*)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& numberedPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9]+[.)]\\s+([^\\n\\r\\x{2028}\\x{2029}]*)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// The bytes UTF-8 takes for `text`, or more: what cannot be encoded becomes U+FFFD, three
// bytes, as the encoder writes it.
qsizetype utf8Length(QStringView text) {
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

}  // namespace

QString DocumentBlocks::trimEnd(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    return text.left(end);
}

QList<DocumentBlock> DocumentBlocks::fromMarkdown(const QString& source) {
    QList<DocumentBlock> blocks;
    ParagraphCollector paragraph(blocks);
    bool insideFence = false;
    for (const QString& line : source.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QStringLiteral("```"))) {
            paragraph.flush();
            insideFence = !insideFence;
            continue;
        }
        if (insideFence) {
            paragraph.add(line);
            continue;
        }
        if (t.isEmpty()) {
            paragraph.flush();
            continue;
        }
        if (const auto heading = headingPattern().match(t); heading.hasMatch()) {
            paragraph.flush();
            blocks.append(
                DocumentBlock::heading(int(heading.capturedLength(1)), heading.captured(2)));
            continue;
        }
        auto item = bulletPattern().match(t);
        if (!item.hasMatch()) {
            item = numberedPattern().match(t);
        }
        if (item.hasMatch()) {
            paragraph.flush();
            blocks.append(DocumentBlock::listItem(item.captured(1)));
            continue;
        }
        paragraph.add(line);
    }
    paragraph.flush();
    return blocks;
}

QList<DocumentBlock> DocumentBlocks::fromPlainText(const QString& text) {
    QList<DocumentBlock> blocks;
    ParagraphCollector paragraph(blocks);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) {
            paragraph.flush();
        } else {
            paragraph.add(line);
        }
    }
    paragraph.flush();
    return blocks;
}

QString DocumentBlocks::toMarkdown(const QList<DocumentBlock>& blocks) {
    QString out;
    for (const DocumentBlock& block : blocks) {
        if (block.isHeading()) {
            const int level = std::clamp(*block.headingLevel == 0 ? 1 : *block.headingLevel, 1, 6);
            out += QString(level, QLatin1Char('#')) + QLatin1Char(' ') + block.text.trimmed() +
                   QStringLiteral("\n\n");
        } else if (block.isListItem) {
            // A single line feed keeps consecutive items in one list.
            out += QStringLiteral("- ") + block.text.trimmed() + QLatin1Char('\n');
        } else {
            out += block.text.trimmed() + QStringLiteral("\n\n");
        }
    }
    return out.trimmed();
}

QByteArray DocumentBlocks::toPlainTextUtf8(const QList<DocumentBlock>& blocks) {
    static constexpr QByteArrayView separator("\n\n");
    qsizetype room = 0;
    for (const DocumentBlock& block : blocks) {
        room += utf8Length(block.text) + separator.size();
    }
    // Measured first, so that the text fits in memory the reading freed.
    QByteArray bytes(room, Qt::Uninitialized);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    char* const start = bytes.data();
    char* end = start;
    for (const DocumentBlock& block : blocks) {
        const QStringView text = QStringView(block.text).trimmed();
        if (text.isEmpty()) {
            continue;
        }
        if (end != start) {
            end = std::copy(separator.begin(), separator.end(), end);
        }
        end = encoder.appendToBuffer(end, text);
    }
    Q_ASSERT(end - start <= room);
    bytes.truncate(end - start);
    return bytes;
}
