#include "services/document/legacy_doc_reader.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "services/document/compound_file.h"
#include "services/document/note_numbering.h"
#include "services/document/word97_structures.h"
#include "utils/conversion_exception.h"

namespace {

[[noreturn]] void failNotWord() {
    throw ConversionException(
        QStringLiteral("This file is not a Word document."),
        QStringLiteral("It may be damaged, or a different kind of file with a .doc name."));
}

[[noreturn]] void failDamaged(const QString& cause) {
    throw ConversionException(
        QStringLiteral("This Word document is damaged and its text cannot be read."),
        QStringLiteral("The file may be damaged. Open it in a word processor and save it again."),
        cause);
}

[[noreturn]] void failProtected() {
    throw ConversionException(QStringLiteral("This Word document is protected by a password."),
                              QStringLiteral("Remove the password in Word and try again."));
}

// Characters with a meaning of their own in the text of a Word document.
namespace Mark {
constexpr char16_t picture = 0x01;        // an inline picture or embedded object
constexpr char16_t noteReference = 0x02;  // an automatically numbered note's mark
constexpr char16_t cellEnd = 0x07;        // the end of a table cell or row
constexpr char16_t drawnObject = 0x08;    // a floating shape
constexpr char16_t tab = 0x09;
constexpr char16_t lineBreak = 0x0B;
constexpr char16_t pageBreak = 0x0C;
constexpr char16_t paragraphEnd = 0x0D;
constexpr char16_t columnBreak = 0x0E;
constexpr char16_t fieldBegin = 0x13;
constexpr char16_t fieldSeparator = 0x14;
constexpr char16_t fieldEnd = 0x15;
constexpr char16_t nonBreakingHyphen = 0x1E;
}  // namespace Mark

// What the main text shows for its anchors, by the anchor's CP: the mark of a numbered note,
// in brackets, and the paragraphs of a text box, after the paragraph that anchors it.
struct Anchored {
    QHash<quint32, QString> noteMarks;
    QHash<quint32, DocumentContent> textBoxes;
};

// Walks one story's text once, building paragraphs. A field is "begin, instruction,
// separator, result, end"; fields nest, and text shows only where every open field is in its
// result.
class StoryWalker {
public:
    StoryWalker(const PieceTable& pieces, const ParagraphPropertyPages& paragraphs,
                const StyleSheet& styles, const Anchored& anchored)
        : pieces_(pieces), paragraphs_(paragraphs), styles_(styles), anchored_(anchored) {}

    // The story's next characters, from CP `firstCp` on.
    void walk(QStringView text, quint32 firstCp) {
        for (qsizetype i = 0; i < text.size();) {
            // Every mark is a control character: the text between them is taken in one piece.
            qsizetype end = i;
            while (end < text.size() && text[end].unicode() >= 0x20) {
                ++end;
            }
            if (end > i) {
                if (visible()) {
                    paragraph_.append(text.sliced(i, end - i));
                }
                i = end;
                continue;
            }
            visit(text[i].unicode(), firstCp + quint32(i));
            ++i;
        }
    }

    // Ends the last paragraph; the walker is spent.
    DocumentContent finish() {
        endParagraph(std::nullopt);
        return std::move(content_);
    }

private:
    void visit(char16_t c, quint32 cp) {
        switch (c) {
            case Mark::fieldBegin:
                fieldShowsResult_.push_back(false);
                ++fieldsInInstruction_;
                return;
            case Mark::fieldSeparator:
                if (!fieldShowsResult_.empty() && !fieldShowsResult_.back()) {
                    fieldShowsResult_.back() = true;
                    --fieldsInInstruction_;
                }
                return;
            case Mark::fieldEnd:
                if (!fieldShowsResult_.empty()) {
                    if (!fieldShowsResult_.back()) {
                        --fieldsInInstruction_;
                    }
                    fieldShowsResult_.pop_back();
                }
                return;
            case Mark::paragraphEnd:
                endParagraph(cp);
                return;
            case Mark::cellEnd:
                content_.tablesFlattened = true;
                endParagraph(std::nullopt);
                return;
            case Mark::pageBreak:
            case Mark::columnBreak:
                endParagraph(std::nullopt);
                return;
            default:
                break;
        }
        if (!visible()) {
            return;
        }
        if (c == Mark::drawnObject && anchored_.textBoxes.contains(cp)) {
            boxesAfterParagraph_.push_back(&*anchored_.textBoxes.constFind(cp));
        } else if (c == Mark::picture || c == Mark::drawnObject) {
            ++content_.picturesLeftOut;
        } else if (c == Mark::noteReference) {
            if (const auto mark = anchored_.noteMarks.constFind(cp);
                mark != anchored_.noteMarks.cend()) {
                paragraph_ += QLatin1Char('[') + *mark + QLatin1Char(']');
            }
        } else if (c == Mark::tab) {
            paragraph_ += QLatin1Char('\t');
        } else if (c == Mark::lineBreak) {
            paragraph_ += QLatin1Char('\n');
        } else if (c == Mark::nonBreakingHyphen) {
            paragraph_ += QLatin1Char('-');
        } else if (c >= 0x20) {
            paragraph_ += QChar(c);
        }
        // Other control characters (optional hyphens, note and comment references,
        // separators) draw nothing.
    }

    // Counted rather than searched: a damaged file may open fields by the thousand.
    bool visible() const { return fieldsInInstruction_ == 0; }

    // `mark` is the paragraph mark's position, whose properties carry the paragraph's style;
    // none for cell ends and breaks, which make plain paragraphs.
    void endParagraph(std::optional<quint32> mark) {
        const bool blank = std::all_of(paragraph_.cbegin(), paragraph_.cend(),
                                       [](QChar c) { return c.isSpace(); });
        if (blank) {
            paragraph_.resize(0);
            appendTextBoxes();
            return;
        }
        // The block gets a copy of its exact size; the buffer keeps its room for the next
        // paragraph instead of growing again from nothing.
        DocumentBlock block =
            DocumentBlock::paragraph(QString(paragraph_.constData(), paragraph_.size()));
        if (mark) {
            if (const auto stored = pieces_.storageOf(*mark)) {
                const ParagraphPropertyPages::Paragraph properties = paragraphs_.at(stored->first);
                block.headingLevel = styles_.headingLevel(properties.istd);
                // Numbered headings ("1.2 Costs") are in a list too; they stay headings.
                block.isListItem = properties.listItem && !block.headingLevel;
            }
        }
        content_.blocks.append(std::move(block));
        paragraph_.resize(0);
        appendTextBoxes();
    }

    void appendTextBoxes() {
        for (const DocumentContent* box : boxesAfterParagraph_) {
            content_.blocks.append(box->blocks);
            content_.picturesLeftOut += box->picturesLeftOut;
            content_.tablesFlattened = content_.tablesFlattened || box->tablesFlattened;
        }
        boxesAfterParagraph_.clear();
    }

    const PieceTable& pieces_;
    const ParagraphPropertyPages& paragraphs_;
    const StyleSheet& styles_;
    const Anchored& anchored_;
    std::vector<const DocumentContent*> boxesAfterParagraph_;
    std::vector<bool> fieldShowsResult_;  // per open field: past its separator
    qsizetype fieldsInInstruction_ = 0;
    QString paragraph_;
    DocumentContent content_;
};

// Characters Word does not show (tracked deletions, hidden text) become nothing before the
// text is walked: a deleted paragraph mark joins its paragraph to the next, as in Word.
// `text` holds the characters from CP `firstCp` on.
void leaveOutNotShown(QString& text, quint32 firstCp, const PieceTable& pieces,
                      const CharacterPropertyPages& characters) {
    using Range = CharacterPropertyPages::Range;
    const std::vector<Range>& ranges = characters.notShown();
    if (ranges.empty() || text.isEmpty()) {
        return;
    }
    char16_t* characterAt = reinterpret_cast<char16_t*>(text.data());
    const quint64 textEnd = quint64(firstCp) + quint64(text.size());
    for (const Piece& piece : pieces.pieces()) {
        if (piece.cpEnd <= firstCp || piece.cpStart >= textEnd) {
            continue;
        }
        const quint64 width = piece.compressed ? 1 : 2;
        const quint64 pieceEnd = piece.fc + quint64(piece.cpEnd - piece.cpStart) * width;
        // The ranges are ordered and apart, so their ends are ordered too.
        auto range = std::upper_bound(
            ranges.begin(), ranges.end(), piece.fc,
            [](quint32 fc, const Range& candidate) { return fc < candidate.fcEnd; });
        for (; range != ranges.end() && range->fcStart < pieceEnd; ++range) {
            const quint64 from = std::max<quint64>(range->fcStart, piece.fc) - piece.fc;
            const quint64 to = std::min<quint64>(range->fcEnd, pieceEnd) - piece.fc;
            const quint64 first = std::max<quint64>(piece.cpStart + from / width, firstCp);
            const quint64 last =
                std::min<quint64>(piece.cpStart + (to + width - 1) / width, textEnd);
            for (quint64 cp = first; cp < last; ++cp) {
                characterAt[cp - firstCp] = u'\0';
            }
        }
    }
}

// Reads a run of a document's stories (its main text, a note, a text box) into blocks, with
// what Word does not show left out.
class StoryReader {
public:
    StoryReader(QByteArrayView wordDocument, const PieceTable& pieces,
                const ParagraphPropertyPages& paragraphs, const CharacterPropertyPages& characters,
                const StyleSheet& styles)
        : wordDocument_(wordDocument),
          pieces_(pieces),
          paragraphs_(paragraphs),
          characters_(characters),
          styles_(styles) {}

    // CPs [first, end); the caller has bounded them by what the file holds. `noneStored`, when
    // given, tells whether the pieces held none of that text, its every character missing from
    // the file or zero.
    DocumentContent read(quint32 first, quint32 end, const Anchored& anchored = {},
                         bool* noneStored = nullptr) const {
        StoryWalker walker(pieces_, paragraphs_, styles_, anchored);
        bool anyMissing = false;
        bool onlyZeros = true;
        // A window at a time: a long document's text is never held whole, only its paragraphs,
        // and each window reuses the memory of the one before.
        for (quint32 from = first; from < end;) {
            const quint32 to = from + std::min(end - from, windowCharacters);
            bool missing = false;
            QString text = pieces_.text(wordDocument_, from, to, &missing);
            anyMissing = anyMissing || missing;
            onlyZeros = onlyZeros && text.count(QChar(0)) == text.size();
            leaveOutNotShown(text, from, pieces_, characters_);
            walker.walk(text, from);
            from = to;
        }
        if (noneStored != nullptr) {
            *noneStored = anyMissing && onlyZeros;
        }
        return walker.finish();
    }

private:
    // Small enough for the allocator to hand the same memory to every window.
    static constexpr quint32 windowCharacters = 32 * 1024;

    QByteArrayView wordDocument_;
    const PieceTable& pieces_;
    const ParagraphPropertyPages& paragraphs_;
    const CharacterPropertyPages& characters_;
    const StyleSheet& styles_;
};

// The footnotes or endnotes of a document, numbered as Word numbers them by default:
// footnotes 1, 2, 3 and endnotes i, ii, iii. (A document's own choice of numbering, kept in
// its document properties, is not read.)
struct NoteStory {
    NoteTable table;
    quint32 start = 0;  // the story's first CP
    NoteNumbering::Style style = NoteNumbering::Style::decimal;
    QStringList marks;  // per note; empty for a note with a mark of its own

    void number(QHash<quint32, QString>& referenceMarks) {
        int next = 1;
        for (const NoteTable::Note& note : table.notes()) {
            marks.append(note.autoNumbered ? NoteNumbering::mark(next++, style) : QString());
            if (note.autoNumbered) {
                referenceMarks.insert(note.referenceCp, marks.back());
            }
        }
    }
};

// Moves the notes behind the main text, as the Word 2007 reader does: one separator, then
// each note's paragraphs, the first introduced by its mark ("1. Test footnote text"). A note
// with a mark of its own begins with that mark already.
void appendNotes(std::span<const NoteStory> stories, const StoryReader& reader,
                 DocumentContent& content) {
    QList<DocumentBlock> notes;
    for (const NoteStory& story : stories) {
        for (size_t i = 0; i < story.table.notes().size(); ++i) {
            const NoteTable::Note& note = story.table.notes()[i];
            DocumentContent read =
                reader.read(story.start + note.textStart, story.start + note.textEnd);
            content.picturesLeftOut += read.picturesLeftOut;
            content.tablesFlattened = content.tablesFlattened || read.tablesFlattened;
            if (read.blocks.isEmpty()) {
                read.blocks.append(DocumentBlock::paragraph(QString()));
            }
            const QString& mark = story.marks[qsizetype(i)];
            read.blocks.first().text =
                (mark.isEmpty() ? QString() : NoteNumbering::notePrefix(mark)) +
                read.blocks.first().text.trimmed();
            for (DocumentBlock& block : read.blocks) {
                block.headingLevel.reset();  // the notes section holds no headings
            }
            notes.append(read.blocks);
        }
    }
    if (!notes.isEmpty()) {
        content.blocks.append(DocumentBlock::paragraph(NoteNumbering::separator()));
        content.blocks.append(notes);
    }
}

// The text boxes anchored in the main text, read from their story, by anchor.
QHash<quint32, DocumentContent> readTextBoxes(const TextBoxTable& table, quint32 storyStart,
                                              const StoryReader& reader) {
    QHash<quint32, DocumentContent> boxes;
    for (const TextBoxTable::Box& box : table.boxes()) {
        const DocumentContent read =
            reader.read(storyStart + box.textStart, storyStart + box.textEnd);
        DocumentContent& slot = boxes[box.anchorCp];
        slot.blocks.append(read.blocks);
        slot.picturesLeftOut += read.picturesLeftOut;
        slot.tablesFlattened = slot.tablesFlattened || read.tablesFlattened;
    }
    return boxes;
}

}  // namespace

DocumentContent LegacyDocReader::read(const QByteArray& bytes) {
    const std::unique_ptr<CompoundFile> file = CompoundFile::open(bytes);
    if (!file) {
        failNotWord();
    }
    // Office 2007 and later keep a password-protected document as an encrypted package in a
    // compound file, whatever its extension.
    if (file->hasStream("EncryptedPackage")) {
        failProtected();
    }
    const std::optional<QByteArray> wordDocument = file->stream("WordDocument");
    if (!wordDocument) {
        failNotWord();
    }
    const std::optional<Word97Fib> fib = Word97Fib::parse(*wordDocument);
    if (!fib || fib->wIdent != Word97Fib::wordIdentifier) {
        failNotWord();
    }
    if (fib->nFib < Word97Fib::word97Version) {
        throw ConversionException(
            QStringLiteral("This document was saved by Word 6 or Word 95, which cannot be "
                           "read here."),
            QStringLiteral("Open it in a word processor and save it as a .docx document."));
    }
    if (fib->encrypted) {
        failProtected();
    }
    const std::optional<QByteArray> table = file->stream(fib->usesOneTable ? "1Table" : "0Table");
    if (!table) {
        failDamaged(QStringLiteral("no table stream"));
    }
    const std::optional<PieceTable> pieces = PieceTable::parse(*table, fib->clx);
    if (!pieces) {
        failDamaged(QStringLiteral("no piece table"));
    }
    // Every character takes at least a byte of the stream, whatever the counts claim.
    const quint32 end = std::min<quint64>(
        {fib->ccpText, pieces->pieces().empty() ? 0u : pieces->pieces().back().cpEnd,
         quint64(wordDocument->size())});
    const ParagraphPropertyPages paragraphs =
        ParagraphPropertyPages::parse(*wordDocument, *table, fib->paragraphPropertyPages);
    const CharacterPropertyPages characters =
        CharacterPropertyPages::parse(*wordDocument, *table, fib->characterPropertyPages);
    const StyleSheet styles = StyleSheet::parse(*table, fib->styleSheet);
    const StoryReader reader(*wordDocument, *pieces, paragraphs, characters, styles);

    // The other stories follow the main text: footnotes, headers, comments, endnotes, text
    // boxes. Like the main text, a story cannot hold more characters than the stream has
    // bytes, nor reach past the last piece; counts that claim more come from a damaged file.
    const quint64 storedEnd = pieces->pieces().empty() ? 0u : pieces->pieces().back().cpEnd;
    const auto storyStart = [&](quint64 start) { return quint32(std::min(start, storedEnd)); };
    const auto storyLength = [&](quint64 start, quint32 claimed) {
        const quint64 stored = storedEnd > start ? storedEnd - start : 0;
        return quint32(std::min<quint64>({claimed, stored, quint64(wordDocument->size())}));
    };
    const quint64 endnotesStart = quint64(fib->ccpText) + fib->ccpFtn + fib->ccpHdd + fib->ccpAtn;
    const quint64 textBoxesStart = endnotesStart + fib->ccpEdn;
    std::array<NoteStory, 2> notes = {
        NoteStory{.table = NoteTable::parse(*table, fib->footnoteReferences, fib->footnoteTexts,
                                            storyLength(fib->ccpText, fib->ccpFtn)),
                  .start = storyStart(fib->ccpText),
                  .style = NoteNumbering::Style::decimal},
        NoteStory{.table = NoteTable::parse(*table, fib->endnoteReferences, fib->endnoteTexts,
                                            storyLength(endnotesStart, fib->ccpEdn)),
                  .start = storyStart(endnotesStart),
                  .style = NoteNumbering::Style::lowerRoman}};
    Anchored anchored;
    for (NoteStory& story : notes) {
        story.number(anchored.noteMarks);
    }
    anchored.textBoxes =
        readTextBoxes(TextBoxTable::parse(*table, fib->shapeAnchors, fib->textBoxTexts,
                                          storyLength(textBoxesStart, fib->ccpTxbx)),
                      storyStart(textBoxesStart), reader);

    bool noneStored = false;
    DocumentContent content = reader.read(0, end, anchored, &noneStored);
    if (noneStored) {
        failDamaged(QStringLiteral("the text lies outside the file"));
    }
    appendNotes(notes, reader, content);
    return content;
}
