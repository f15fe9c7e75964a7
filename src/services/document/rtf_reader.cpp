#include "services/document/rtf_reader.h"

#include <QRegularExpression>
#include <QStringView>
#include <array>
#include <optional>

namespace {

// Destinations whose whole group holds no document text.
constexpr std::array ignorableDestinations = {
    u"fonttbl",      u"colortbl",  u"stylesheet",        u"info",
    u"pict",         u"object",    u"themedata",         u"datastore",
    u"latentstyles", u"listtable", u"listoverridetable", u"rsidtbl",
    u"generator",    u"filetbl",   u"xmlnstbl",          u"header",
    u"footer",       u"footerl",   u"footerr",           u"headerl",
    u"headerr"};

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isWordCharacter(QChar c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_';
}

// At a "{": "{\" then an optional "*", an optional "\", then one of the names above ending at
// a word boundary.
bool opensIgnorableDestination(QStringView s, qsizetype i) {
    qsizetype j = i + 1;
    if (j >= s.size() || s[j] != u'\\') {
        return false;
    }
    ++j;
    if (j < s.size() && s[j] == u'*') {
        ++j;
    }
    if (j < s.size() && s[j] == u'\\') {
        ++j;
    }
    for (const char16_t* name : ignorableDestinations) {
        const QStringView word(name);
        if (s.sliced(j).startsWith(word)) {
            const qsizetype end = j + word.size();
            if (end >= s.size() || !isWordCharacter(s[end])) {
                return true;
            }
        }
    }
    return false;
}

struct ControlWord {
    QStringView name;
    std::optional<qint64> number;  // none when absent or too large to read
    qsizetype length = 0;          // characters consumed, delimiter space included
};

// At a backslash followed by a letter: the letters, an optional signed number and one
// optional space that only delimits the word.
ControlWord readControlWord(QStringView s, qsizetype i) {
    qsizetype j = i + 1;
    while (j < s.size() && isAsciiLetter(s[j])) {
        ++j;
    }
    ControlWord word;
    word.name = s.sliced(i + 1, j - i - 1);
    qsizetype digits = j;
    if (digits < s.size() && s[digits] == u'-') {
        ++digits;
    }
    qsizetype end = digits;
    while (end < s.size() && isAsciiDigit(s[end])) {
        ++end;
    }
    if (end > digits) {
        bool ok = false;
        const qint64 value = s.sliced(j, end - j).toLongLong(&ok);
        if (ok) {
            word.number = value;
        }
        j = end;
    }
    if (j < s.size() && s[j] == u' ') {
        ++j;
    }
    word.length = j - i;
    return word;
}

bool isHexDigit(QChar c) {
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The up to two characters after "\'" as a hexadecimal byte.
std::optional<int> hexByte(QStringView s, qsizetype from) {
    const QStringView digits = s.sliced(from, std::min<qsizetype>(2, s.size() - from));
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : digits) {
        if (!isHexDigit(c)) {
            return std::nullopt;
        }
    }
    return digits.toInt(nullptr, 16);
}

void appendCodePoint(QString& out, qint64 code) {
    if (code >= 0 && code <= 0xFFFF) {
        out.append(QChar(char16_t(code)));
    } else if (code <= 0x10FFFF && code > 0) {
        out.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1));
    } else {
        out.append(QChar(QChar::ReplacementCharacter));
    }
}

QString special(QStringView word) {
    if (word == u"par" || word == u"line" || word == u"sect" || word == u"page") {
        return QStringLiteral("\n");
    }
    if (word == u"tab") {
        return QStringLiteral("\t");
    }
    if (word == u"emdash") {
        return QStringLiteral("\u2014");
    }
    if (word == u"endash") {
        return QStringLiteral("\u2013");
    }
    if (word == u"lquote") {
        return QStringLiteral("\u2018");
    }
    if (word == u"rquote") {
        return QStringLiteral("\u2019");
    }
    if (word == u"ldblquote") {
        return QStringLiteral("\u201C");
    }
    if (word == u"rdblquote") {
        return QStringLiteral("\u201D");
    }
    return {};
}

}  // namespace

QString RtfReader::toText(const QString& source) {
    const QStringView s(source);
    QString out;
    qint64 depth = 0;
    qint64 skipDepth = 0;  // 0 while nothing is being skipped
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'{') {
            ++depth;
            if (skipDepth == 0 && opensIgnorableDestination(s, i)) {
                skipDepth = depth;
            }
            ++i;
            continue;
        }
        if (c == u'}') {
            if (skipDepth != 0 && skipDepth == depth) {
                skipDepth = 0;
            }
            depth = std::max<qint64>(0, depth - 1);
            ++i;
            continue;
        }
        if (skipDepth != 0) {
            ++i;
            continue;
        }
        if (c != u'\\') {
            out.append(c);
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) {
            break;
        }
        const QChar next = s[i + 1];
        if (next == u'{' || next == u'}' || next == u'\\') {
            out.append(next);
            i += 2;
        } else if (next == u'\'') {
            // The byte is read as ISO 8859-1 whatever code page the document declares.
            if (const auto code = hexByte(s, i + 2)) {
                out.append(QChar(char16_t(*code)));
            }
            i += 4;
        } else if (next == u'~') {
            out.append(QLatin1Char(' '));
            i += 2;
        } else if (next == u'_') {
            out.append(QLatin1Char('-'));
            i += 2;
        } else if (next == u'-' || next == u'\n' || next == u'\r' || next == u'*') {
            i += 2;
        } else if (isAsciiLetter(next)) {
            const ControlWord word = readControlWord(s, i);
            i += word.length;
            if (word.name == u"u") {
                if (word.number) {
                    appendCodePoint(out, *word.number < 0 ? *word.number + 65536 : *word.number);
                    // One fallback character follows for readers without Unicode; a hex
                    // escape counts as one character.
                    if (i + 3 < s.size() && s[i] == u'\\' && s[i + 1] == u'\'' &&
                        isHexDigit(s[i + 2]) && isHexDigit(s[i + 3])) {
                        i += 4;
                    } else if (i < s.size()) {
                        i += 1;
                    }
                }
            } else {
                out.append(special(word.name));
            }
        } else {
            // A backslash before a digit or another symbol: drop the backslash only.
            i += 1;
        }
    }
    static const QRegularExpression spacesBeforeBreak(QStringLiteral("[ \\t]+\\n"));
    static const QRegularExpression manyBreaks(QStringLiteral("\\n{3,}"));
    out.replace(spacesBeforeBreak, QStringLiteral("\n"));
    out.replace(manyBreaks, QStringLiteral("\n\n"));
    return out.trimmed();
}
