#pragma once

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

#include "models/written_file.h"

// Writes PDF documents with libharu: picture pages, flowing text over as many A4 pages as it
// needs, and free pages with stretched pictures and invisible text for searchable scans.
//
// Text uses the standard Type 1 fonts Helvetica and Helvetica-Bold in WinAnsi encoding, which
// need no embedding. Characters WinAnsi cannot show (Greek, Cyrillic …) are drawn with an
// embedded TrueType fallback (DejaVu Sans), loaded only when a document needs it; characters
// DejaVu has no glyph for (Chinese, Japanese, Korean …) with an installed TrueType font that
// has them, found through fontconfig. A character no font can draw shows as the fallback
// font's box ("?" without a fallback font), is counted, and the document is still written.
//
// libharu reports errors through a callback; the writer records the first one and raises it
// as a ConversionException from its own frames, never from inside the C library.
// Not thread-safe; one writer per document, used on one thread.
class PdfWriter {
public:
    enum class Orientation { portrait, landscape };

    // A4 in points, as every page of pictures and flowing text uses it.
    static constexpr double a4Width = 595.28;
    static constexpr double a4Height = 841.89;
    static constexpr double pictureMargin = 24;
    static constexpr double flowMargin = 56;

    // One block of flowing text.
    struct FlowBlock {
        QString text;  // line feeds start new lines; long lines wrap at word boundaries
        bool bold = false;
        double fontSize = 11;
        double lineSpacing = 0;  // extra points between the lines of this block
        QMarginsF padding;       // space around the block: left, top, right, bottom
        QString marker;          // drawn before the first line; every line is indented by it
    };

    // TrueType files for characters outside WinAnsi; a missing file means "?" for them.
    struct FallbackFonts {
        QString regular;
        QString bold;  // for bold text; the regular file is used when this one is missing
        // Whether installed fonts are searched for characters the fallback font cannot draw.
        bool searchInstalledFonts = true;
    };

    // DejaVu Sans and DejaVu Sans Bold from the system fonts.
    static FallbackFonts systemFallbackFonts();

    explicit PdfWriter(FallbackFonts fallbackFonts = systemFallbackFonts());
    ~PdfWriter();

    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // An A4 page with 24 pt margins holding one picture, centred and scaled to fit. JPEG bytes
    // are embedded as they are; a JPEG whose EXIF orientation says it is stored sideways or
    // mirrored is drawn through the matching transformation so that it appears upright. PNG
    // is embedded losslessly with its alpha as a soft mask (16-bit PNG is reduced to 8 bits
    // per sample). Raises ConversionException for anything else or a damaged picture.
    void addPicturePage(const QByteArray& encodedPicture, Orientation orientation);

    // Lays the blocks out from the top of a new A4 portrait page with 56 pt margins, wrapping
    // words to the width and flowing onto new pages as needed. No blocks: one empty page.
    void addFlowingText(const QList<FlowBlock>& blocks);

    // A page of any size in points; the drawing calls below draw on the page added last.
    void addPage(const QSizeF& sizePoints);

    // A JPEG or PNG stretched over a box given from the page's top-left corner (EXIF
    // orientation applied as on picture pages).
    void drawPicture(const QByteArray& encodedPicture, const QRectF& boxFromTopLeft);

    // Text that is not painted (rendering mode 3) but can be searched, selected and copied:
    // Helvetica at `fontSize`, its top-left corner at `topLeft` from the page's top-left
    // corner. With a width, the text is scaled horizontally to span exactly that width.
    void drawInvisibleText(const QString& text, const QPointF& topLeft, double fontSize,
                           std::optional<double> width = std::nullopt);

    int pageCount() const;

    // Whether the fallback TrueType font was embedded (only when a text needed it).
    bool embedsFallbackFont() const;

    // The characters of the text so far that no available font could draw, each once.
    QList<char32_t> charactersWithoutGlyph() const;

    // The whole document.
    QByteArray toBytes();

    // Writes the document through a staged sibling and moves it into place; never replaces
    // an existing file.
    WrittenFile save(const QString& path);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};
