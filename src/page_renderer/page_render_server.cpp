/*
 * Serves page sizes and rendered pages of one PDF over a pair of stdio streams. serve() opens the
 * document and announces either its page count or a four-line error, then takes one request at a
 * time from readLine() and answers it through the write helpers. Output is flushed after each
 * answer, because the other side may be waiting for it before it sends its next request.
 */
#include "page_renderer/page_render_server.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <array>

#include "services/pdf/pdf_page_renderer.h"
#include "utils/conversion_exception.h"

namespace {

// One request line without its line feed; none at the end of the input.
std::optional<QByteArray> readLine(std::FILE* in) {
    QByteArray line;
    // An int, so that EOF stays distinct from the byte 0xFF. Bytes after the last line feed are
    // dropped when the input ends.
    int c = 0;
    while ((c = std::fgetc(in)) != EOF) {
        if (c == '\n') {
            return line;
        }
        line.append(char(c));
        if (line.size() > 256) {
            return std::nullopt;  // no request is this long
        }
    }
    return std::nullopt;
}

void writeLine(std::FILE* out, const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), out);
    std::fputc('\n', out);
}

void writeError(std::FILE* out, const char* kind, const ConversionException& error) {
    // The reader counts lines, so a line feed inside a text becomes a space and an absent hint or
    // cause still takes up an empty line.
    const auto oneLine = [](const QString& text) {
        return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8();
    };
    writeLine(out, QByteArray("error ") + kind);
    writeLine(out, oneLine(error.message()));
    writeLine(out, oneLine(error.hint().value_or(QString())));
    writeLine(out, oneLine(error.causedBy().value_or(QString())));
    std::fflush(out);
}

void writeImage(std::FILE* out, const QImage& image) {
    writeLine(out, QByteArray("image ") + QByteArray::number(image.width()) + ' ' +
                       QByteArray::number(image.height()));
    // QImage pads its rows to four bytes: at width 5 a row takes 16 bytes, of which 15 are sent.
    const size_t rowBytes = size_t(image.width()) * 3;
    for (int y = 0; y < image.height(); ++y) {
        std::fwrite(image.constScanLine(y), 1, rowBytes, out);
    }
}

}  // namespace

int PageRenderServer::serve(const QString& pdfPath) {
    PdfPageRenderer renderer;
    try {
        renderer.open(pdfPath);
    } catch (const UnreadableInputException& error) {
        writeError(out_, "unreadable", error);
        return 0;
    } catch (const ConversionException& error) {
        writeError(out_, "conversion", error);
        return 0;
    }
    writeLine(out_, "pages " + QByteArray::number(renderer.pageCount()));
    std::fflush(out_);

    while (const std::optional<QByteArray> request = readLine(in_)) {
        const QList<QByteArray> words = request->split(' ');
        const int index = words.size() > 1 ? words[1].toInt() : -1;
        if (words.first() == "size" && words.size() == 2) {
            QSizeF size(-1, -1);
            if (index >= 0 && index < renderer.pageCount()) {
                size = renderer.pageSizePoints(index);
            }
            // Seventeen significant digits bring a double through text unchanged.
            writeLine(out_, "size " + QByteArray::number(size.width(), 'g', 17) + ' ' +
                                QByteArray::number(size.height(), 'g', 17));
        } else if (words.first() == "render" && words.size() == 4) {
            const QSize pixels(words[2].toInt(), words[3].toInt());
            const QImage image = renderer.render(index, pixels);
            // writeImage() sends three bytes per pixel, so only RGB888 may reach it.
            if (image.isNull() || image.format() != QImage::Format_RGB888) {
                writeLine(out_, "none");
            } else {
                writeImage(out_, image);
            }
        } else {
            return 2;  // not a request of ours
        }
        std::fflush(out_);
    }
    return 0;
}
