/*
 * Builds a PDF in memory with libharu, from pictures and from text laid out by TextLayout, and
 * hands it out as bytes or saves it. The public methods pass their work to Impl, which owns the
 * libharu document, the current page and the caches of fonts and widths. libharu reports errors
 * through a callback into a record it shares with Impl, and check() turns that record into an
 * exception. Pictures go from encoded bytes through loadPicture() to drawUpright(); text goes
 * through resolve(), and wrapping where it flows, to drawGlyphs(). Drawing at a position needs a
 * page added before, while flowing text and picture pages add their own.
 */
#include "services/pdf/pdf_writer.h"

#include <hpdf.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <vips/vips8>

#include "services/conversion/staged_output.h"
#include "services/image/image_decoder.h"
#include "services/pdf/system_fonts.h"
#include "services/pdf/text_layout.h"
#include "utils/conversion_exception.h"

namespace {

// The first error libharu reports; later ones are mostly consequences of it.
struct RecordedError {
    // HPDF_OK means that nothing has been recorded since the last reset.
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

// Runs inside libharu: it must neither throw nor jump, only remember.
extern "C" void recordLibharuError(HPDF_STATUS code, HPDF_STATUS detail, void* user) {
    // The pointer is the one given to HPDF_New: the error_ member of the Impl that owns the
    // document.
    auto* recorded = static_cast<RecordedError*>(user);
    if (recorded->code == HPDF_OK) {
        recorded->code = code;
        recorded->detail = detail;
    }
}

QString describeLibharuError(const RecordedError& error) {
    static const QHash<HPDF_STATUS, QString> names = {
        {HPDF_FAILD_TO_ALLOC_MEM, QStringLiteral("out of memory")},
        {HPDF_FILE_IO_ERROR, QStringLiteral("file input/output error")},
        {HPDF_FILE_OPEN_ERROR, QStringLiteral("a file could not be opened")},
        {HPDF_INVALID_IMAGE, QStringLiteral("invalid image")},
        {HPDF_INVALID_JPEG_DATA, QStringLiteral("invalid JPEG data")},
        {HPDF_UNSUPPORTED_JPEG_FORMAT, QStringLiteral("unsupported JPEG format")},
        {HPDF_INVALID_PNG_IMAGE, QStringLiteral("invalid PNG image")},
        {HPDF_LIBPNG_ERROR, QStringLiteral("the PNG library failed")},
        {HPDF_INVALID_COLOR_SPACE, QStringLiteral("unsupported colour space")},
        {HPDF_INVALID_BIT_PER_COMPONENT, QStringLiteral("unsupported bit depth")},
        {HPDF_TTF_CANNOT_EMBEDDING_FONT, QStringLiteral("the font may not be embedded")},
        {HPDF_TTF_INVALID_CMAP, QStringLiteral("the font has an invalid character map")},
        {HPDF_TTF_INVALID_FOMAT, QStringLiteral("the font file is not a TrueType font")},
        {HPDF_TTF_MISSING_TABLE, QStringLiteral("the font file misses a table")},
        {HPDF_PAGE_INVALID_SIZE, QStringLiteral("invalid page size")},
        {HPDF_PAGE_INVALID_FONT_SIZE, QStringLiteral("invalid font size")},
        {HPDF_REAL_OUT_OF_RANGE, QStringLiteral("a number is out of range")},
        {HPDF_ZLIB_ERROR, QStringLiteral("compression failed")},
        {HPDF_STREAM_EOF, QStringLiteral("unexpected end of data")},
    };
    // Codes without an entry read "internal error"; the number printed after the name still tells
    // them apart. It is padded to four hex digits, so 0x20 would appear as 0x0020.
    const QString name = names.value(error.code, QStringLiteral("internal error"));
    return QStringLiteral("libharu: %1 (error 0x%2, detail %3)")
        .arg(name)
        .arg(error.code, 4, 16, QLatin1Char('0'))
        .arg(error.detail);
}

// The start-of-image marker followed by the first byte of the next marker. The literal holds no
// zero byte, so comparing it as a C string covers all of it.
bool isJpeg(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xD8\xFF");
}

bool isPng(const QByteArray& bytes) {
    return bytes.startsWith("\x89PNG\r\n\x1A\n");
}

// libharu's own PNG reader fails on interlaced files and draws 16-bit samples wrongly. The
// bit depth and the interlace method are in the IHDR chunk every PNG starts with.
bool libharuReadsPng(const QByteArray& bytes) {
    // Eight signature bytes, the chunk's length and type (4 + 4) and the width and height (4 + 4)
    // put the bit depth at offset 24. Colour type, compression and filter follow, then the
    // interlace method at 28, where 0 means none. The size test comes first because at() must not
    // read past the end.
    return bytes.size() > 28 && bytes.at(24) <= 8 && bytes.at(28) == 0;
}

// Where the stored picture's unit square lands in the upright picture, per EXIF orientation:
// displayed x = ax·u + bx·v + cx and displayed y (downwards) = ay·u + by·v + cy, where u runs
// along the stored rows and v up the stored columns, as PDF draws an image.
struct OrientationMap {
    double ax, bx, cx, ay, by, cy;
};

// Indexed by orientation − 1, so the entries must stay in EXIF order.
constexpr std::array<OrientationMap, 8> orientationMaps = {{
    {1, 0, 0, 0, -1, 1},   // 1: as stored
    {-1, 0, 1, 0, -1, 1},  // 2: mirrored left to right
    {-1, 0, 1, 0, 1, 0},   // 3: turned half round
    {1, 0, 0, 0, 1, 0},    // 4: mirrored top to bottom
    {0, -1, 1, 1, 0, 0},   // 5: mirrored along the main diagonal
    {0, 1, 0, 1, 0, 0},    // 6: stored a quarter turn anticlockwise
    {0, 1, 0, -1, 0, 1},   // 7: mirrored along the other diagonal
    {0, -1, 1, -1, 0, 1},  // 8: stored a quarter turn clockwise
}};

// Orientations 5 to 8 include a quarter turn, so the stored width is seen as the height.
bool swapsSides(int orientation) {
    return orientation >= 5;
}

}  // namespace

// Holds the document and everything that must live as long as it does. It is also the font source
// that TextLayout asks while resolving text, so laying out text can load fonts and record missing
// characters.
class PdfWriter::Impl : public TextLayout::Fonts {
public:
    explicit Impl(FallbackFonts fallbackFonts) : fallbackFonts_(std::move(fallbackFonts)) {
        // libharu keeps the address of error_ and writes to it during later calls, so this object
        // must stay where it is while the document lives.
        doc_ = HPDF_New(recordLibharuError, &error_);
        if (doc_ == nullptr) {
            throw ConversionException(QStringLiteral("Could not create a PDF file."), std::nullopt,
                                      QStringLiteral("libharu could not start a document"));
        }
        HPDF_SetCompressionMode(doc_, HPDF_COMP_ALL);
        check();
    }

    // Freeing the document also releases its pages, fonts and images, so the handles kept in the
    // members below need no release of their own.
    ~Impl() override { HPDF_Free(doc_); }

    // Raises the recorded libharu error, if any, from C++ frames.
    void check(const QString& message = QStringLiteral("Could not create a PDF file.")) {
        // The record and libharu's own error state are both cleared before the throw. Otherwise
        // the old error would be raised again by the next check(), and the callback, which keeps
        // the first error, would ignore new ones.
        if (error_.code != HPDF_OK) {
            const QString cause = describeLibharuError(error_);
            error_ = {};
            HPDF_ResetError(doc_);
            throw ConversionException(message, std::nullopt, cause);
        }
    }

    HPDF_Page addPage(double width, double height) {
        page_ = HPDF_AddPage(doc_);
        check();
        HPDF_Page_SetWidth(page_, HPDF_REAL(width));
        HPDF_Page_SetHeight(page_, HPDF_REAL(height));
        check();
        ++pageCount_;
        // Kept for invisibleText(), which is given positions measured from the top of the page
        // while PDF measures from the bottom.
        pageHeight_ = height;
        return page_;
    }

    HPDF_Page currentPage() {
        // A missing page is a mistake of the caller, not of the input, hence a logic_error instead
        // of a ConversionException.
        if (page_ == nullptr) {
            throw std::logic_error("PdfWriter: draw on a page after adding one");
        }
        return page_;
    }

    struct Picture {
        HPDF_Image image = nullptr;
        // An EXIF value from 1 to 8; drawUpright() uses it as an index into orientationMaps.
        int orientation = 1;
        QSizeF upright;  // in pixels, as the picture is meant to be seen
    };

    // The leading bytes decide how a picture is loaded; no file name or declared type is
    // consulted. The result belongs to the document and can be drawn on its pages.
    Picture loadPicture(const QByteArray& bytes) {
        const QString failure = QStringLiteral("Could not create a PDF file from this picture.");
        Picture picture;
        const auto* data = reinterpret_cast<const HPDF_BYTE*>(bytes.constData());
        if (isJpeg(bytes)) {
            // The compressed bytes go into the PDF as they are: no re-encoding, no loss.
            picture.image = HPDF_LoadJpegImageFromMem(doc_, data, HPDF_UINT(bytes.size()));
        } else if (isPng(bytes) && libharuReadsPng(bytes)) {
            picture.image = HPDF_LoadPngImageFromMem(doc_, data, HPDF_UINT(bytes.size()));
        } else if (isPng(bytes)) {
            // Interlaced and 16-bit PNGs arrive here, as does a PNG too short to hold the header
            // fields.
            picture.image = loadDecodedPng(bytes, failure);
        } else {
            throw ConversionException(failure, QStringLiteral("Use a JPEG or PNG picture."));
        }
        // The recorded error is raised first because it names a cause; the null test after it
        // catches a load that failed without reporting one.
        check(failure);
        if (picture.image == nullptr) {
            throw ConversionException(failure);
        }
        picture.orientation = ImageDecoder::storedOrientation(bytes);
        const double width = HPDF_Image_GetWidth(picture.image);
        const double height = HPDF_Image_GetHeight(picture.image);
        // Later scaling works with the size as seen: a 4000 × 3000 picture with orientation 6 has
        // an upright size of 3000 × 4000.
        picture.upright =
            swapsSides(picture.orientation) ? QSizeF(height, width) : QSizeF(width, height);
        return picture;
    }

    // PNGs libharu cannot read are decoded by libvips and embedded as 8-bit samples (Flate,
    // without loss for 8-bit files; 16-bit files keep their upper 8 bits), their alpha as a
    // soft mask.
    HPDF_Image loadDecodedPng(const QByteArray& bytes, const QString& failure) {
        try {
            // libvips gathers messages in one buffer, so older ones are dropped to keep them out
            // of the reason reported below.
            vips_error_clear();
            vips::VImage image =
                vips::VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "");
            // One band is gray and two are gray with alpha; three or more are treated as colour.
            const bool gray = image.bands() <= 2;
            const bool hasAlpha = image.has_alpha();
            vips::VImage alpha;
            // Alpha is split off before the colour conversion and is embedded separately. For four
            // bands, band 3 becomes the mask and bands 0 to 2 stay as the colour.
            if (hasAlpha) {
                alpha = image[image.bands() - 1];
                image = image.extract_band(0, vips::VImage::option()->set("n", image.bands() - 1));
            }
            image = image.colourspace(gray ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB)
                        .cast(VIPS_FORMAT_UCHAR);
            HPDF_Image picture = rawImage(image, gray ? HPDF_CS_DEVICE_GRAY : HPDF_CS_DEVICE_RGB);
            // A null picture is returned as it is, and loadPicture() then raises the error libharu
            // recorded.
            if (picture != nullptr && hasAlpha) {
                // Dividing by 257 maps the 16-bit range exactly onto 8 bits: 65535 becomes 255 and
                // 32896 becomes 128. Alpha that is already 8-bit must not be divided.
                if (alpha.format() != VIPS_FORMAT_UCHAR) {
                    alpha = (alpha / 257).cast(VIPS_FORMAT_UCHAR);  // 16-bit alpha to 8 bits
                }
                if (HPDF_Image mask = rawImage(alpha, HPDF_CS_DEVICE_GRAY)) {
                    HPDF_Image_AddSMask(picture, mask);
                }
            }
            return picture;
        } catch (const vips::VError& error) {
            // The library's exception is turned into the type the callers of this writer expect,
            // with its text as the technical cause.
            const QString reason = QString::fromUtf8(error.what()).trimmed();
            vips_error_clear();
            throw ConversionException(failure, std::nullopt, reason);
        }
    }

    HPDF_Image rawImage(const vips::VImage& image, HPDF_ColorSpace space) {
        size_t size = 0;
        // libvips works lazily, so the pixels are computed here and damaged picture data may first
        // show up as a VError in this call. The image must already be 8-bit, with one band for
        // gray or three for RGB, to match the layout given to libharu.
        void* pixels = image.write_to_memory(&size);
        HPDF_Image raw =
            HPDF_LoadRawImageFromMem(doc_, static_cast<const HPDF_BYTE*>(pixels),
                                     HPDF_UINT(image.width()), HPDF_UINT(image.height()), space, 8);
        // libharu has copied the samples into its own stream by now, and the buffer from
        // write_to_memory() belongs to the caller.
        g_free(pixels);
        return raw;
    }

    // Draws the picture upright so that it fills `box` (PDF coordinates, origin bottom-left).
    void drawUpright(const Picture& picture, const QRectF& box) {
        // The table measures downwards from the top and PDF upwards from the bottom, hence the
        // negated h terms and the 1 − cy below. For orientation 6 the matrix is (0, −h, w, 0, x, y
        // + h): the stored bottom-left corner lands at the top left of the box, and the stored
        // top-left corner at its top right.
        const OrientationMap& m = orientationMaps[picture.orientation - 1];
        const double w = box.width();
        const double h = box.height();
        const double x = box.left();
        const double y = box.top();  // bottom edge: QRectF's top is the smaller y
        HPDF_Page page = currentPage();
        // Saving and restoring the graphics state confines the matrix to this picture; without it,
        // everything drawn later on the page would be transformed as well.
        HPDF_Page_GSave(page);
        HPDF_Page_Concat(page, HPDF_REAL(w * m.ax), HPDF_REAL(-h * m.ay), HPDF_REAL(w * m.bx),
                         HPDF_REAL(-h * m.by), HPDF_REAL(x + w * m.cx),
                         HPDF_REAL(y + h * (1 - m.cy)));
        HPDF_Page_ExecuteXObject(page, picture.image);
        HPDF_Page_GRestore(page);
        check();
    }

    // ---- text ----

    HPDF_Font standardFont(bool bold) {
        // A reference to the member, so that the font found on first use is remembered for later
        // calls.
        HPDF_Font& font = bold ? helveticaBold_ : helvetica_;
        if (font == nullptr) {
            font = HPDF_GetFont(doc_, bold ? "Helvetica-Bold" : "Helvetica", "WinAnsiEncoding");
            check();
        }
        return font;
    }

    // The embedded TrueType font for characters outside WinAnsi, loaded on first use; null
    // when no usable font file is installed.
    HPDF_Font fallbackFont(bool bold) {
        FallbackState& state = bold ? boldFallback_ : regularFallback_;
        if (!state.tried) {
            // Set before loading, so a font that is absent or unusable is not tried again for each
            // character.
            state.tried = true;
            // Without a bold file the regular one serves both weights. loadTrueType() then finds
            // it under the same key and does not load it a second time.
            const QString path = bold && QFileInfo::exists(fallbackFonts_.bold)
                                     ? fallbackFonts_.bold
                                     : fallbackFonts_.regular;
            state.font = loadTrueType(path, 0);
            state.coverage = SystemFonts::fontAt(path);
        }
        return state.font;
    }

    // The font that draws a character outside WinAnsi: the fallback font when it has the
    // glyph, else an installed font that has it (a CJK font for Chinese, Japanese and
    // Korean), loaded on first use. When no font has the glyph, the fallback font draws its
    // box (or the caller a "?") and the character is counted as missing.
    HPDF_Font fontWithGlyph(char32_t character, bool bold) {
        // Candidates go from cheapest to dearest: the fallback font, the installed fonts already
        // loaded, then a search of the system. The result can be null when no fallback font could
        // be loaded.
        HPDF_Font fallback = fallbackFont(bold);
        const FallbackState& state = bold ? boldFallback_ : regularFallback_;
        // A file fontconfig does not know is trusted to have the glyph.
        if (fallback != nullptr && (!state.coverage || state.coverage->hasGlyph(character))) {
            return fallback;
        }
        for (const auto& [coverage, font] : installedFonts_) {
            if (coverage.hasGlyph(character)) {
                return font;
            }
        }
        // noFontFor_ remembers failed searches, so a character that occurs a thousand times
        // without a font costs one search.
        if (fallbackFonts_.searchInstalledFonts && !noFontFor_.contains(character)) {
            if (std::optional<SystemFonts::InstalledFont> found =
                    SystemFonts::trueTypeFontFor(character)) {
                if (HPDF_Font font = loadTrueType(found->path(), found->index())) {
                    installedFonts_.emplace_back(std::move(*found), font);
                    return font;
                }
            }
            // Reached when no font was found and also when the one found could not be loaded.
            noFontFor_.insert(character);
        }
        noteMissing(character);
        return fallback;
    }

    void noteMissing(char32_t character) {
        // The set makes the test for repeats quick, while the list keeps the order. A character
        // reported both from here and by the text layout is therefore listed once.
        if (!missingSeen_.contains(character)) {
            missingSeen_.insert(character);
            charactersWithoutGlyph_.append(character);
        }
    }

    HPDF_Font loadTrueType(const QString& path, int index) {
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            return nullptr;
        }
        // The face index is part of the key because one collection file holds several fonts.
        const QString key = path + QLatin1Char('#') + QString::number(index);
        // A null entry is a load that failed before, and it is returned without another attempt.
        if (auto loaded = loadedTrueTypes_.find(key); loaded != loadedTrueTypes_.end()) {
            return loaded.value();
        }
        // libharu knows the "UTF-8" encoding requested below only after this call, which is made
        // once per document and not at all while the standard fonts suffice.
        if (!utfEncodingsEnabled_) {
            HPDF_UseUTFEncodings(doc_);
            utfEncodingsEnabled_ = true;
        }
        const QByteArray file = QFile::encodeName(path);
        // Collections need the libharu call that takes a face index. HPDF_TRUE asks for the font
        // to be embedded, so the text does not depend on the fonts of the reader's system.
        const bool collection = path.endsWith(QLatin1StringView(".ttc"), Qt::CaseInsensitive);
        const char* name = collection ? HPDF_LoadTTFontFromFile2(doc_, file.constData(),
                                                                 HPDF_UINT(index), HPDF_TRUE)
                                      : HPDF_LoadTTFontFromFile(doc_, file.constData(), HPDF_TRUE);
        HPDF_Font font = name != nullptr ? HPDF_GetFont(doc_, name, "UTF-8") : nullptr;
        if (error_.code != HPDF_OK) {
            // A damaged font file is no reason to fail the document: "?" stands in.
            error_ = {};
            HPDF_ResetError(doc_);
            font = nullptr;
        }
        // Loading is what sets the flag, whether or not a glyph is drawn with the font afterwards.
        if (font != nullptr) {
            embedsFallback_ = true;
        }
        loadedTrueTypes_.insert(key, font);
        return font;
    }

    // ---- the fonts of the text layout ----

    TextLayout::FontHandle standard(bool bold) override { return standardFont(bold); }

    // May return null, when neither a fallback font nor an installed one could be loaded.
    TextLayout::FontHandle fallback(char32_t character, bool bold) override {
        return fontWithGlyph(character, bold);
    }

    void missing(char32_t character) override { noteMissing(character); }

    double advance(TextLayout::FontHandle font, const QByteArray& bytes) override {
        // Asked once per character of the document: single-byte codes (the standard fonts'
        // encoding, most text) are kept in a table per font, so asking again allocates nothing.
        if (bytes.size() == 1) {
            // The first access to a font creates its table, filled with −1. The cast to uchar
            // keeps codes above 127 from becoming negative indexes: 0xE9 selects entry 233.
            double& width = singleByteAdvances_[quintptr(font)].widths[uchar(bytes[0])];
            // A measured width is not negative, so −1 can mark an empty entry. If measuring
            // throws, the entry stays unmeasured.
            if (width < 0) {
                width = _measure(font, bytes);
            }
            return width;
        }
        // Glyph bytes have a meaning only together with their font, so both form the key.
        const auto key = qMakePair(quintptr(font), bytes);
        if (auto known = advances_.find(key); known != advances_.end()) {
            return known.value();
        }
        const double value = _measure(font, bytes);
        advances_.insert(key, value);
        return value;
    }

    double _measure(TextLayout::FontHandle font, const QByteArray& bytes) {
        const HPDF_TextWidth width = HPDF_Font_TextWidth(
            static_cast<HPDF_Font>(font), reinterpret_cast<const HPDF_BYTE*>(bytes.constData()),
            HPDF_UINT(bytes.size()));
        check();
        // libharu measures in thousandths of the font size: 556 becomes 0.556, which at 12 pt is
        // 6.672 pt.
        return width.width / 1000.0;
    }

    // Passing this object lets the layout fetch fonts and widths from the caches above while it
    // turns characters into glyphs.
    TextLayout::Glyphs resolve(const QString& text, bool bold) {
        return TextLayout::resolve(text, bold, *this);
    }

    // Draws glyphs[from, to) with their baseline at (x, y), one text run per font change.
    // Returns the width drawn.
    double drawGlyphs(const TextLayout::Glyphs& glyphs, std::size_t from, std::size_t to, double x,
                      double y, double size, double stretch = 1) {
        // The caller must have begun a text object and must end it, since libharu accepts text
        // output only inside one.
        HPDF_Page page = currentPage();
        double position = x;
        std::size_t i = from;
        while (i < to) {
            const TextLayout::FontHandle font = glyphs[i].font;
            QByteArray run;
            double width = 0;
            // Neighbouring glyphs of the same font are gathered into one string. Their widths
            // include the stretch because the next run is placed at an absolute position and would
            // otherwise overlap this one or leave a gap.
            for (; i < to && glyphs[i].font == font; ++i) {
                run += glyphs[i].bytes;
                width += glyphs[i].advance * size * stretch;
            }
            HPDF_Page_SetFontAndSize(page, static_cast<HPDF_Font>(font), HPDF_REAL(size));
            HPDF_Page_TextOut(page, HPDF_REAL(position), HPDF_REAL(y), run.constData());
            position += width;
        }
        // One check covers all runs, as the record keeps the first error until it is read.
        check();
        return position - x;
    }

    // Starts on a new page and adds more as they fill up. The blocks share one cursor that grows
    // downwards and is turned into PDF's upward coordinate for each baseline.
    void flow(const QList<FlowBlock>& blocks) {
        const double top = a4Height - flowMargin;
        const double usableHeight = a4Height - 2 * flowMargin;
        const double contentWidth = a4Width - 2 * flowMargin;
        addPage(a4Width, a4Height);
        double cursor = 0;  // distance below the top margin
        for (const FlowBlock& block : blocks) {
            // Line heights come from the standard font even where another font draws some
            // characters, so the lines of a block stay evenly spaced.
            HPDF_Font font = standardFont(block.bold);
            const double size = block.fontSize;
            const double ascent = HPDF_Font_GetAscent(font) / 1000.0 * size;
            // The descent is negative, so subtracting it adds the part below the baseline: 718 and
            // −207 at 12 pt give 925 / 1000 × 12 = 11.1 pt.
            const double lineHeight =
                (HPDF_Font_GetAscent(font) - HPDF_Font_GetDescent(font)) / 1000.0 * size;
            const double left = flowMargin + block.padding.left();
            const TextLayout::Glyphs marker = resolve(block.marker, block.bold);
            const double markerWidth = TextLayout::width(marker, size);
            const double textLeft = left + markerWidth;
            // Wide padding or a long marker could leave nothing or less, so the width is kept at
            // one font size or more.
            const double textWidth = std::max(
                size, contentWidth - block.padding.left() - block.padding.right() - markerWidth);

            cursor += block.padding.top();
            // Covers the whole block, across both hard and wrapped lines: the first line carries
            // the marker, and each later one is preceded by the line spacing.
            bool firstLine = true;
            for (const QString& hardLine : block.text.split(QLatin1Char('\n'))) {
                const TextLayout::Glyphs glyphs = resolve(hardLine, block.bold);
                for (const TextLayout::LineRange& line :
                     TextLayout::wrap(glyphs, textWidth, size)) {
                    if (!firstLine) {
                        cursor += block.lineSpacing;
                    }
                    // With 700 pt usable, a cursor at 695 and a line of 11.1 pt, the sum of 706.1
                    // starts a new page. The test for a cursor above 0 keeps a line taller than
                    // the page from leaving an empty page before it. Spacing added before the
                    // break is dropped with the old cursor.
                    if (cursor + lineHeight > usableHeight && cursor > 0) {
                        addPage(a4Width, a4Height);
                        cursor = 0;
                    }
                    const double baseline = top - cursor - ascent;
                    HPDF_Page page = currentPage();
                    // Begun only after a possible page break, because a text object belongs to a
                    // single page. Marker and text share it and the same baseline.
                    HPDF_Page_BeginText(page);
                    if (firstLine && !marker.empty()) {
                        drawGlyphs(marker, 0, marker.size(), left, baseline, size);
                    }
                    drawGlyphs(glyphs, line.start, line.end, textLeft, baseline, size);
                    HPDF_Page_EndText(page);
                    check();
                    cursor += lineHeight;
                    firstLine = false;
                }
            }
            // May push the cursor past the usable height; the first line of the next block then
            // moves to a new page.
            cursor += block.padding.bottom();
        }
    }

    // Places text that can be searched and selected but not seen, for example over a scanned page.
    // A given width makes the text span about that distance.
    void invisibleText(const QString& text, const QPointF& topLeft, double size,
                       std::optional<double> width) {
        HPDF_Page page = currentPage();
        HPDF_Font font = standardFont(false);
        // Line breaks become spaces because the text is drawn on a single baseline.
        const TextLayout::Glyphs glyphs =
            resolve(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), false);
        // Compares the natural width of the text with the wanted one; without a wanted width the
        // text keeps its own.
        const double stretch =
            width ? TextLayout::stretchFor(TextLayout::width(glyphs, size), *width) : 1.0;
        // On a page 800 pt high, text of 10 pt with its top at 100 and an ascent of 718 has its
        // baseline at 800 − 100 − 7.18 = 692.82.
        const double baseline =
            pageHeight_ - topLeft.y() - HPDF_Font_GetAscent(font) / 1000.0 * size;
        HPDF_Page_BeginText(page);
        HPDF_Page_SetTextRenderingMode(page, HPDF_INVISIBLE);
        // libharu expects a percentage, so a stretch of 1.2 is passed as 120. drawGlyphs() gets
        // the same factor to keep its positions in step.
        HPDF_Page_SetHorizontalScalling(page, HPDF_REAL(stretch * 100));
        drawGlyphs(glyphs, 0, glyphs.size(), topLeft.x(), baseline, size, stretch);
        // Scaling and rendering mode outlive the text object, so both are put back; otherwise text
        // drawn later on this page would be stretched and invisible.
        HPDF_Page_SetHorizontalScalling(page, 100);
        HPDF_Page_SetTextRenderingMode(page, HPDF_FILL);
        HPDF_Page_EndText(page);
        check();
    }

    QByteArray bytes() {
        if (pageCount_ == 0) {
            addPage(a4Width, a4Height);  // a PDF needs at least one page
        }
        // The document is first written to a stream inside libharu, which gives the size needed to
        // allocate the result once.
        HPDF_SaveToStream(doc_);
        check();
        const HPDF_UINT32 total = HPDF_GetStreamSize(doc_);
        QByteArray out(qsizetype(total), Qt::Uninitialized);
        // Goes in as the room available and comes back as the number of bytes delivered.
        HPDF_UINT32 read = total;
        HPDF_ResetStream(doc_);
        HPDF_ReadFromStream(doc_, reinterpret_cast<HPDF_BYTE*>(out.data()), &read);
        // Reading the stream to its very end reports "end of data", which is no failure here.
        if (error_.code == HPDF_STREAM_EOF && read == total) {
            error_ = {};
            HPDF_ResetError(doc_);
        }
        check();
        // Guards against returning the uninitialized tail of the buffer when fewer bytes arrived
        // than announced.
        if (read != total) {
            throw ConversionException(QStringLiteral("Could not create a PDF file."), std::nullopt,
                                      QStringLiteral("libharu delivered a short document"));
        }
        return out;
    }

    int pageCount() const { return pageCount_; }
    bool embedsFallback() const { return embedsFallback_; }
    const QList<char32_t>& charactersWithoutGlyph() const { return charactersWithoutGlyph_; }

private:
    struct FallbackState {
        // Separates a font not yet asked for from one that could not be loaded, as both have a
        // null handle.
        bool tried = false;
        HPDF_Font font = nullptr;
        std::optional<SystemFonts::InstalledFont> coverage;  // none: unknown to fontconfig
    };

    FallbackFonts fallbackFonts_;
    // Written by libharu through the pointer given to HPDF_New, and emptied again by check() and
    // by the places that tolerate an error.
    RecordedError error_;
    HPDF_Doc doc_ = nullptr;
    HPDF_Page page_ = nullptr;
    double pageHeight_ = 0;
    int pageCount_ = 0;
    HPDF_Font helvetica_ = nullptr;
    HPDF_Font helveticaBold_ = nullptr;
    FallbackState regularFallback_;
    FallbackState boldFallback_;
    QHash<QString, HPDF_Font> loadedTrueTypes_;  // by file and face
    std::vector<std::pair<SystemFonts::InstalledFont, HPDF_Font>> installedFonts_;
    // Characters whose search found no loadable font.
    QSet<char32_t> noFontFor_;
    QList<char32_t> charactersWithoutGlyph_;  // distinct, in the order first met
    QSet<char32_t> missingSeen_;
    bool utfEncodingsEnabled_ = false;
    bool embedsFallback_ = false;
    // Widths in text space units per 1 pt of size; -1 until measured.
    struct SingleByteAdvances {
        SingleByteAdvances() { widths.fill(-1); }
        std::array<double, 256> widths;
    };
    // The font's address serves as the key, which works because the document keeps its fonts until
    // it is freed.
    QHash<quintptr, SingleByteAdvances> singleByteAdvances_;
    QHash<QPair<quintptr, QByteArray>, double> advances_;
};

// Names the files without looking for them; a missing one shows up on first use, where
// loadTrueType() returns null.
PdfWriter::FallbackFonts PdfWriter::systemFallbackFonts() {
    return {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")};
}

PdfWriter::PdfWriter(FallbackFonts fallbackFonts)
    : impl_(std::make_unique<Impl>(std::move(fallbackFonts))) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header does
// not have.
PdfWriter::~PdfWriter() = default;

void PdfWriter::addPicturePage(const QByteArray& encodedPicture, Orientation orientation) {
    // Loaded before the page is added, so a picture that is refused leaves no blank page behind.
    const Impl::Picture picture = impl_->loadPicture(encodedPicture);
    const bool landscape = orientation == Orientation::landscape;
    const double pageWidth = landscape ? a4Height : a4Width;
    const double pageHeight = landscape ? a4Width : a4Height;
    impl_->addPage(pageWidth, pageHeight);
    const double boxWidth = pageWidth - 2 * pictureMargin;
    const double boxHeight = pageHeight - 2 * pictureMargin;
    // The smaller ratio makes both sides fit and keeps the proportions; small pictures are
    // enlarged. A 1000 × 2000 picture in a 500 × 700 box gets min(0.5, 0.35) = 0.35, so it is
    // drawn 350 × 700 with 75 pt free on the left and right.
    const double scale =
        std::min(boxWidth / picture.upright.width(), boxHeight / picture.upright.height());
    const double width = picture.upright.width() * scale;
    const double height = picture.upright.height() * scale;
    impl_->drawUpright(picture, QRectF(pictureMargin + (boxWidth - width) / 2,
                                       pictureMargin + (boxHeight - height) / 2, width, height));
}

void PdfWriter::addFlowingText(const QList<FlowBlock>& blocks) {
    impl_->flow(blocks);
}

void PdfWriter::addPage(const QSizeF& sizePoints) {
    impl_->addPage(sizePoints.width(), sizePoints.height());
}

void PdfWriter::drawPicture(const QByteArray& encodedPicture, const QRectF& boxFromTopLeft) {
    const Impl::Picture picture = impl_->loadPicture(encodedPicture);
    // The box is measured from the top of the page: at 800 pt high, a box from 100 to 300 has its
    // lower edge at 800 − 300 = 500. The picture is stretched to fill the box, so the caller
    // decides its proportions.
    const double pageHeight = HPDF_Page_GetHeight(impl_->currentPage());
    impl_->drawUpright(picture, QRectF(boxFromTopLeft.left(), pageHeight - boxFromTopLeft.bottom(),
                                       boxFromTopLeft.width(), boxFromTopLeft.height()));
}

void PdfWriter::drawInvisibleText(const QString& text, const QPointF& topLeft, double fontSize,
                                  std::optional<double> width) {
    impl_->invisibleText(text, topLeft, fontSize, width);
}

int PdfWriter::pageCount() const {
    return impl_->pageCount();
}

bool PdfWriter::embedsFallbackFont() const {
    return impl_->embedsFallback();
}

QList<char32_t> PdfWriter::charactersWithoutGlyph() const {
    return impl_->charactersWithoutGlyph();
}

QByteArray PdfWriter::toBytes() {
    return impl_->bytes();
}

// The whole document is built before anything is written, so a libharu failure is raised before
// the target path is touched.
WrittenFile PdfWriter::save(const QString& path) {
    return StagedOutput::writeFile(path, toBytes());
}
