#pragma once

#include <QString>

// The text a PDF draws, read by the PDF renderer (PDFium through QtPdf), which resolves fonts,
// encodings and Unicode maps the way viewers do: word spaces that exist only as kerning,
// ligatures and composite fonts come out as the characters a reader sees.
class PdfTextExtractor {
public:
    // Every page's text in order, pages separated by one blank line, each page tidied; empty
    // when no page draws text (a scan). Raises what PdfPageRenderer::open raises for a file
    // that cannot be opened.
    static QString extract(const QString& path);

    // Line endings made "\n", spaces at line ends dropped, at most one blank line in a row,
    // trimmed. PDFium ends lines with "\r\n" and pads some with spaces.
    static QString tidy(const QString& text);
};
