#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// PDFs made by the tests themselves: text pages written with libharu (real text, so pdftotext
// can read it back), photo-like pictures made with libvips, and what qpdf can tell about a
// result. Every writer raises std::runtime_error when it fails.
namespace PdfFixtures {

struct Bookmark {
    QString title;
    int page = 0;  // 0-based
    QList<Bookmark> children;
};

// One page per text, each text drawn in Helvetica near the top of an A4-sized page.
void writeTextPdf(const QString& path, const QStringList& pageTexts,
                  const QList<Bookmark>& bookmarks = {});

// Pages "Linked page N" where page 1 links to the last page and the last page back to page 1.
void writeLinkedPdf(const QString& path, int pageCount);

struct PhotoPage {
    QString text;
    int photos = 1;
};

// Pages with text and photo-like pictures of 600 × 450 pixels drawn at 2 × 1.5 inches, that is
// at 300 ppi. The first `jpegPhotos` pictures are stored as JPEG (quality 92), the rest as
// Flate-compressed samples.
void writePhotoPdf(const QString& path, const QList<PhotoPage>& pages, int jpegPhotos);

// A photo-like RGB picture, different for every seed.
QByteArray photoSamples(int width, int height, int seed);
QByteArray photoJpeg(int width, int height, int seed, int quality = 92);

struct FormField {
    int page = 0;  // 0-based
    QString name;
    QString value;
};

// Pages "{text}" with filled text fields, each with its appearance drawn, laid out as form
// designers write them: widget and field in one object, listed in the catalog's AcroForm with
// Helvetica as its default resource.
void writeFormPdf(const QString& path, const QStringList& pageTexts, const QList<FormField>& fields,
                  bool needAppearances = false);

// Every field with a value as "{full name}={value}" in the form's order, then "NeedAppearances"
// when the form asks viewers to draw appearances.
QStringList formFields(const QString& path);

// The value of one line of pdfinfo's report, such as "Form" → "AcroForm".
QString pdfInfo(const QString& path, const QString& key);

// A copy of `source` that opens only with the user password "secret".
void writeEncryptedCopy(const QString& source, const QString& path);

// Files under a .pdf name that nothing can be made from, each made the way users come by it.
enum class BadPdf {
    empty,            // 0 bytes: a copy or download that never started
    pngRenamed,       // a picture saved under a .pdf name
    truncatedHalf,    // the first half of a 10-page PDF, as a broken download leaves it
    linearizedHalf,   // the same of a "fast web view" PDF: its first page's table survives
    encrypted,        // opens only with the user password "secret"
    onlyPageMissing,  // sound structure, but the page tree points at an object that is gone
};

// Writes the bad file of that kind to `path`.
void writeBadPdf(BadPdf kind, const QString& path);

// A copy of `source` with stray bytes after its header, so every offset its cross-reference
// table gives is wrong: readers rebuild the table and find every object and page.
void writeShiftedCopy(const QString& source, const QString& path);

// The text of one page (1-based) as pdftotext reads it, trimmed.
QString pageText(const QString& path, int page);

// The number of pages qpdf finds; -1 when it cannot open the file.
int pageCount(const QString& path);

// Every bookmark in reading order as "{depth}:{title}->{0-based page}", where the page is -1
// when the bookmark points at no page of the file.
QStringList bookmarks(const QString& path);

// Every link annotation as "{0-based page}->{0-based target page}", the target -1 when the link
// points at no page of the file.
QStringList links(const QString& path);

// The stored sizes of the distinct pictures the pages' resources hold, summed.
qint64 storedImageBytes(const QString& path);

// The number of distinct pictures the pages' resources hold.
int imageCount(const QString& path);

}  // namespace PdfFixtures
