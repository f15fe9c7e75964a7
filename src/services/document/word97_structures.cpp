#include "services/document/word97_structures.h"

#include <algorithm>

#include "utils/win_ansi.h"

std::optional<quint8> LittleEndian::u8(qint64 at) const {
    if (at < 0 || at >= bytes_.size()) {
        return std::nullopt;
    }
    return quint8(bytes_[at]);
}

std::optional<quint16> LittleEndian::u16(qint64 at) const {
    if (at < 0 || at + 2 > bytes_.size()) {
        return std::nullopt;
    }
    return quint16(quint8(bytes_[at]) | quint8(bytes_[at + 1]) << 8);
}

std::optional<quint32> LittleEndian::u32(qint64 at) const {
    if (at < 0 || at + 4 > bytes_.size()) {
        return std::nullopt;
    }
    return quint32(quint8(bytes_[at])) | quint32(quint8(bytes_[at + 1])) << 8 |
           quint32(quint8(bytes_[at + 2])) << 16 | quint32(quint8(bytes_[at + 3])) << 24;
}

QByteArrayView LittleEndian::slice(qint64 at, qint64 length) const {
    if (at < 0 || length < 0 || at > bytes_.size() || length > bytes_.size() - at) {
        return {};
    }
    return bytes_.sliced(at, length);
}

// ---- FIB ----

std::optional<Word97Fib> Word97Fib::parse(QByteArrayView wordDocument) {
    const LittleEndian in(wordDocument);
    const auto ident = in.u16(0x00);
    const auto version = in.u16(0x02);
    const auto flags = in.u16(0x0A);
    if (!ident || !version || !flags) {
        return std::nullopt;
    }
    Word97Fib fib;
    fib.wIdent = *ident;
    fib.nFib = *version;
    fib.encrypted = (*flags & 0x0100) != 0;
    fib.usesOneTable = (*flags & 0x0200) != 0;
    if (fib.nFib < word97Version) {
        return fib;  // older layouts differ from here on; the caller refuses them
    }
    // After the fixed 32-byte base, three arrays each say their own length: the 16-bit
    // values (csw), the 32-bit values (cslw), then the offset/size pairs (cbRgFcLcb).
    qint64 at = 0x20;
    const auto csw = in.u16(at);
    if (!csw) {
        return std::nullopt;
    }
    at += 2 + 2 * qint64(*csw);
    const auto cslw = in.u16(at);
    if (!cslw) {
        return std::nullopt;
    }
    const qint64 longs = at + 2;
    at = longs + 4 * qint64(*cslw);
    const auto pairCount = in.u16(at);
    if (!pairCount || *cslw < 4) {
        return std::nullopt;
    }
    const qint64 pairs = at + 2;
    const auto pair = [&](int index) -> std::optional<FcLcb> {
        if (index >= *pairCount) {
            return std::nullopt;
        }
        const auto fc = in.u32(pairs + 8 * qint64(index));
        const auto lcb = in.u32(pairs + 8 * qint64(index) + 4);
        if (!fc || !lcb) {
            return std::nullopt;
        }
        return FcLcb{*fc, *lcb};
    };
    const auto ccpText = in.u32(longs + 3 * 4);
    const auto styleSheet = pair(1);
    const auto papx = pair(13);
    const auto clx = pair(33);
    if (!ccpText || !styleSheet || !papx || !clx) {
        return std::nullopt;
    }
    fib.ccpText = *ccpText;
    fib.styleSheet = *styleSheet;
    fib.paragraphPropertyPages = *papx;
    fib.clx = *clx;
    // Files without notes may end the counts early; what is missing reads as none.
    const auto count = [&](int index) {
        return index < *cslw ? in.u32(longs + 4 * qint64(index)).value_or(0) : 0;
    };
    fib.characterPropertyPages = pair(12).value_or(FcLcb{});
    fib.ccpFtn = count(4);
    fib.ccpHdd = count(5);
    fib.ccpAtn = count(7);
    fib.ccpEdn = count(8);
    fib.ccpTxbx = count(9);
    fib.shapeAnchors = pair(40).value_or(FcLcb{});
    fib.textBoxTexts = pair(56).value_or(FcLcb{});
    fib.footnoteReferences = pair(2).value_or(FcLcb{});
    fib.footnoteTexts = pair(3).value_or(FcLcb{});
    fib.endnoteReferences = pair(46).value_or(FcLcb{});
    fib.endnoteTexts = pair(47).value_or(FcLcb{});
    return fib;
}

// ---- notes ----

NoteTable NoteTable::parse(QByteArrayView tableStream, FcLcb references, FcLcb texts,
                           quint32 storyLength) {
    NoteTable table;
    const LittleEndian in(tableStream);
    // References: n + 1 CPs, then one 2-byte FRD per note, whose nAuto is zero for a note
    // with a mark of its own. Texts: at least n + 1 CPs, note i lying between the i-th and
    // the next.
    if (references.lcb < 4 + 6 || texts.lcb < 8) {
        return table;
    }
    const qint64 referenceCount = (qint64(references.lcb) - 4) / 6;
    // A damaged count can claim billions; the stream itself bounds what can be read.
    const qint64 count = std::min<qint64>(
        {referenceCount, qint64(texts.lcb) / 4 - 1, qint64(tableStream.size()) / 6});
    quint32 previousEnd = 0;
    for (qint64 i = 0; i < count; ++i) {
        const auto referenceCp = in.u32(qint64(references.fc) + 4 * i);
        const auto frd = in.u16(qint64(references.fc) + 4 * (referenceCount + 1) + 2 * i);
        const auto start = in.u32(qint64(texts.fc) + 4 * i);
        const auto end = in.u32(qint64(texts.fc) + 4 * (i + 1));
        if (!referenceCp || !frd || !start || !end) {
            break;
        }
        // Notes follow each other through the story; text claimed twice or out of order
        // belongs to a damaged table, whose remaining notes are left out.
        if (*start < previousEnd || *end > storyLength) {
            break;
        }
        if (*start >= *end) {
            continue;
        }
        previousEnd = *end;
        table.notes_.push_back({.referenceCp = *referenceCp,
                                .autoNumbered = qint16(*frd) > 0,
                                .textStart = *start,
                                .textEnd = *end});
    }
    return table;
}

// ---- text boxes ----

TextBoxTable TextBoxTable::parse(QByteArrayView tableStream, FcLcb shapeAnchors, FcLcb texts,
                                 quint32 storyLength) {
    TextBoxTable table;
    const LittleEndian in(tableStream);
    // Shape anchors: n + 1 CPs, then a 26-byte FSPA per shape that starts with the shape's id.
    // Box texts: n + 1 CPs, then a 22-byte FTXBXS per box (the last one a placeholder) whose
    // bytes 14 to 17 name the shape; a reusable entry (bytes 8 and 9) holds no text of its own.
    constexpr qint64 fspaSize = 26;
    constexpr qint64 ftxbxsSize = 22;
    const qint64 shapes = std::min<qint64>((qint64(shapeAnchors.lcb) - 4) / (4 + fspaSize),
                                           qint64(tableStream.size()) / (4 + fspaSize));
    const qint64 boxes = std::min<qint64>((qint64(texts.lcb) - 4) / (4 + ftxbxsSize),
                                          qint64(tableStream.size()) / (4 + ftxbxsSize));
    if (shapes <= 0 || boxes <= 0) {
        return table;
    }
    QHash<quint32, quint32> anchorOfShape;
    for (qint64 i = 0; i < shapes; ++i) {
        const auto cp = in.u32(qint64(shapeAnchors.fc) + 4 * i);
        const auto shape = in.u32(qint64(shapeAnchors.fc) + 4 * (shapes + 1) + fspaSize * i);
        if (!cp || !shape) {
            break;
        }
        anchorOfShape.insert(*shape, *cp);
    }
    quint32 previousEnd = 0;
    for (qint64 i = 0; i < boxes; ++i) {
        const qint64 entry = qint64(texts.fc) + 4 * (boxes + 1) + ftxbxsSize * i;
        const auto start = in.u32(qint64(texts.fc) + 4 * i);
        const auto end = in.u32(qint64(texts.fc) + 4 * (i + 1));
        const auto reusable = in.u16(entry + 8);
        const auto shape = in.u32(entry + 14);
        if (!start || !end || !reusable || !shape) {
            break;
        }
        // As with notes, text claimed twice or past the story means a damaged table.
        if (*start < previousEnd || *end > storyLength) {
            break;
        }
        previousEnd = *end;
        const auto anchor = anchorOfShape.constFind(*shape);
        if (*reusable != 0 || *start >= *end || anchor == anchorOfShape.cend()) {
            continue;
        }
        table.boxes_.push_back({.anchorCp = *anchor, .textStart = *start, .textEnd = *end});
    }
    return table;
}

// ---- piece table ----

std::optional<PieceTable> PieceTable::parse(QByteArrayView tableStream, FcLcb clx) {
    const LittleEndian in(tableStream);
    const qint64 end = std::min<qint64>(qint64(clx.fc) + clx.lcb, in.size());
    qint64 at = clx.fc;
    // The CLX starts with any number of property modifiers (type 1), then the piece table
    // (type 2).
    while (at < end) {
        const auto type = in.u8(at);
        if (type == 1) {
            const auto size = in.u16(at + 1);
            if (!size || qint16(*size) < 0) {
                return std::nullopt;
            }
            at += 3 + *size;
            continue;
        }
        if (type != 2) {
            return std::nullopt;
        }
        const auto length = in.u32(at + 1);
        if (!length || *length < 4 || qint64(*length) > end - at - 5) {
            return std::nullopt;
        }
        const qint64 plc = at + 5;
        const qint64 count = (qint64(*length) - 4) / 12;  // n + 1 CPs, n 8-byte descriptors
        PieceTable table;
        table.pieces_.reserve(size_t(count));
        for (qint64 i = 0; i < count; ++i) {
            const auto cpStart = in.u32(plc + 4 * i);
            const auto cpEnd = in.u32(plc + 4 * (i + 1));
            const auto stored = in.u32(plc + 4 * (count + 1) + 8 * i + 2);
            if (!cpStart || !cpEnd || !stored) {
                return std::nullopt;
            }
            if (*cpEnd <= *cpStart) {
                continue;
            }
            Piece piece;
            piece.cpStart = *cpStart;
            piece.cpEnd = *cpEnd;
            // Bit 30 (fCompressed) marks 8-bit text, stored at half the offset given.
            piece.compressed = (*stored & 0x40000000u) != 0;
            const quint32 fc = *stored & 0x3FFFFFFFu;
            piece.fc = piece.compressed ? fc / 2 : fc;
            table.pieces_.push_back(piece);
        }
        std::sort(table.pieces_.begin(), table.pieces_.end(),
                  [](const Piece& a, const Piece& b) { return a.cpStart < b.cpStart; });
        return table;
    }
    return std::nullopt;
}

QString PieceTable::text(QByteArrayView wordDocument, quint32 from, quint32 to,
                         bool* missing) const {
    if (to <= from) {
        return {};
    }
    const LittleEndian in(wordDocument);
    // One character per position, written straight into place: a long document's text is
    // megabytes, and growing it piece by piece would copy it over and over.
    QString out(qsizetype(to - from), Qt::Uninitialized);
    char16_t* next = reinterpret_cast<char16_t*>(out.data());
    const auto leaveOut = [&](qint64 count) {
        next = std::fill_n(next, count, u'\0');
        *missing = true;
    };
    quint32 cp = from;
    for (const Piece& piece : pieces_) {
        if (piece.cpEnd <= cp || piece.cpStart >= to) {
            continue;
        }
        if (piece.cpStart > cp) {
            // A gap in the table: keep positions aligned with character positions.
            leaveOut(piece.cpStart - cp);
            cp = piece.cpStart;
        }
        const quint32 last = std::min(piece.cpEnd, to);
        const qint64 count = qint64(last) - cp;
        const int width = piece.compressed ? 1 : 2;
        const QByteArrayView stored =
            in.slice(qint64(piece.fc) + qint64(cp - piece.cpStart) * width, count * width);
        if (stored.size() != count * width) {
            leaveOut(count);
        } else if (piece.compressed) {
            for (const char byte : stored) {
                const auto value = static_cast<unsigned char>(byte);
                *next++ = value < 0x80 ? char16_t(value) : WinAnsi::decode(value);
            }
        } else {
            for (qint64 k = 0; k < count; ++k) {
                *next++ = char16_t(quint8(stored[2 * k]) | quint8(stored[2 * k + 1]) << 8);
            }
        }
        cp = last;
        if (cp >= to) {
            break;
        }
    }
    if (cp < to) {
        leaveOut(to - cp);
    }
    return out;
}

std::optional<std::pair<quint32, int>> PieceTable::storageOf(quint32 cp) const {
    const auto piece =
        std::upper_bound(pieces_.begin(), pieces_.end(), cp,
                         [](quint32 value, const Piece& p) { return value < p.cpStart; });
    if (piece == pieces_.begin()) {
        return std::nullopt;
    }
    const Piece& found = *std::prev(piece);
    if (cp >= found.cpEnd) {
        return std::nullopt;
    }
    const int width = found.compressed ? 1 : 2;
    return std::make_pair(found.fc + (cp - found.cpStart) * quint32(width), width);
}

// ---- style sheet ----

StyleSheet StyleSheet::parse(QByteArrayView tableStream, FcLcb stshf) {
    StyleSheet sheet;
    const qint64 start = std::min<qint64>(stshf.fc, tableStream.size());
    const LittleEndian in(
        tableStream.sliced(start, std::min<qint64>(stshf.lcb, tableStream.size() - start)));
    const auto headerSize = in.u16(0);
    const auto count = in.u16(2);  // cstd, the first field of the header
    if (!headerSize || !count) {
        return sheet;
    }
    qint64 at = 2 + *headerSize;
    for (quint16 istd = 0; istd < *count; ++istd) {
        const auto size = in.u16(at);
        if (!size) {
            break;
        }
        if (*size >= 2) {
            if (const auto base = in.u16(at + 2)) {
                sheet.builtInStyleOf_.insert(istd, *base & 0x0FFF);
            }
        }
        at += 2 + *size;
    }
    return sheet;
}

std::optional<int> StyleSheet::headingLevel(quint16 istd) const {
    const auto sti = builtInStyleOf_.constFind(istd);
    if (sti == builtInStyleOf_.constEnd()) {
        return std::nullopt;
    }
    if (*sti >= 1 && *sti <= 9) {
        return int(*sti);  // "heading 1" to "heading 9"
    }
    if (*sti == 62) {
        return 0;  // "Title"
    }
    return std::nullopt;
}

// ---- paragraph properties ----

namespace {

constexpr quint16 sprmPIstd = 0x4600;
constexpr quint16 sprmPIlfo = 0x460B;
constexpr quint16 sprmTDefTable = 0xD608;
constexpr qint64 pageSize = 512;

// The operand size of a property modifier, from the size code in its top three bits; none
// when the operand runs past the end.
std::optional<qint64> operandSize(const LittleEndian& in, qint64 at, quint16 sprm) {
    switch (sprm >> 13) {
        case 0:
        case 1:
            return 1;
        case 2:
        case 4:
        case 5:
            return 2;
        case 3:
            return 4;
        case 7:
            return 3;
        default:
            if (sprm == sprmTDefTable) {
                const auto size = in.u16(at);
                return size ? std::optional<qint64>(2 + qint64(*size) - 1) : std::nullopt;
            }
            const auto size = in.u8(at);
            return size ? std::optional<qint64>(1 + qint64(*size)) : std::nullopt;
    }
}

void applyModifiers(QByteArrayView grpprl, ParagraphPropertyPages::Paragraph& paragraph) {
    const LittleEndian in(grpprl);
    qint64 at = 0;
    while (at + 2 <= in.size()) {
        const quint16 sprm = *in.u16(at);
        const auto size = operandSize(in, at + 2, sprm);
        if (!size || *size < 0) {
            return;
        }
        if (sprm == sprmPIlfo) {
            paragraph.listItem = in.u16(at + 2).value_or(0) != 0;
        } else if (sprm == sprmPIstd) {
            paragraph.istd = in.u16(at + 2).value_or(paragraph.istd);
        }
        at += 2 + *size;
    }
}

// Calls `readPage` with each formatted disk page (512 bytes of the WordDocument stream) that a
// PlcBte table lists: n + 1 FCs, then n page numbers.
template <typename ReadPage>
void forEachDiskPage(QByteArrayView wordDocument, QByteArrayView tableStream, FcLcb plcfBte,
                     ReadPage readPage) {
    const LittleEndian table(tableStream);
    const LittleEndian document(wordDocument);
    if (plcfBte.lcb < 4) {
        return;
    }
    const qint64 count = (qint64(plcfBte.lcb) - 4) / 8;
    for (qint64 i = 0; i < count; ++i) {
        const auto pn = table.u32(qint64(plcfBte.fc) + 4 * (count + 1) + 4 * i);
        if (!pn) {
            break;
        }
        const LittleEndian page(document.slice(qint64(*pn & 0x3FFFFF) * pageSize, pageSize));
        if (page.size() == pageSize) {
            readPage(page);
        }
    }
}

}  // namespace

ParagraphPropertyPages ParagraphPropertyPages::parse(QByteArrayView wordDocument,
                                                     QByteArrayView tableStream,
                                                     FcLcb plcfBtePapx) {
    ParagraphPropertyPages pages;
    forEachDiskPage(wordDocument, tableStream, plcfBtePapx, [&](const LittleEndian& page) {
        // Run boundaries (crun + 1 FCs) from the start, one 13-byte entry per run after
        // them, and the run count in the last byte.
        const int runs = *page.u8(pageSize - 1);
        if (4 * (runs + 1) + 13 * runs > pageSize - 1) {
            return;
        }
        for (int j = 0; j < runs; ++j) {
            Run run;
            run.fcStart = *page.u32(4 * j);
            run.fcEnd = *page.u32(4 * (j + 1));
            const int offset = 2 * *page.u8(4 * (runs + 1) + 13 * j);
            if (offset != 0) {
                // PapxInFkp: a count of 16-bit words, then the style and the modifiers.
                const quint8 words = page.u8(offset).value_or(0);
                const qint64 start = words == 0 ? offset + 2 : offset + 1;
                const qint64 length = words == 0 ? 2 * qint64(page.u8(offset + 1).value_or(0))
                                                 : 2 * qint64(words) - 1;
                const QByteArrayView properties = page.slice(start, length);
                if (properties.size() >= 2) {
                    run.paragraph.istd = *LittleEndian(properties).u16(0);
                    applyModifiers(properties.sliced(2), run.paragraph);
                }
            }
            if (run.fcEnd > run.fcStart) {
                pages.runs_.push_back(run);
            }
        }
    });
    std::sort(pages.runs_.begin(), pages.runs_.end(),
              [](const Run& a, const Run& b) { return a.fcStart < b.fcStart; });
    return pages;
}

ParagraphPropertyPages::Paragraph ParagraphPropertyPages::at(quint32 fc) const {
    const auto run =
        std::upper_bound(runs_.begin(), runs_.end(), fc,
                         [](quint32 value, const Run& r) { return value < r.fcStart; });
    if (run == runs_.begin()) {
        return {};
    }
    const Run& found = *std::prev(run);
    return fc < found.fcEnd ? found.paragraph : Paragraph{};
}

// ---- character properties ----

namespace {

constexpr quint16 sprmCFRMarkDel = 0x0800;
constexpr quint16 sprmCFVanish = 0x083C;

// Whether the modifiers of one character run hide it. Hidden text is a toggle: 0x81 turns
// on what the style has off, which Word's built-in styles always do.
bool hidesText(QByteArrayView grpprl) {
    const LittleEndian in(grpprl);
    bool hidden = false;
    qint64 at = 0;
    while (at + 2 <= in.size()) {
        const quint16 sprm = *in.u16(at);
        const auto size = operandSize(in, at + 2, sprm);
        if (!size || *size < 0) {
            break;
        }
        const quint8 operand = in.u8(at + 2).value_or(0);
        if (sprm == sprmCFRMarkDel) {
            hidden = hidden || operand != 0;
        } else if (sprm == sprmCFVanish) {
            hidden = hidden || operand == 0x01 || operand == 0x81;
        }
        at += 2 + *size;
    }
    return hidden;
}

}  // namespace

CharacterPropertyPages CharacterPropertyPages::parse(QByteArrayView wordDocument,
                                                     QByteArrayView tableStream,
                                                     FcLcb plcfBteChpx) {
    CharacterPropertyPages pages;
    forEachDiskPage(wordDocument, tableStream, plcfBteChpx, [&](const LittleEndian& page) {
        // Run boundaries (crun + 1 FCs) from the start, one offset byte per run after them,
        // and the run count in the last byte. A run's properties (Chpx) are a byte count and
        // the modifiers, at twice its offset byte.
        const int runs = *page.u8(pageSize - 1);
        if (4 * (runs + 1) + runs > pageSize - 1) {
            return;
        }
        for (int j = 0; j < runs; ++j) {
            const int offset = 2 * *page.u8(4 * (runs + 1) + j);
            if (offset == 0) {
                continue;
            }
            const QByteArrayView chpx = page.slice(offset + 1, qint64(page.u8(offset).value_or(0)));
            const quint32 start = *page.u32(4 * j);
            const quint32 end = *page.u32(4 * (j + 1));
            if (end > start && hidesText(chpx)) {
                pages.notShown_.push_back({start, end});
            }
        }
    });
    std::sort(pages.notShown_.begin(), pages.notShown_.end(),
              [](const Range& a, const Range& b) { return a.fcStart < b.fcStart; });
    // Damaged pages may repeat or overlap runs: merged, the list stays ordered for lookups.
    std::vector<Range> merged;
    for (const Range& range : pages.notShown_) {
        if (!merged.empty() && range.fcStart <= merged.back().fcEnd) {
            merged.back().fcEnd = std::max(merged.back().fcEnd, range.fcEnd);
        } else {
            merged.push_back(range);
        }
    }
    pages.notShown_ = std::move(merged);
    return pages;
}
