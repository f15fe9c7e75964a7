#include "support/legacy_doc_fixture.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <QStringEncoder>
#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace LegacyDocFixture {

namespace {

void put16(QByteArray& out, qint64 at, quint16 value) {
    out[at] = char(value & 0xFF);
    out[at + 1] = char(value >> 8);
}

void put32(QByteArray& out, qint64 at, quint32 value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = char((value >> (8 * i)) & 0xFF);
    }
}

void append16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void append32(QByteArray& out, quint32 value) {
    append16(out, quint16(value & 0xFFFF));
    append16(out, quint16(value >> 16));
}

void padTo(QByteArray& out, qint64 multiple) {
    while (out.size() % multiple != 0) {
        out.append('\0');
    }
}

QByteArray utf16le(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        append16(out, c.unicode());
    }
    return out;
}

// The FIB of Word 97: a 32-byte base, 14 16-bit values, 22 32-bit values, 93 offset/size
// pairs and the count of newer fields (none).
constexpr qint64 fibSize = 0x20 + 2 + 28 + 2 + 88 + 2 + 93 * 8 + 2;
constexpr qint64 pairsAt = 0x9A;
constexpr qint64 longsAt = 0x40;

void putPair(QByteArray& fib, int index, quint32 fc, quint32 lcb) {
    put32(fib, pairsAt + 8 * index, fc);
    put32(fib, pairsAt + 8 * index + 4, lcb);
}

// Four paragraph styles as Word writes them: the style's built-in id (sti) and its name.
QByteArray styleSheet() {
    const QList<QPair<quint16, QString>> styles = {{0, QStringLiteral("Normal")},
                                                   {1, QStringLiteral("heading 1")},
                                                   {2, QStringLiteral("heading 2")},
                                                   {62, QStringLiteral("Title")}};
    QByteArray out;
    append16(out, 18);  // the size of the header that follows
    append16(out, quint16(styles.size()));
    append16(out, 10);    // cbSTDBaseInFile
    append16(out, 1);     // fStdStylenamesWritten
    append16(out, 0x5B);  // stiMaxWhenSaved
    append16(out, 15);    // istdMaxFixedWhenSaved
    append16(out, 0);     // nVerBuiltInNamesWhenSaved
    append16(out, 0);     // rgftcStandardChpStsh: three font indexes
    append16(out, 0);
    append16(out, 0);
    for (qsizetype istd = 0; istd < styles.size(); ++istd) {
        QByteArray style;
        append16(style, styles[istd].first & 0x0FFF);
        append16(style, quint16(1 | (istd == 0 ? 0x0FFF : 0) << 4));  // paragraph style, based on
        append16(style, quint16(2 | istd << 4));  // two property groups, next style itself
        append16(style, 0);                       // bchUpe
        append16(style, 0);                       // grfstd
        append16(style, quint16(styles[istd].second.size()));
        style += utf16le(styles[istd].second);
        append16(style, 0);
        // The paragraph group (the style's own istd) and an empty character group.
        append16(style, 2);
        append16(style, quint16(istd));
        append16(style, 0);
        append16(out, quint16(style.size()));
        out += style;
    }
    return out;
}

struct StoredPiece {
    quint32 cpStart = 0;
    quint32 cpEnd = 0;
    quint32 offset = 0;
    bool eightBit = false;
};

// Paragraph property pages: runs of at most 20 paragraphs per 512-byte page.
QByteArray paragraphPage(const std::vector<std::pair<quint32, quint32>>& runs,
                         const std::vector<QByteArray>& properties) {
    QByteArray page(512, '\0');
    const int count = int(runs.size());
    for (int j = 0; j < count; ++j) {
        put32(page, 4 * j, runs[size_t(j)].first);
    }
    put32(page, 4 * count, runs.back().second);
    qint64 free = 511;
    for (int j = 0; j < count; ++j) {
        const QByteArray& grpprl = properties[size_t(j)];
        if (grpprl.isEmpty()) {
            continue;  // offset 0: the default properties
        }
        QByteArray papx;
        if (grpprl.size() % 2 == 0) {
            papx.append('\0');
            papx.append(char(grpprl.size() / 2));
        } else {
            papx.append(char((grpprl.size() + 1) / 2));
        }
        papx += grpprl;
        free -= papx.size();
        free -= free % 2;
        page.replace(free, papx.size(), papx);
        page[4 * (count + 1) + 13 * j] = char(free / 2);
    }
    page[511] = char(count);
    return page;
}

// Character property pages: one run per piece, at most 100 runs per page, all with the
// default properties (Word never lets a character run cross from one piece into another).
// Character property pages: one run per piece, at most 100 runs per page; a run's modifiers
// (Chpx: a byte count, then the modifiers) are stored from the end of the page backwards.
QByteArray characterPage(const std::vector<std::pair<quint32, quint32>>& runs,
                         const std::vector<QByteArray>& properties) {
    QByteArray page(512, '\0');
    const int count = int(runs.size());
    for (int j = 0; j < count; ++j) {
        put32(page, 4 * j, runs[size_t(j)].first);
    }
    put32(page, 4 * count, runs.back().second);
    qsizetype free = 511;
    for (int j = 0; j < count; ++j) {
        const QByteArray& grpprl = properties[size_t(j)];
        if (grpprl.isEmpty()) {
            continue;  // offset byte 0: the default properties
        }
        free = (free - 1 - grpprl.size()) & ~qsizetype(1);
        page[free] = char(grpprl.size());
        page.replace(free + 1, grpprl.size(), grpprl);
        page[4 * (count + 1) + j] = char(free / 2);
    }
    page[511] = char(count);
    return page;
}

struct FcLcbPair {
    quint32 fc = 0;
    quint32 lcb = 0;
};

}  // namespace

QByteArray write(const Document& document) {
    QByteArray wordDocument(1024, '\0');
    std::vector<StoredPiece> stored;
    QStringEncoder windows1252("windows-1252");
    // The stories one after the other: the main text, the footnotes, the endnotes, each
    // note story closed by one more paragraph mark, as Word writes them.
    QList<Piece> pieces = document.pieces;
    const auto story = [](const QList<Note>& notes) {
        QString text;
        for (const Note& note : notes) {
            text += note.text;
        }
        return notes.isEmpty() ? text : text + QLatin1Char('\r');
    };
    const QString footnoteStory = story(document.footnotes);
    const QString endnoteStory = story(document.endnotes);
    for (const QString& text : {footnoteStory, endnoteStory}) {
        if (!text.isEmpty()) {
            pieces.append(Piece{.text = text});
        }
    }
    quint32 mainTextLength = 0;
    for (const Piece& piece : document.pieces) {
        mainTextLength += quint32(piece.text.size());
    }

    quint32 cp = 0;
    for (const Piece& piece : pieces) {
        StoredPiece place;
        place.cpStart = cp;
        cp += quint32(piece.text.size());
        place.cpEnd = cp;
        place.eightBit = piece.eightBit;
        padTo(wordDocument, 2);
        place.offset = quint32(wordDocument.size());
        if (piece.eightBit) {
            const QByteArray bytes = windows1252.encode(piece.text);
            if (bytes.size() != piece.text.size()) {
                throw std::runtime_error("an 8-bit piece holds a character outside Windows-1252");
            }
            wordDocument += bytes;
        } else {
            wordDocument += utf16le(piece.text);
        }
        stored.push_back(place);
    }
    const quint32 textStart = 1024;
    const quint32 textEnd = quint32(wordDocument.size());

    // Where each paragraph mark is stored, with that paragraph's properties.
    struct StoredMark {
        quint32 fc = 0;
        quint32 width = 1;
        QByteArray grpprl;
    };
    std::vector<StoredMark> marks;
    int paragraph = 0;
    for (const StoredPiece& place : stored) {
        const QString text = pieces[qsizetype(&place - stored.data())].text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != QLatin1Char('\r')) {
                continue;
            }
            const Paragraph properties = paragraph < document.paragraphs.size()
                                             ? document.paragraphs[paragraph]
                                             : Paragraph{};
            ++paragraph;
            QByteArray grpprl;
            if (properties.style != 0 || properties.listItem) {
                append16(grpprl, properties.style);
                if (properties.listItem) {
                    append16(grpprl, 0x460B);  // sprmPIlfo
                    append16(grpprl, 1);
                }
            }
            const quint32 width = place.eightBit ? 1 : 2;
            marks.push_back({place.offset + quint32(i) * width, width, grpprl});
        }
    }
    std::sort(marks.begin(), marks.end(),
              [](const StoredMark& a, const StoredMark& b) { return a.fc < b.fc; });

    // Runs cover the text without gaps: each mark is a run of its own, the text between marks
    // runs with the default properties.
    std::vector<std::pair<quint32, quint32>> runs;
    std::vector<QByteArray> runProperties;
    quint32 position = textStart;
    for (const StoredMark& mark : marks) {
        if (mark.fc > position) {
            runs.emplace_back(position, mark.fc);
            runProperties.emplace_back();
        }
        runs.emplace_back(mark.fc, mark.fc + mark.width);
        runProperties.push_back(mark.grpprl);
        position = mark.fc + mark.width;
    }
    if (position < textEnd) {
        runs.emplace_back(position, textEnd);
        runProperties.emplace_back();
    }
    std::vector<quint32> paragraphPageFcs;
    std::vector<quint32> paragraphPageNumbers;
    for (size_t first = 0; first < runs.size(); first += 20) {
        const size_t last = std::min(runs.size(), first + 20);
        padTo(wordDocument, 512);
        paragraphPageNumbers.push_back(quint32(wordDocument.size() / 512));
        paragraphPageFcs.push_back(runs[first].first);
        wordDocument += paragraphPage(
            {runs.begin() + qsizetype(first), runs.begin() + qsizetype(last)},
            {runProperties.begin() + qsizetype(first), runProperties.begin() + qsizetype(last)});
    }
    std::vector<std::pair<quint32, quint32>> characterRuns;
    std::vector<QByteArray> characterProperties;
    for (const StoredPiece& place : stored) {
        const quint32 bytes = (place.cpEnd - place.cpStart) * (place.eightBit ? 1 : 2);
        if (!characterRuns.empty() && characterRuns.back().second < place.offset) {
            characterRuns.back().second = place.offset;  // the padding before a wide piece
        }
        characterRuns.emplace_back(place.offset, place.offset + bytes);
        const Piece& piece = pieces[qsizetype(&place - stored.data())];
        QByteArray grpprl;
        if (piece.deleted) {
            append16(grpprl, 0x0800);  // sprmCFRMarkDel
            grpprl.append('\x01');
        }
        if (piece.hidden) {
            append16(grpprl, 0x083C);  // sprmCFVanish
            grpprl.append('\x01');
        }
        characterProperties.push_back(grpprl);
    }
    std::vector<quint32> characterPageFcs;
    std::vector<quint32> characterPageNumbers;
    for (size_t first = 0; first < characterRuns.size(); first += 100) {
        const size_t last = std::min(characterRuns.size(), first + 100);
        padTo(wordDocument, 512);
        characterPageNumbers.push_back(quint32(wordDocument.size() / 512));
        characterPageFcs.push_back(characterRuns[first].first);
        wordDocument += characterPage(
            {characterRuns.begin() + qsizetype(first), characterRuns.begin() + qsizetype(last)},
            {characterProperties.begin() + qsizetype(first),
             characterProperties.begin() + qsizetype(last)});
    }
    // Word's own streams are never below the compound file's 4096-byte threshold, so they
    // never live in the mini stream; some readers count on that.
    if (wordDocument.size() < 4096) {
        wordDocument.append(QByteArray(4096 - wordDocument.size(), '\0'));
    }

    // The table stream: style sheet, piece table, the two page tables, document properties.
    QByteArray table = styleSheet();
    const quint32 styleSheetSize = quint32(table.size());
    const quint32 clxAt = quint32(table.size());
    QByteArray plcPcd;
    for (const StoredPiece& place : stored) {
        append32(plcPcd, place.cpStart);
    }
    append32(plcPcd, cp);
    for (const StoredPiece& place : stored) {
        append16(plcPcd, 0);
        append32(plcPcd, place.eightBit ? (place.offset * 2) | 0x40000000u : place.offset);
        append16(plcPcd, 0);
    }
    table.append('\x02');
    append32(table, quint32(plcPcd.size()));
    table += plcPcd;
    const quint32 clxSize = quint32(table.size()) - clxAt;

    const quint32 papxTableAt = quint32(table.size());
    for (const quint32 fc : paragraphPageFcs) {
        append32(table, fc);
    }
    append32(table, textEnd);
    for (const quint32 pn : paragraphPageNumbers) {
        append32(table, pn);
    }
    const quint32 papxTableSize = quint32(table.size()) - papxTableAt;
    const quint32 chpxTableAt = quint32(table.size());
    for (const quint32 fc : characterPageFcs) {
        append32(table, fc);
    }
    append32(table, textEnd);
    for (const quint32 pn : characterPageNumbers) {
        append32(table, pn);
    }
    const quint32 chpxTableSize = quint32(table.size()) - chpxTableAt;
    // Each note story's two tables: the references' CPs (and one more) with a 2-byte
    // descriptor each, numbered or not; the notes' starts in their story, its end before the
    // closing mark, and its end.
    const auto noteTables = [&](const QList<Note>& notes, const QString& storyText) {
        std::pair<FcLcbPair, FcLcbPair> at;
        if (notes.isEmpty()) {
            return at;
        }
        at.first.fc = quint32(table.size());
        for (const Note& note : notes) {
            append32(table, note.referenceCp);
        }
        append32(table, mainTextLength);
        for (const Note& note : notes) {
            append16(table, note.numbered ? 1 : 0);
        }
        at.first.lcb = quint32(table.size()) - at.first.fc;
        at.second.fc = quint32(table.size());
        quint32 start = 0;
        for (const Note& note : notes) {
            append32(table, start);
            start += quint32(note.text.size());
        }
        append32(table, start);
        append32(table, quint32(storyText.size()));
        at.second.lcb = quint32(table.size()) - at.second.fc;
        return at;
    };
    const auto [footnoteReferences, footnoteTexts] = noteTables(document.footnotes, footnoteStory);
    const auto [endnoteReferences, endnoteTexts] = noteTables(document.endnotes, endnoteStory);
    const quint32 dopAt = quint32(table.size());
    table += QByteArray(500, '\0');
    if (table.size() < 4096) {
        table.append(QByteArray(4096 - table.size(), '\0'));
    }

    QByteArray fib(fibSize, '\0');
    put16(fib, 0x00, 0xA5EC);
    put16(fib, 0x02, document.nFib);
    put16(fib, 0x06, 0x0409);         // US English
    quint16 flags = 0x0200 | 0x1000;  // the 1Table stream; extended characters
    if (document.encrypted) {
        flags |= 0x0100;
    }
    put16(fib, 0x0A, flags);
    put16(fib, 0x0C, 0x00BF);
    // Where the text starts and ends: older readers find the text from these two fields.
    put32(fib, 0x18, textStart);
    put32(fib, 0x1C, textEnd);
    put16(fib, 0x20, 14);
    put16(fib, 0x3E, 22);
    put32(fib, longsAt, quint32(wordDocument.size()));           // cbMac
    put32(fib, longsAt + 3 * 4, mainTextLength);                 // ccpText
    put32(fib, longsAt + 4 * 4, quint32(footnoteStory.size()));  // ccpFtn
    put32(fib, longsAt + 8 * 4, quint32(endnoteStory.size()));   // ccpEdn
    put16(fib, 0x98, 93);
    putPair(fib, 0, 0, styleSheetSize);  // the original style sheet
    putPair(fib, 1, 0, styleSheetSize);
    putPair(fib, 12, chpxTableAt, chpxTableSize);
    putPair(fib, 13, papxTableAt, papxTableSize);
    putPair(fib, 31, dopAt, 500);
    putPair(fib, 33, clxAt, clxSize);
    putPair(fib, 2, footnoteReferences.fc, footnoteReferences.lcb);
    putPair(fib, 3, footnoteTexts.fc, footnoteTexts.lcb);
    putPair(fib, 46, endnoteReferences.fc, endnoteReferences.lcb);
    putPair(fib, 47, endnoteTexts.fc, endnoteTexts.lcb);
    wordDocument.replace(0, fib.size(), fib);

    return compoundFile(
        {{QStringLiteral("WordDocument"), wordDocument}, {QStringLiteral("1Table"), table}});
}

QByteArray compoundFile(const QList<QPair<QString, QByteArray>>& streams) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { gsf_init(); });
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* outfile = gsf_outfile_msole_new(sink);
    for (const auto& [name, bytes] : streams) {
        GsfOutput* child = gsf_outfile_new_child(outfile, name.toUtf8().constData(), FALSE);
        gsf_output_write(child, size_t(bytes.size()),
                         reinterpret_cast<const guint8*>(bytes.constData()));
        gsf_output_close(child);
        g_object_unref(child);
    }
    gsf_output_close(GSF_OUTPUT(outfile));
    g_object_unref(outfile);
    const QByteArray out(
        reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink))),
        qsizetype(gsf_output_size(sink)));
    g_object_unref(sink);
    return out;
}

}  // namespace LegacyDocFixture
