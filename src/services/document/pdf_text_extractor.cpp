#include "services/document/pdf_text_extractor.h"

#include <QRegularExpression>
#include <optional>

#include "services/document/bounded_inflate.h"
#include "services/document/document_files.h"
#include "services/document/document_limits.h"
#include "utils/conversion_exception.h"

namespace {

// White space between the digits of a hex string: the ASCII spaces and, read as ISO 8859-1,
// the no-break space.
bool isWhiteSpace(char c) {
    switch (static_cast<unsigned char>(c)) {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
        case 0xA0:
            return true;
        default:
            return false;
    }
}

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

// Two characters read as one hexadecimal number; a sign followed by one digit reads too (and
// is then never printable).
std::optional<int> hexPair(char first, char second) {
    const auto low = hexDigit(second);
    if (!low) {
        return std::nullopt;
    }
    if (first == '+' || first == '-') {
        return first == '-' ? -*low : *low;
    }
    const auto high = hexDigit(first);
    if (!high) {
        return std::nullopt;
    }
    return *high * 16 + *low;
}

}  // namespace

QString PdfTextExtractor::extract(const QString& path) {
    return extractFromBytes(DocumentFiles::readAll(path));
}

QString PdfTextExtractor::extractFromBytes(const QByteArray& bytes) {
    const QByteArrayView all(bytes);
    QString buffer;
    qsizetype pos = 0;
    // One stream at a time: only the current inflated stream is held besides the output.
    while (pos < all.size()) {
        const qsizetype a = _indexOfAscii(all, "stream", pos);
        if (a < 0) {
            break;
        }
        qsizetype i = a + 6;
        if (i < all.size() && all[i] == '\r') {
            i = a + 7;
        }
        if (i < all.size() && all[i] == '\n') {
            i += 1;
        }
        const qsizetype e = _indexOfAscii(all, "endstream", i);
        if (e < 0) {
            break;
        }
        if (const auto data = _inflate(all.sliced(i, e - i))) {
            const QString text = textFromContentStream(*data);
            if (!text.trimmed().isEmpty()) {
                if (!buffer.isEmpty()) {
                    buffer += QLatin1Char('\n');
                }
                buffer += text;
            }
        }
        pos = e + 9;
    }
    return tidy(buffer);
}

qsizetype PdfTextExtractor::_indexOfAscii(QByteArrayView bytes, QByteArrayView needle,
                                          qsizetype start) {
    if (start < 0) {
        start = 0;
    }
    return bytes.size() - needle.size() < start ? -1 : bytes.indexOf(needle, start);
}

std::optional<QByteArray> PdfTextExtractor::_inflate(QByteArrayView data) {
    try {
        if (auto inflated = BoundedInflate::inflate(data, DocumentLimits::maxInflatedBytes)) {
            return inflated;
        }
    } catch (const BoundedInflate::LimitExceeded&) {
        throw ConversionException(
            QStringLiteral("This PDF holds a stream that expands beyond 256 MB, so its text "
                           "cannot be read."),
            QStringLiteral("Convert it to images instead."));
    }
    // Not compressed with Flate: an uncompressed content stream still shows its operators.
    if (data.contains("Tj") || data.contains("TJ")) {
        return data.toByteArray();
    }
    return std::nullopt;
}

QString PdfTextExtractor::textFromContentStream(QByteArrayView s) {
    QString out;
    qsizetype i = 0;
    while (i < s.size()) {
        const char c = s[i];
        const char next = i + 1 < s.size() ? s[i + 1] : '\0';
        const bool hasNext = i + 1 < s.size();
        if (c == '(') {
            i = _readLiteralString(s, i, out);
        } else if (c == '<' && hasNext && next != '<') {
            i = _readHexString(s, i, out);
        } else if (c == 'T' && hasNext &&
                   (next == 'd' || next == 'D' || next == '*' || next == 'J')) {
            // Positioning starts a new line, and so does the end of a shown array.
            if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n'))) {
                out += QLatin1Char('\n');
            }
            i += 2;
        } else if (c == 'T' && hasNext && next == 'j') {
            out += QLatin1Char(' ');
            i += 2;
        } else {
            i += 1;
        }
    }
    return out;
}

qsizetype PdfTextExtractor::_readLiteralString(QByteArrayView s, qsizetype start, QString& out) {
    int depth = 1;
    qsizetype j = start + 1;
    while (j < s.size()) {
        const char c = s[j];
        if (c == '\\') {
            if (j + 1 >= s.size()) {
                break;
            }
            const char e = s[j + 1];
            switch (e) {
                case '(':
                case ')':
                case '\\':
                    out += QLatin1Char(e);
                    j += 2;
                    continue;
                case 'n':
                    out += QLatin1Char('\n');
                    j += 2;
                    continue;
                case 'r':
                    out += QLatin1Char('\r');
                    j += 2;
                    continue;
                case 't':
                    out += QLatin1Char('\t');
                    j += 2;
                    continue;
                case 'b':
                    out += QLatin1Char('\b');
                    j += 2;
                    continue;
                case 'f':
                    out += QLatin1Char('\f');
                    j += 2;
                    continue;
                default:
                    break;
            }
            int digits = 0;
            int code = 0;
            while (digits < 3 && j + 1 + digits < s.size() && s[j + 1 + digits] >= '0' &&
                   s[j + 1 + digits] <= '7') {
                code = code * 8 + (s[j + 1 + digits] - '0');
                ++digits;
            }
            if (digits > 0) {
                out += QChar(char16_t(code));
                j += 1 + digits;
            } else {
                // An unknown escape drops the backslash; before a line break it yields the
                // line break itself.
                out += QChar(char16_t(static_cast<unsigned char>(e)));
                j += 2;
            }
        } else if (c == '(') {
            out += QLatin1Char('(');
            ++depth;
            ++j;
        } else if (c == ')') {
            ++j;
            if (depth == 1) {
                break;
            }
            out += QLatin1Char(')');
            --depth;
        } else {
            out += QChar(char16_t(static_cast<unsigned char>(c)));
            ++j;
        }
    }
    return j;
}

qsizetype PdfTextExtractor::_readHexString(QByteArrayView s, qsizetype start, QString& out) {
    const qsizetype e = s.indexOf('>', start + 1);
    if (e < 0) {
        return s.size();
    }
    QByteArray hex;
    for (const char c : s.sliced(start + 1, e - start - 1)) {
        if (!isWhiteSpace(c)) {
            hex += c;
        }
    }
    if (hex.isEmpty() || hex.size() % 2 != 0) {
        return e + 1;
    }
    for (qsizetype k = 0; k < hex.size(); k += 2) {
        const auto value = hexPair(hex[k], hex[k + 1]);
        if (!value) {
            break;
        }
        // Only printable ASCII survives: two-byte codes of composite fonts keep the bytes
        // that happen to be letters.
        if (*value >= 32 && *value <= 126) {
            out += QLatin1Char(char(*value));
        }
    }
    return e + 1;
}

QString PdfTextExtractor::tidy(const QString& text) {
    static const QRegularExpression spaces(QStringLiteral("[ \\t]+"));
    static const QRegularExpression spacedBreak(QStringLiteral(" *\\n *"));
    static const QRegularExpression manyBreaks(QStringLiteral("\\n{3,}"));
    QString out = text;
    out.replace(spaces, QStringLiteral(" "));
    out.replace(spacedBreak, QStringLiteral("\n"));
    out.replace(manyBreaks, QStringLiteral("\n\n"));
    return out.trimmed();
}
