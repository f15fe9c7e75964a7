#pragma once

// Word 97–2003 documents built by the tests from the published layout of the format: a
// compound file (written with libgsf) holding a WordDocument stream with the file information
// block, the text pieces and the paragraph and character property pages, and a 1Table stream
// with the style sheet, the piece table and the page tables.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace LegacyDocFixture {

// One piece of the main text, stored as 8-bit Windows-1252 text or as UTF-16LE. Paragraphs
// end with "\r"; fields are "\x13 instruction \x14 result \x15".
struct Piece {
    QString text;
    bool eightBit = false;
    bool deleted = false;  // taken out by a tracked change
    bool hidden = false;
};

// The properties of one paragraph, in the order of the paragraph marks.
struct Paragraph {
    quint16 style = 0;  // istd: 0 Normal, 1 heading 1, 2 heading 2, 3 Title
    bool listItem = false;
};

// A footnote or endnote. `referenceCp` is where the main text shows its mark: a "\x02" there
// for a numbered note, the author's own mark otherwise. Its text follows the main text in the
// notes' story, starting with "\x02" when numbered and ending with "\r".
struct Note {
    quint32 referenceCp = 0;
    QString text;
    bool numbered = true;
};

struct Document {
    QList<Piece> pieces;
    QList<Paragraph> paragraphs;  // paragraphs without an entry have the defaults
    QList<Note> footnotes;
    QList<Note> endnotes;
    quint16 nFib = 0x00C1;  // 0x00C1 for Word 97 and later, 0x0065 for Word 6
    bool encrypted = false;
};

QByteArray write(const Document& document);

// A compound file of the named top-level streams.
QByteArray compoundFile(const QList<QPair<QString, QByteArray>>& streams);

}  // namespace LegacyDocFixture
