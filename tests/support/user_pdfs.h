#pragma once

// PDFs made the way users' PDFs are made, by producers other than our own writer: Qt
// applications printing (QPdfWriter, subset TrueType), Ghostscript (Type 1 fonts, words set
// apart by kerning alone as TeX does), a scan packed by img2pdf, and a mixed file of one text
// page and one scanned page joined by qpdf. Every writer raises std::runtime_error when the
// producer fails or is missing.
#include <QString>
#include <QStringList>

namespace UserPdfs {

// One A4 page per text, DejaVu Serif 12 pt, wrapped.
void writeQtPdf(const QString& path, const QStringList& pageTexts);

// One Letter page per list of lines, Times-Roman 12 pt. No space character is drawn: every
// word is placed on its own at a gap, and "fi" is drawn as the ligature glyph, the way TeX
// sets text.
void writeGhostscriptPdf(const QString& path, const QList<QStringList>& pageLines);

// The picture `png` (which states its resolution) as one page whose size follows that
// resolution, the way img2pdf packs scans.
void writeImg2pdfScan(const QString& path, const QString& png);

// The pages of `first` followed by those of `second`, joined by qpdf.
void writeJoined(const QString& path, const QString& first, const QString& second);

// The decoded bytes of every content stream of each page, page by page.
QList<QList<QByteArray>> contentStreams(const QString& path);

// The text pdftotext reads on page `page` (1-based), all whitespace made single spaces.
QString pageTextFlat(const QString& path, int page);

// The words of the PDF as pdftotext reads them, in order.
QStringList pdftotextWords(const QString& path);

// `text` split at whitespace, compatibility forms folded ("ﬁ" becomes "fi").
QStringList wordsOf(const QString& text);

}  // namespace UserPdfs
