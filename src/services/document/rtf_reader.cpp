#include "services/document/rtf_reader.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "services/document/document_blocks.h"
#include "services/document/note_numbering.h"

namespace {

// Destinations whose group holds no document text even without the "\*" mark: tables of
// fonts, colours, styles and lists, document information, pictures and object data, headers
// and footers, field instructions, index and contents entries, old-style numbering
// definitions, and the shape properties whose text Word repeats in the shape's result.
constexpr std::array nonTextDestinations = {"fonttbl",   "colortbl",   "stylesheet",
                                            "info",      "pict",       "themedata",
                                            "datastore", "listtable",  "listoverridetable",
                                            "rsidtbl",   "generator",  "filetbl",
                                            "xmlnstbl",  "revtbl",     "header",
                                            "headerl",   "headerr",    "headerf",
                                            "footer",    "footerl",    "footerr",
                                            "footerf",   "fldinst",    "xe",
                                            "tc",        "tcn",        "pn",
                                            "objdata",   "objclass",   "objname",
                                            "shpinst",   "nonshppict", "latentstyles",
                                            "pgdsctbl",  "mmathPr",    "template",
                                            "ftnsep",    "ftnsepc",    "ftncn",
                                            "aftnsep",   "aftnsepc",   "aftncn",
                                            "bkmkstart", "bkmkend",    "annotation"};

bool isNonTextDestination(QByteArrayView name) {
    return std::any_of(nonTextDestinations.begin(), nonTextDestinations.end(),
                       [name](const char* known) { return name == QByteArrayView(known); });
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<int> hexValue(char c) {
    if (isDigit(c)) {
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

// The decoder name of a Windows code page as "\ansicpg" gives it; unknown pages read as
// Windows-1252, the code page of "\ansi".
QByteArray codecNameFor(int codePage) {
    switch (codePage) {
        case 437:
            return "IBM437";
        case 850:
            return "IBM850";
        case 10000:
            return "macintosh";
        case 874:
        case 932:
        case 936:
        case 949:
        case 950:
        case 1250:
        case 1251:
        case 1252:
        case 1253:
        case 1254:
        case 1255:
        case 1256:
        case 1257:
        case 1258:
            return "windows-" + QByteArray::number(codePage);
        default:
            return "windows-1252";
    }
}

QString specialCharacter(QByteArrayView word) {
    if (word == "par" || word == "sect" || word == "page" || word == "row" || word == "nestrow") {
        return QStringLiteral("\n\n");
    }
    if (word == "line") {
        return QStringLiteral("\n");
    }
    if (word == "tab" || word == "cell" || word == "nestcell") {
        return QStringLiteral("\t");
    }
    if (word == "emdash") {
        return QStringLiteral("\u2014");
    }
    if (word == "endash") {
        return QStringLiteral("\u2013");
    }
    if (word == "lquote") {
        return QStringLiteral("\u2018");
    }
    if (word == "rquote") {
        return QStringLiteral("\u2019");
    }
    if (word == "ldblquote") {
        return QStringLiteral("\u201C");
    }
    if (word == "rdblquote") {
        return QStringLiteral("\u201D");
    }
    if (word == "bullet") {
        return QStringLiteral("\u2022");
    }
    if (word == "emspace" || word == "enspace" || word == "qmspace") {
        return QStringLiteral(" ");
    }
    return {};
}

struct Note {
    QString text;
    bool endnote = false;
    qsizetype referenceAt = -1;  // where the body showed its mark; -1 for a custom mark
};

// What a group inherits from the group around it and loses when it closes.
struct GroupState {
    bool skipping = false;           // inside a destination without text
    bool hidden = false;             // "\v"
    bool deleted = false;            // "\deleted": text a tracked change took out
    bool underShape = false;         // shape properties and picture fallbacks repeat other pictures
    bool shapeInstructions = false;  // inside "\shpinst", which holds a text box's "\shptxt"
    bool textBox = false;            // inside "\shptxt"
    int unicodeSkip = 1;             // "\uc": fallback characters after each "\u"
    int note = -1;                   // the note this group's text belongs to; -1 for the body
};

class RtfScanner {
public:
    explicit RtfScanner(QByteArrayView source) : s_(source) { setCodePage(1252); }

    void run() {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '{') {
                openGroup();
                ++i_;
            } else if (c == '}') {
                closeGroup();
                ++i_;
            } else if (c == '\\') {
                readControl();
            } else if (c == '\r' || c == '\n') {
                ++i_;  // line breaks in the source only wrap long lines
            } else {
                atGroupStart_ = false;
                addByte(c);
                ++i_;
            }
        }
        flush();
    }

    DocumentContent content() const {
        DocumentContent content;
        content.blocks = DocumentBlocks::fromPlainText(text());
        content.picturesLeftOut = pictures_;
        content.tablesFlattened = tables_;
        return content;
    }

    QString text() const {
        QString body = body_;
        if (!textBoxes_.isEmpty()) {
            body += QStringLiteral("\n\n") + textBoxes_;
        }
        QStringList notes;
        int footnotes = 0;
        int endnotes = 0;
        std::vector<std::pair<qsizetype, QString>> references;
        // Footnotes first, then endnotes, as Word prints them. Only automatically numbered
        // notes take a number; a note with a mark of its own begins with that mark.
        for (const bool endnote : {false, true}) {
            for (const Note& note : notes_) {
                if (note.endnote != endnote) {
                    continue;
                }
                const QString trimmed = tidy(note.text);
                if (note.referenceAt < 0) {
                    notes.append(trimmed);
                    continue;
                }
                const QString mark =
                    endnote ? NoteNumbering::mark(++endnotes, NoteNumbering::Style::lowerRoman)
                            : NoteNumbering::mark(++footnotes, NoteNumbering::Style::decimal);
                references.emplace_back(note.referenceAt, mark);
                notes.append(NoteNumbering::notePrefix(mark) + trimmed);
            }
        }
        // Marks go in from the back, so the earlier positions stay valid.
        std::sort(references.begin(), references.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [at, mark] : references) {
            body.insert(std::min(at, body.size()), QLatin1Char('[') + mark + QLatin1Char(']'));
        }
        QString out = tidy(body);
        if (!notes.isEmpty()) {
            out += QStringLiteral("\n\n") + NoteNumbering::separator() + QStringLiteral("\n\n") +
                   notes.join(QStringLiteral("\n\n"));
        }
        return out.trimmed();
    }

private:
    static QString tidy(QString text) {
        static const QRegularExpression spacesBeforeBreak(QStringLiteral("[ \\t]+\\n"));
        static const QRegularExpression manyBreaks(QStringLiteral("\\n{3,}"));
        text.replace(spacesBeforeBreak, QStringLiteral("\n"));
        text.replace(manyBreaks, QStringLiteral("\n\n"));
        return text.trimmed();
    }

    QString& out() {
        if (state_.textBox) {
            return textBoxes_;
        }
        return state_.note >= 0 ? notes_[size_t(state_.note)].text : body_;
    }

    bool emitting() const { return !state_.skipping && !state_.hidden && !state_.deleted; }

    void setCodePage(int codePage) {
        flush();
        decoder_ =
            QStringDecoder(codecNameFor(codePage).constData(), QStringConverter::Flag::Stateless);
        if (!decoder_.isValid()) {
            decoder_ = QStringDecoder(QStringConverter::Latin1);
        }
    }

    // Bytes collect until something else comes, so that the two bytes of a character in a
    // double-byte code page ("\'82\'a0") are decoded together.
    void addByte(char byte) {
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        if (emitting()) {
            pending_.append(byte);
        }
    }

    void emitText(const QString& text) {
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        if (emitting()) {
            flush();
            out() += text;
            // Text boxes follow the paragraph that anchors them.
            if (text == QLatin1String("\n\n") && &out() == &body_ && !textBoxes_.isEmpty()) {
                body_ += textBoxes_ + QStringLiteral("\n\n");
                textBoxes_.clear();
            }
        }
    }

    void flush() {
        if (!pending_.isEmpty()) {
            out() += decoder_.decode(pending_);
            pending_.clear();
        }
    }

    void openGroup() {
        flush();
        fallbackLeft_ = 0;
        stack_.push_back(state_);
        atGroupStart_ = true;
    }

    void closeGroup() {
        flush();
        fallbackLeft_ = 0;
        atGroupStart_ = false;
        if (!stack_.empty()) {
            state_ = stack_.back();
            stack_.pop_back();
        }
    }

    void readControl() {
        if (i_ + 1 >= s_.size()) {
            i_ = s_.size();
            return;
        }
        const char next = s_[i_ + 1];
        if (isLetter(next)) {
            readControlWord();
            return;
        }
        const bool starsDestination = next == '*' && atGroupStart_;
        atGroupStart_ = starsDestination;
        if (starsDestination) {
            starred_ = true;
        }
        i_ += 2;
        switch (next) {
            case '{':
            case '}':
            case '\\':
                emitText(QString(QLatin1Char(next)));
                break;
            case '\'': {
                const auto high = i_ < s_.size() ? hexValue(s_[i_]) : std::nullopt;
                const auto low = i_ + 1 < s_.size() ? hexValue(s_[i_ + 1]) : std::nullopt;
                if (high && low) {
                    addByte(char(*high * 16 + *low));
                    i_ += 2;
                }
                break;
            }
            case '~':
                emitText(QStringLiteral(" "));
                break;
            case '_':
                emitText(QStringLiteral("-"));
                break;
            case '\n':
            case '\r':
                // A backslash before a line break is an old way of writing "\par".
                emitText(QStringLiteral("\n\n"));
                break;
            case '-':
            case '*':
            case '|':
            case ':':
                break;  // optional hyphen, a stray star, index subentry marks
            default:
                // A backslash before a digit or another symbol: only the backslash goes.
                i_ -= 1;
                break;
        }
    }

    void readControlWord() {
        qsizetype j = i_ + 1;
        while (j < s_.size() && isLetter(s_[j])) {
            ++j;
        }
        const QByteArrayView name = s_.sliced(i_ + 1, j - i_ - 1);
        std::optional<qint64> number;
        qsizetype digits = j;
        if (digits < s_.size() && s_[digits] == '-') {
            ++digits;
        }
        qsizetype end = digits;
        while (end < s_.size() && isDigit(s_[end]) && end - digits < 10) {
            ++end;
        }
        if (end > digits) {
            number = s_.sliced(j, end - j).toLongLong();
            j = end;
            while (j < s_.size() && isDigit(s_[j])) {
                ++j;  // digits beyond any sensible parameter are dropped
            }
        }
        if (j < s_.size() && s_[j] == ' ') {
            ++j;
        }
        i_ = j;

        const bool startsGroup = atGroupStart_;
        const bool starred = starred_;
        atGroupStart_ = false;
        starred_ = false;
        if (startsGroup) {
            openDestination(name, starred);
        }
        applyWord(name, number);
    }

    void openDestination(QByteArrayView name, bool starred) {
        if (name == "pict" && !state_.underShape) {
            ++pictures_;
        }
        if (name == "shpinst" || name == "nonshppict") {
            state_.underShape = true;
        }
        if (name == "shp") {
            shapeTextRead_ = false;
        }
        // A text box's text sits among the shape's properties; a reader that takes it skips
        // the shape's fallback result, which may repeat it.
        if (name == "shptxt" && state_.shapeInstructions) {
            flush();
            state_.skipping = false;
            state_.textBox = true;
            shapeTextRead_ = true;
            return;
        }
        if (state_.skipping) {
            return;
        }
        if (name == "shprslt" && shapeTextRead_) {
            flush();
            state_.skipping = true;
            return;
        }
        if (name == "shpinst") {
            state_.shapeInstructions = true;
        }
        if (name == "footnote") {
            flush();
            notes_.push_back({QString(), false, pendingReference_});
            pendingReference_ = -1;
            state_.note = int(notes_.size()) - 1;
            return;
        }
        if (starred || isNonTextDestination(name)) {
            flush();
            state_.skipping = true;
        }
    }

    void applyWord(QByteArrayView name, const std::optional<qint64>& number) {
        if (name == "bin") {
            // Raw bytes follow, braces and backslashes included: step over them whole.
            flush();
            const qint64 length = std::max<qint64>(0, number.value_or(0));
            i_ = std::min<qint64>(s_.size(), i_ + length);
            return;
        }
        if (state_.skipping) {
            return;
        }
        if (name == "u") {
            if (number) {
                const qint64 code = *number < 0 ? *number + 65536 : *number;
                fallbackLeft_ = 0;
                emitText(code >= 0 && code <= 0xFFFF ? QString(QChar(char16_t(code)))
                                                     : QString(QChar::ReplacementCharacter));
                fallbackLeft_ = state_.unicodeSkip;
            }
            return;
        }
        if (name == "uc") {
            state_.unicodeSkip = int(std::clamp<qint64>(number.value_or(1), 0, 16));
            return;
        }
        if (name == "v") {
            flush();
            state_.hidden = number.value_or(1) != 0;
            return;
        }
        if (name == "deleted") {
            flush();
            state_.deleted = number.value_or(1) != 0;
            return;
        }
        if (name == "plain") {
            flush();
            state_.hidden = false;
            state_.deleted = false;
            return;
        }
        if (name == "ansicpg" && number) {
            setCodePage(int(*number));
            return;
        }
        if (name == "ansi") {
            setCodePage(1252);
            return;
        }
        if (name == "mac") {
            setCodePage(10000);
            return;
        }
        if (name == "pc") {
            setCodePage(437);
            return;
        }
        if (name == "pca") {
            setCodePage(850);
            return;
        }
        if (name == "trowd" || name == "cell" || name == "nestcell") {
            tables_ = true;
        }
        if (name == "chftn") {
            if (state_.note < 0 && emitting()) {
                flush();
                pendingReference_ = body_.size();
            }
            return;
        }
        if (name == "ftnalt") {
            if (state_.note >= 0) {
                notes_[size_t(state_.note)].endnote = true;
            }
            return;
        }
        const QString special = specialCharacter(name);
        if (!special.isEmpty()) {
            emitText(special);
        } else if (fallbackLeft_ > 0) {
            --fallbackLeft_;  // any other control word in a fallback counts as one character
        }
    }

    QByteArrayView s_;
    qsizetype i_ = 0;
    GroupState state_;
    std::vector<GroupState> stack_;
    bool atGroupStart_ = false;
    bool starred_ = false;
    int fallbackLeft_ = 0;
    QByteArray pending_;
    QStringDecoder decoder_;
    QString body_;
    std::vector<Note> notes_;
    QString textBoxes_;  // text boxes waiting for the end of the paragraph that anchors them
    bool shapeTextRead_ = false;
    qsizetype pendingReference_ = -1;
    int pictures_ = 0;
    bool tables_ = false;
};

}  // namespace

DocumentContent RtfReader::read(const QByteArray& source) {
    RtfScanner scanner(source);
    scanner.run();
    return scanner.content();
}

QString RtfReader::toText(const QByteArray& source) {
    RtfScanner scanner(source);
    scanner.run();
    return scanner.text();
}
