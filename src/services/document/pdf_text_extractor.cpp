/*
 * Pulls the text out of a PDF page by page through the renderer, cleans each page separately and
 * joins what is left into one string.
 */
#include "services/document/pdf_text_extractor.h"

#include <QRegularExpression>
#include <QStringList>

#include "services/pdf/pdf_page_renderer.h"

QString PdfTextExtractor::extract(const QString& path) {
    PdfPageRenderer renderer;
    renderer.open(path);
    QStringList pages;
    for (int index = 0; index < renderer.pageCount(); ++index) {
        const QString text = tidy(renderer.pageText(index));
        // Skipping pages that tidy to nothing keeps the join from leaving extra blank lines.
        if (!text.isEmpty()) {
            pages.append(text);
        }
    }
    return pages.join(QStringLiteral("\n\n"));
}

QString PdfTextExtractor::tidy(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n?"));
    static const QRegularExpression spacesAtLineEnd(QStringLiteral("[ \t\u00a0]+\n"));
    static const QRegularExpression blankLines(QStringLiteral("\n{3,}"));
    QString tidied = text;
    tidied.replace(lineEnd, QStringLiteral("\n"));
    // PDFium marks a line break inside a word with U+0002 and ends some lines with NUL.
    tidied.remove(QChar(0x0002));
    // NUL must go before the space pass, which needs spaces directly before "\n": "a \0\n" becomes
    // "a \n", then "a\n".
    tidied.remove(QChar(0));
    tidied.replace(spacesAtLineEnd, QStringLiteral("\n"));
    tidied.replace(blankLines, QStringLiteral("\n\n"));
    return tidied.trimmed();
}
