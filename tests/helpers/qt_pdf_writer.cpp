// Writes a PDF the way Qt applications print: QPdfWriter with a system TrueType font, which Qt
// embeds as a subset with its own glyph numbering and a ToUnicode map. A program of its own
// because drawing text needs a QGuiApplication, which the core tests do not have.
//
//   ferrowick_qt_pdf_writer OUTPUT.pdf "page one text" ["page two text" …]
//
// Each page text is drawn in DejaVu Serif 12 pt, wrapped to the A4 text width.
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: ferrowick_qt_pdf_writer OUTPUT.pdf TEXT...\n");
        return 2;
    }
    QPdfWriter writer(arguments[1]);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 12));
    for (qsizetype page = 2; page < arguments.size(); ++page) {
        if (page > 2) {
            writer.newPage();
        }
        const QRect area = painter.viewport().adjusted(0, 0, -1, -1);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, arguments[page]);
    }
    return painter.end() ? 0 : 1;
}
