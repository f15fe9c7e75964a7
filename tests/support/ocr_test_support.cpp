/*
 * Draws text into pictures with libvips, packs pictures into PDF pages, and measures how close
 * recognised text comes to the expected text. Pictures become PNG bytes, then pages with a size in
 * points, then one PDF. The checks on finished PDFs run pdftotext and pdfinfo as separate programs
 * and throw when one does not finish within a minute.
 */
#include "support/ocr_test_support.h"

#include <glib.h>

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "services/pdf/pdf_writer.h"

namespace OcrTestSupport {

const QStringList pageSentences = {
    QStringLiteral("The quick brown fox jumps over the lazy dog. Pack my box with five dozen "
                   "liquor jugs."),
    QStringLiteral("Every morning the baker opens his shop at seven and sells fresh bread until "
                   "noon."),
    QStringLiteral("How vexingly quick daft zebras jump! The museum closes early on Sundays."),
};

// libvips reads the text as Pango markup, so a literal "&" or "<" has to be escaped by the caller.
vips::VImage textPicture(const QString& text, int textWidth, int sideMultiple) {
    constexpr int margin = 60;
    const vips::VImage ink =
        vips::VImage::text(text.toUtf8().constData(), vips::VImage::option()
                                                          ->set("font", "DejaVu Serif 11")
                                                          ->set("dpi", 200)
                                                          ->set("width", textWidth));
    const auto roundedUp = [sideMultiple](int side) {
        // Integer division rounds up: a side of 1301 with a multiple of 50 gives 1350 / 50 = 27,
        // so 1350. `sideMultiple` must be above 0.
        return (side + sideMultiple - 1) / sideMultiple * sideMultiple;
    };
    const int width = roundedUp(ink.width() + 2 * margin);
    const int height = roundedUp(ink.height() + 2 * margin);
    // The text arrives light on black, and embedding pads with black too, so inverting once at the
    // end turns both into black on white. Extra pixels from rounding go to the right and bottom.
    return ink.embed(margin, margin, width, height).invert().cast(VIPS_FORMAT_UCHAR);
}

vips::VImage blankPicture(QSize size) {
    // Adding a constant makes libvips switch to floating point, so the cast brings the picture
    // back to 8 bits.
    return (vips::VImage::black(size.width(), size.height()) + 255).cast(VIPS_FORMAT_UCHAR);
}

QByteArray pngBytes(const vips::VImage& picture) {
    void* buffer = nullptr;
    size_t size = 0;
    picture.write_to_buffer(".png", &buffer, &size);
    // libvips allocates the buffer with GLib, so g_free must release it; the QByteArray takes its
    // copy before the guard goes.
    const std::unique_ptr<void, decltype(&g_free)> guard(buffer, &g_free);
    return QByteArray(static_cast<const char*>(buffer), qsizetype(size));
}

ScannedPage scannedPageAt200Dpi(const vips::VImage& picture) {
    return {pngBytes(picture),
            QSizeF(picture.width() * 72.0 / 200.0, picture.height() * 72.0 / 200.0)};
}

QByteArray scannedPdf(const QList<ScannedPage>& pages) {
    PdfWriter writer;
    for (const ScannedPage& page : pages) {
        writer.addPage(page.points);
        writer.drawPicture(page.png, QRectF(QPointF(0, 0), page.points));
    }
    return writer.toBytes();
}

void writeWordLayer(const QString& path, const OcrPage& page, QSize pixels, double dotsPerInch) {
    // Pixels to points: at 200 dpi the factor is 0.36, so a word 400 pixels from the left starts
    // at 144 points. Without a resolution one pixel counts as one point.
    const double scale = 72.0 / (dotsPerInch > 0 ? dotsPerInch : 72.0);
    PdfWriter writer;
    writer.addPage(QSizeF(pixels.width() * scale, pixels.height() * scale));
    for (const OcrWord& word : page.words()) {
        writer.drawInvisibleText(word.text, QPointF(word.left * scale, word.top * scale),
                                 std::max(1.0, word.height * scale * 0.8));
    }
    writer.save(path);
}

namespace {

// Levenshtein distance with two rows instead of a full table. Before each pass `previous[j]` is
// the cost of turning the first i - 1 characters of `a` into the first j of `b`; the swap makes
// the new row the previous one, which is why the result is read from there.
int editDistance(const QString& a, const QString& b) {
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) {
        previous[j] = int(j);
    }
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace

double characterErrorRate(const QString& recognised, const QString& expected) {
    const QString a = recognised.simplified();
    const QString b = expected.simplified();
    // "cat" against "cart" is 1 / 4 = 0.25. The rate can exceed 1 when much extra text was
    // recognised, and an empty expected text divides by 1.
    return double(editDistance(a, b)) / double(std::max<qsizetype>(1, b.size()));
}

QString pdfTextInDrawingOrder(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000)) {
        throw std::runtime_error("pdftotext did not finish");
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<QSizeF> pdfPageSizes(const QString& path, int pages) {
    QProcess process;
    // Giving a page range makes pdfinfo print a numbered size line per page, which the pattern
    // below requires.
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                              QStringLiteral("-l"), QString::number(pages), path});
    if (!process.waitForFinished(60000)) {
        throw std::runtime_error("pdfinfo did not finish");
    }
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression line(
        QStringLiteral("^Page\\s+\\d+\\s+size:\\s+([0-9.]+) x ([0-9.]+) pts"),
        QRegularExpression::MultilineOption);
    QList<QSizeF> sizes;
    for (auto match = line.globalMatch(info); match.hasNext();) {
        const auto m = match.next();
        sizes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return sizes;
}

}  // namespace OcrTestSupport
