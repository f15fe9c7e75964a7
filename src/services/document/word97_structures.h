#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// The parts of the Word 97–2003 binary format ([MS-DOC]) that the text of a document needs:
// the file information block at the start of the WordDocument stream, the piece table that
// says where each run of characters is stored, the style sheet, and the paragraph properties
// in the formatted disk pages. Every read is bounds-checked: a value outside its stream reads
// as missing, never as memory beyond it.

// Little-endian numbers from a stream; none past its end.
class LittleEndian {
public:
    explicit LittleEndian(QByteArrayView bytes) : bytes_(bytes) {}

    std::optional<quint8> u8(qint64 at) const;
    std::optional<quint16> u16(qint64 at) const;
    std::optional<quint32> u32(qint64 at) const;
    qint64 size() const { return bytes_.size(); }
    QByteArrayView slice(qint64 at, qint64 length) const;  // empty when out of range

private:
    QByteArrayView bytes_;
};

// Where a structure lies in the table stream: an offset and a byte count.
struct FcLcb {
    quint32 fc = 0;
    quint32 lcb = 0;
};

// The file information block (FIB).
struct Word97Fib {
    static constexpr quint16 wordIdentifier = 0xA5EC;
    static constexpr quint16 word97Version = 0x00C1;  // nFib of Word 97 and every later version

    quint16 wIdent = 0;
    quint16 nFib = 0;
    bool encrypted = false;        // fEncrypted
    bool usesOneTable = false;     // fWhichTblStm: "1Table", else "0Table"
    quint32 ccpText = 0;           // characters of the main document
    FcLcb styleSheet;              // fcStshf / lcbStshf
    FcLcb paragraphPropertyPages;  // fcPlcfBtePapx / lcbPlcfBtePapx
    FcLcb clx;                     // fcClx / lcbClx
    FcLcb characterPropertyPages;  // fcPlcfBteChpx / lcbPlcfBteChpx; empty when missing

    // The other stories follow the main text in character positions, in this order:
    // footnotes, headers, comments, endnotes. Zero and empty when the file has none.
    quint32 ccpFtn = 0;
    quint32 ccpHdd = 0;
    quint32 ccpAtn = 0;
    quint32 ccpEdn = 0;
    quint32 ccpTxbx = 0;       // text boxes of the main text, after the endnotes
    FcLcb footnoteReferences;  // fcPlcffndRef / lcbPlcffndRef
    FcLcb footnoteTexts;       // fcPlcffndTxt / lcbPlcffndTxt
    FcLcb endnoteReferences;   // fcPlcfendRef / lcbPlcfendRef
    FcLcb endnoteTexts;        // fcPlcfendTxt / lcbPlcfendTxt
    FcLcb shapeAnchors;        // fcPlcSpaMom / lcbPlcSpaMom
    FcLcb textBoxTexts;        // fcPlcftxbxTxt / lcbPlcftxbxTxt

    // None when the stream is too short to hold the fields read here.
    static std::optional<Word97Fib> parse(QByteArrayView wordDocument);
};

// One run of characters stored in one place: CPs [cpStart, cpEnd) at byte `fc` of the
// WordDocument stream, as Windows-1252 bytes when `compressed`, else as UTF-16LE.
struct Piece {
    quint32 cpStart = 0;
    quint32 cpEnd = 0;
    quint32 fc = 0;  // the byte offset of cpStart
    bool compressed = false;
};

class PieceTable {
public:
    // None when the CLX holds no piece table.
    static std::optional<PieceTable> parse(QByteArrayView tableStream, FcLcb clx);

    const std::vector<Piece>& pieces() const { return pieces_; }

    // The characters of CPs [from, to), pieces that lie outside the stream left out.
    // `missing` is set when a piece had to be left out.
    QString text(QByteArrayView wordDocument, quint32 from, quint32 to, bool* missing) const;

    // The byte offset where character `cp` is stored, and its size in bytes.
    std::optional<std::pair<quint32, int>> storageOf(quint32 cp) const;

private:
    std::vector<Piece> pieces_;
};

// The footnotes or the endnotes of a document: where each is referenced in the main text
// (PlcffndRef / PlcfendRef) and where its text lies in its story (PlcffndTxt / PlcfendTxt).
class NoteTable {
public:
    struct Note {
        quint32 referenceCp = 0;   // the reference mark's position in the main text
        bool autoNumbered = true;  // false for a note with a mark of its own ("*")
        quint32 textStart = 0;     // the note's text: CPs [textStart, textEnd) of its story
        quint32 textEnd = 0;
    };

    // Notes are read in order until one lies outside the story (`storyLength` characters) or
    // overlaps the one before, so the notes' text never adds up to more than the story.
    static NoteTable parse(QByteArrayView tableStream, FcLcb references, FcLcb texts,
                           quint32 storyLength);

    const std::vector<Note>& notes() const { return notes_; }

private:
    std::vector<Note> notes_;
};

// The text boxes of the main text: the shapes anchored in it (PlcSpaMom, each naming its
// shape) and the text of each box in the text box story (PlcftxbxTxt, each naming the shape
// it belongs to), matched by shape.
class TextBoxTable {
public:
    struct Box {
        quint32 anchorCp = 0;   // where the main text anchors the box's shape
        quint32 textStart = 0;  // the box's text: CPs [textStart, textEnd) of the story
        quint32 textEnd = 0;
    };

    // Boxes whose text lies outside the story (`storyLength` characters) are left out.
    static TextBoxTable parse(QByteArrayView tableStream, FcLcb shapeAnchors, FcLcb texts,
                              quint32 storyLength);

    const std::vector<Box>& boxes() const { return boxes_; }

private:
    std::vector<Box> boxes_;
};

// Which style (istd) is built in as what (sti), from the STSH in the table stream.
class StyleSheet {
public:
    static StyleSheet parse(QByteArrayView tableStream, FcLcb stshf);

    // 1 to 9 for the built-in headings, 0 for the built-in title, none otherwise.
    std::optional<int> headingLevel(quint16 istd) const;

private:
    QHash<quint16, quint16> builtInStyleOf_;  // istd → sti
};

// The properties of the paragraph whose mark is stored at a given byte offset, from the
// PAPX formatted disk pages (FKPs) listed by the PlcBtePapx.
class ParagraphPropertyPages {
public:
    struct Paragraph {
        quint16 istd = 0;  // the paragraph's style
        bool listItem = false;
    };

    static ParagraphPropertyPages parse(QByteArrayView wordDocument, QByteArrayView tableStream,
                                        FcLcb plcfBtePapx);

    Paragraph at(quint32 fc) const;

private:
    struct Run {
        quint32 fcStart = 0;
        quint32 fcEnd = 0;
        Paragraph paragraph;
    };
    std::vector<Run> runs_;  // sorted by fcStart
};

// The stored text that Word does not show: deleted by a tracked change, or hidden. Read from
// the CHPX formatted disk pages listed by the PlcBteChpx; other character properties are not
// read, nor those that come from character styles.
class CharacterPropertyPages {
public:
    struct Range {
        quint32 fcStart = 0;
        quint32 fcEnd = 0;
    };

    static CharacterPropertyPages parse(QByteArrayView wordDocument, QByteArrayView tableStream,
                                        FcLcb plcfBteChpx);

    // Byte ranges of the WordDocument stream, sorted and not overlapping.
    const std::vector<Range>& notShown() const { return notShown_; }

private:
    std::vector<Range> notShown_;
};
