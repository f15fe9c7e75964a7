/*
 * Builds PDF files for tests and reads finished ones back as plain strings and numbers that a test
 * can compare. Text, link and photo pages go through a libharu document that lives for one call,
 * while forms, encryption and damaged structure are made with qpdf. The damaged kinds start from a
 * sound file written beside the target, which is then cut or altered and removed. The readers open
 * the path afresh on each call, through qpdf or through the pdfinfo and pdftotext programs, so no
 * state is shared between calls.
 */
#include "support/pdf_fixtures.h"

#include <hpdf.h>

#include <QFile>
#include <QProcess>
#include <functional>
#include <map>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <stdexcept>
#include <vips/vips8>

namespace PdfFixtures {

namespace {

// Raising here is what lets the libharu calls below go without status checks; both numbers go into
// the message because the detail code narrows down the error code.
void onHaruError(HPDF_STATUS error, HPDF_STATUS detail, void*) {
    throw std::runtime_error("libharu error " + std::to_string(error) + "/" +
                             std::to_string(detail));
}

// Owns one libharu document from creation to release. Page, outline and image handles belong to
// that document, so they must not be used after this object ends.
class HaruDocument {
public:
    HaruDocument() : pdf_(HPDF_New(onHaruError, nullptr)) {
        if (!pdf_) {
            // A constructor that raises gets no destructor call, so HPDF_Free never sees the null
            // handle.
            throw std::runtime_error("libharu could not start");
        }
        HPDF_SetCompressionMode(pdf_, HPDF_COMP_ALL);
    }
    ~HaruDocument() { HPDF_Free(pdf_); }
    HPDF_Doc get() const { return pdf_; }

    // PDF coordinates start at the bottom left, so the baseline is the page height less 72 points:
    // about 842 - 72 = 770 on A4. The text passes through Latin-1, so characters outside that set
    // do not survive.
    HPDF_Page addTextPage(const QString& text) {
        HPDF_Page page = HPDF_AddPage(pdf_);
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, HPDF_GetFont(pdf_, "Helvetica", nullptr), 18);
        HPDF_Page_TextOut(page, 72, HPDF_Page_GetHeight(page) - 72, text.toLatin1().constData());
        // The text object must be closed before the page is handed back, since links and pictures
        // are added to it later and libharu refuses to draw an image inside a text object.
        HPDF_Page_EndText(page);
        return page;
    }

    void save(const QString& path) { HPDF_SaveToFile(pdf_, QFile::encodeName(path).constData()); }

private:
    HPDF_Doc pdf_;
};

// Adds the bookmarks under `parent`, a null parent meaning the top level, and calls itself for the
// children with the new outline as their parent. Each bookmark's 0-based page must be an index
// into `pages`, so every page has to exist before this runs. An empty list ends the recursion.
void addBookmarks(HPDF_Doc pdf, HPDF_Outline parent, const QList<Bookmark>& bookmarks,
                  const QList<HPDF_Page>& pages) {
    for (const Bookmark& bookmark : bookmarks) {
        HPDF_Outline outline =
            HPDF_CreateOutline(pdf, parent, bookmark.title.toLatin1().constData(), nullptr);
        HPDF_Destination destination = HPDF_Page_CreateDestination(pages.at(bookmark.page));
        HPDF_Outline_SetDestination(outline, destination);
        HPDF_Outline_SetOpened(outline, HPDF_TRUE);
        addBookmarks(pdf, outline, bookmark.children, pages);
    }
}

vips::VImage photo(int width, int height, int seed) {
    using vips::VImage;
    // Blurred noise over a colour gradient: detail a camera would record, which JPEG cannot
    // squeeze away for free.
    std::vector<VImage> bands;
    for (int band = 0; band < 3; ++band) {
        // Three seeds are set aside for each picture, one per band: seed 1 uses 3, 4 and 5, seed 2
        // uses 6, 7 and 8. Neighbouring pictures therefore share no noise, and the same seed asks
        // for the same noise again.
        bands.push_back(VImage::gaussnoise(width, height,
                                           VImage::option()
                                               ->set("mean", 128.0)
                                               ->set("sigma", 50.0)
                                               ->set("seed", seed * 3 + band)));
    }
    VImage noise = VImage::bandjoin(bands).gaussblur(1.2);
    VImage xy = VImage::xyz(width, height);
    // The first band rises from left to right and the second from top to bottom, both from 0 to
    // just under 255. The third rises along the diagonal to about 127 and is lifted by 20 per
    // seed, so pictures differ in tint as well as in noise.
    VImage gradient = VImage::bandjoin(
        std::vector<VImage>{xy[0] * (255.0 / width), xy[1] * (255.0 / height),
                            (xy[0] + xy[1]) * (127.0 / (width + height)) + seed * 20.0});
    // Halving the sum brings noise and gradient back towards the 0 to 255 range, and the cast
    // clips what still falls outside it. The final copy changes only the colour space label, not
    // the pixels.
    return ((noise + gradient) / 2.0)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// No password is given, so a file that needs one raises here, as does one qpdf cannot repair.
// Object handles taken from the document depend on it, so callers keep the returned pointer for as
// long as they use them.
std::unique_ptr<QPDF> openWithQpdf(const QString& path) {
    auto document = std::make_unique<QPDF>();
    document->setSuppressWarnings(true);
    document->processFile(QFile::encodeName(path).constData());
    return document;
}

}  // namespace

void writeTextPdf(const QString& path, const QStringList& pageTexts,
                  const QList<Bookmark>& bookmarks) {
    HaruDocument document;
    QList<HPDF_Page> pages;
    for (const QString& text : pageTexts) {
        pages.append(document.addTextPage(text));
    }
    addBookmarks(document.get(), nullptr, bookmarks, pages);
    document.save(path);
}

// Needs at least one page, because the first and last are taken unconditionally. With three pages,
// links() reports "0->2" and "2->0"; with one page, both links sit on it and point to itself.
void writeLinkedPdf(const QString& path, int pageCount) {
    HaruDocument document;
    QList<HPDF_Page> pages;
    for (int page = 1; page <= pageCount; ++page) {
        pages.append(document.addTextPage(QStringLiteral("Linked page %1").arg(page)));
    }
    const HPDF_Rect area = {72, 600, 300, 700};
    HPDF_Page_CreateLinkAnnot(pages.first(), area, HPDF_Page_CreateDestination(pages.last()));
    HPDF_Page_CreateLinkAnnot(pages.last(), area, HPDF_Page_CreateDestination(pages.first()));
    document.save(path);
}

// Returns the bare samples row by row, three bytes per pixel and no header: 600 × 450 pixels give
// 810000 bytes.
QByteArray photoSamples(int width, int height, int seed) {
    const vips::VImage picture = photo(width, height, seed);
    if (picture.bands() != 3) {
        throw std::runtime_error("a photo must have three bands");
    }
    size_t size = 0;
    void* memory = picture.write_to_memory(&size);
    QByteArray bytes(static_cast<const char*>(memory), static_cast<qsizetype>(size));
    // The buffer was allocated by libvips for the caller, and the byte array above holds its own
    // copy, so it is released here with GLib's free.
    g_free(memory);
    return bytes;
}

QByteArray photoJpeg(int width, int height, int seed, int quality) {
    VipsBlob* blob =
        photo(width, height, seed).jpegsave_buffer(vips::VImage::option()->set("Q", quality));
    size_t size = 0;
    const void* data = vips_blob_get(blob, &size);
    QByteArray bytes(static_cast<const char*>(data), static_cast<qsizetype>(size));
    // The blob is reference counted and owned by this function. It may go only after the copy
    // above, because `data` points into it.
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

void writePhotoPdf(const QString& path, const QList<PhotoPage>& pages, int jpegPhotos) {
    constexpr int width = 600;
    constexpr int height = 450;
    HaruDocument document;
    // Counts pictures across all pages, not per page, and serves as the seed too, so no picture
    // repeats. With pages of 2 and 1 photos and `jpegPhotos` 2, pictures 0 and 1 on the first page
    // are JPEG and picture 2 on the second is stored from samples.
    int made = 0;
    for (const PhotoPage& description : pages) {
        HPDF_Page page = document.addTextPage(description.text);
        for (int i = 0; i < description.photos; ++i, ++made) {
            HPDF_Image image;
            if (made < jpegPhotos) {
                // The byte array ends with this branch, before the document is saved; that works
                // because libharu copies the data into the image while loading it.
                const QByteArray jpeg = photoJpeg(width, height, made);
                image = HPDF_LoadJpegImageFromMem(
                    document.get(), reinterpret_cast<const HPDF_BYTE*>(jpeg.constData()),
                    static_cast<HPDF_UINT>(jpeg.size()));
            } else {
                const QByteArray samples = photoSamples(width, height, made);
                image = HPDF_LoadRawImageFromMem(
                    document.get(), reinterpret_cast<const HPDF_BYTE*>(samples.constData()), width,
                    height, HPDF_CS_DEVICE_RGB, 8);
            }
            // 2 × 1.5 inches, one under the other below the text.
            HPDF_Page_DrawImage(page, image, 72, 560 - i * 140, 144, 108);
        }
    }
    document.save(path);
}

void writeEncryptedCopy(const QString& source, const QString& path) {
    auto document = openWithQpdf(source);
    QPDFWriter writer(*document, QFile::encodeName(path).constData());
    // The user password comes first and the owner password second. Every permission is granted, so
    // what the copy restricts is opening it; the last argument encrypts the metadata as well.
    writer.setR6EncryptionParameters("secret", "owner", true, true, true, true, true, true,
                                     qpdf_r3p_full, true);
    writer.write();
}

namespace {

// Replaces whatever the file held. A short write counts as a failure too, while empty input
// succeeds and leaves a file of 0 bytes.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        throw std::runtime_error("could not write " + path.toStdString());
    }
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("could not read " + path.toStdString());
    }
    return file.readAll();
}

QStringList tenPages() {
    QStringList texts;
    for (int page = 1; page <= 10; ++page) {
        texts.append(QStringLiteral("Whole page %1").arg(page));
    }
    return texts;
}

}  // namespace

// Builds the document object by object: pages first, then one widget per field attached to its
// page, and last the AcroForm that lists them. A field's page must be an index into `pageTexts`;
// another number raises std::out_of_range.
void writeFormPdf(const QString& path, const QStringList& pageTexts, const QList<FormField>& fields,
                  bool needAppearances) {
    QPDF document;
    document.emptyPDF();
    // Being an indirect object, the font is written once and referred to by the pages, the field
    // appearances and the form's default resources alike.
    QPDFObjectHandle helvetica = document.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/Helv", helvetica);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);

    std::vector<QPDFObjectHandle> pages;
    for (const QString& text : pageTexts) {
        QPDFObjectHandle page =
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents",
                        QPDFObjectHandle::newStream(&document, "BT /Helv 18 Tf 72 740 Td (" +
                                                                   text.toStdString() + ") Tj ET"));
        // Every page gets its own empty array, because the field loop appends to it without
        // checking that it is there.
        page.replaceKey("/Annots", QPDFObjectHandle::newArray());
        pages.push_back(document.makeIndirectObject(page));
        // The false argument appends after the existing pages, which keeps the page order equal to
        // the index used in `pages`.
        QPDFPageDocumentHelper(document).addPage(QPDFPageObjectHelper(pages.back()), false);
    }
    QPDFObjectHandle fieldList = QPDFObjectHandle::newArray();
    for (const FormField& field : fields) {
        const std::string value = field.value.toStdString();
        QPDFObjectHandle appearance = QPDFObjectHandle::newStream(
            &document, "/Tx BMC q BT /Helv 12 Tf 0 g 2 6 Td (" + value + ") Tj ET Q EMC");
        // This is a handle on the stream's own dictionary, so the keys set below land in the
        // appearance stream itself and make it a form XObject.
        QPDFObjectHandle form = appearance.getDict();
        form.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        form.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        // The box is 240 × 20 points, the same size as the widget's rectangle (72 to 312 by 680 to
        // 700), so viewers draw the appearance unscaled. Change the two together.
        form.replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 240 20]"));
        form.replaceKey("/Resources", resources);
        // The widget has to be indirect because both the page's annotations and the form's field
        // list refer to it; a direct one would be written out twice as two unrelated objects.
        QPDFObjectHandle widget = document.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Widget /FT /Tx /F 4 /Rect [72 680 312 700] "
            "/DA (/Helv 12 Tf 0 g) >>"));
        widget.replaceKey("/T", QPDFObjectHandle::newUnicodeString(field.name.toStdString()));
        widget.replaceKey("/V", QPDFObjectHandle::newUnicodeString(value));
        QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
        states.replaceKey("/N", appearance);
        widget.replaceKey("/AP", states);
        QPDFObjectHandle page = pages.at(static_cast<size_t>(field.page));
        widget.replaceKey("/P", page);
        // The handle returned by getKey shares the page's array, so appending here changes the
        // page without setting the key again.
        page.getKey("/Annots").appendItem(widget);
        fieldList.appendItem(widget);
    }
    QPDFObjectHandle defaults = QPDFObjectHandle::newDictionary();
    defaults.replaceKey("/Font", fonts);
    QPDFObjectHandle acroForm = QPDFObjectHandle::newDictionary();
    acroForm.replaceKey("/Fields", fieldList);
    acroForm.replaceKey("/DR", defaults);
    // In a default appearance, size 0 means that the viewer picks a size to fit. The widgets above
    // carry their own setting of 12 points, which takes precedence.
    acroForm.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 0 Tf 0 g"));
    if (needAppearances) {
        acroForm.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
    }
    document.getRoot().replaceKey("/AcroForm", document.makeIndirectObject(acroForm));
    QPDFWriter writer(document, QFile::encodeName(path).constData());
    writer.write();
}

QStringList formFields(const QString& path) {
    auto document = openWithQpdf(path);
    QPDFAcroFormDocumentHelper form(*document);
    QStringList fields;
    // The full name joins the names of parent fields with dots. A field without a value still
    // gives a line, with nothing after the equals sign.
    for (QPDFFormFieldObjectHelper& field : form.getFormFields()) {
        fields.append(QString::fromStdString(field.getFullyQualifiedName()) + "=" +
                      QString::fromStdString(field.getValueAsString()));
    }
    if (form.getNeedAppearances()) {
        fields.append(QStringLiteral("NeedAppearances"));
    }
    return fields;
}

QString pdfInfo(const QString& path, const QString& key) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    // False covers both a program that could not be started and one that runs longer than 30
    // seconds. The marker text is returned instead of raising, so it shows up in the test's
    // comparison.
    if (!process.waitForFinished(30000)) {
        return QStringLiteral("<pdfinfo failed>");
    }
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
        // The colon is part of the match, so "Page" finds neither "Pages:" nor "Page size:". For
        // "Form:   AcroForm" the first 5 characters are dropped and the rest is trimmed; a key
        // with no line gives an empty string.
        if (line.startsWith(key + QLatin1Char(':'))) {
            return line.mid(key.size() + 1).trimmed();
        }
    }
    return {};
}

// The first two kinds return early because they never create the sound file; the others break out
// of the switch to reach its removal at the end.
void writeBadPdf(BadPdf kind, const QString& path) {
    const QString whole = path + QStringLiteral(".whole.pdf");
    switch (kind) {
        case BadPdf::empty:
            writeBytes(path, {});
            return;
        case BadPdf::pngRenamed:
            vips::VImage::black(64, 48).pngsave(path.toUtf8().constData(),
                                                vips::VImage::option()->set("strip", true));
            return;
        case BadPdf::truncatedHalf: {
            writeTextPdf(whole, tenPages());
            // A PDF written in the plain way keeps its cross-reference table and trailer at the
            // end, so the first half loses both. An odd size rounds down: 5001 bytes leave 2500.
            const QByteArray bytes = readBytes(whole);
            writeBytes(path, bytes.left(bytes.size() / 2));
            break;
        }
        case BadPdf::linearizedHalf: {
            writeTextPdf(whole, tenPages());
            {
                // The inner block ends the writer and its document before `path` is read back and
                // overwritten with its own first half.
                auto document = openWithQpdf(whole);
                QPDFWriter writer(*document, QFile::encodeName(path).constData());
                writer.setLinearization(true);
                writer.write();
            }
            const QByteArray bytes = readBytes(path);
            writeBytes(path, bytes.left(bytes.size() / 2));
            break;
        }
        case BadPdf::encrypted:
            writeTextPdf(whole, {QStringLiteral("Secret page")});
            writeEncryptedCopy(whole, path);
            break;
        case BadPdf::onlyPageMissing: {
            writeTextPdf(whole, {QStringLiteral("Lost page")});
            auto document = openWithQpdf(whole);
            // Only the object's number is kept, since the replacement below goes by number and
            // leaves the reference in the page tree untouched.
            const QPDFObjGen page = document->getAllPages().front().getObjGen();
            // The page tree keeps its reference; the object it names becomes nothing.
            document->replaceObject(page, QPDFObjectHandle::newNull());
            QPDFWriter writer(*document, QFile::encodeName(path).constData());
            writer.write();
            break;
        }
    }
    // By now the case blocks have ended and released their qpdf documents, so nothing still has
    // the file open when it is removed.
    QFile::remove(whole);
}

void writeShiftedCopy(const QString& source, const QString& path) {
    QByteArray bytes = readBytes(source);
    // Points just past the first line: 9 for a header of "%PDF-1.3" and a newline. If there is no
    // newline, indexOf gives -1 and the bytes go in at the very start.
    const qsizetype headerEnd = bytes.indexOf('\n') + 1;
    // The percent sign and the newline make this a PDF comment on its own line, so the objects
    // stay readable. It is 40 bytes long: an object listed at offset 100 now begins at 140.
    bytes.insert(headerEnd, "% stray bytes a broken tool left behind\n");
    writeBytes(path, bytes);
}

QString pageText(const QString& path, int page) {
    QProcess process;
    // The same number as first and last page limits the output to one page, and the final dash
    // sends it to standard output. Trimming also removes the form feed that pdftotext puts after a
    // page.
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                   QString::number(page), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QStringLiteral("<pdftotext failed>");
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

int pageCount(const QString& path) {
    // Reading the page tree is inside the try as well, so a file that opens but whose pages cannot
    // be walked also gives -1.
    try {
        return static_cast<int>(openWithQpdf(path)->getAllPages().size());
    } catch (const std::exception&) {
        return -1;
    }
}

QStringList bookmarks(const QString& path) {
    auto document = openWithQpdf(path);
    // Destinations name a page by its object, not by its position, so this map turns object
    // numbers into 0-based indexes.
    std::map<QPDFObjGen, int> pageIndex;
    const auto& pages = document->getAllPages();
    for (size_t i = 0; i < pages.size(); ++i) {
        pageIndex[pages[i].getObjGen()] = static_cast<int>(i);
    }
    QPDFOutlineDocumentHelper outlines(*document);
    QStringList lines;
    // A std::function is used because the lambda has to call itself by name. Each bookmark is
    // listed before its children, giving for example "0:Intro->0" and then "1:Part->2".
    std::function<void(std::vector<QPDFOutlineObjectHelper>, int)> walk =
        [&](std::vector<QPDFOutlineObjectHelper> items, int depth) {
            for (QPDFOutlineObjectHelper& item : items) {
                QPDFObjectHandle page = item.getDestPage();
                // A bookmark without a page yields a null object, which is not indirect; it goes
                // straight to the "not found" result and is listed with -1.
                const auto found =
                    page.isIndirect() ? pageIndex.find(page.getObjGen()) : pageIndex.end();
                lines.append(QStringLiteral("%1:%2->%3")
                                 .arg(depth)
                                 .arg(QString::fromStdString(item.getTitle()))
                                 .arg(found == pageIndex.end() ? -1 : found->second));
                walk(item.getKids(), depth + 1);
            }
        };
    walk(outlines.getTopLevelOutlines(), 0);
    return lines;
}

QStringList links(const QString& path) {
    auto document = openWithQpdf(path);
    const auto& pages = document->getAllPages();
    // Direct objects have no number of their own to compare, so they are turned away before the
    // search can match one.
    const auto indexOf = [&pages](QPDFObjectHandle page) {
        for (size_t i = 0; i < pages.size(); ++i) {
            if (page.isIndirect() && pages[i].getObjGen() == page.getObjGen()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    QStringList lines;
    for (size_t i = 0; i < pages.size(); ++i) {
        QPDFObjectHandle page = pages[i];
        QPDFObjectHandle annotations = page.getKey("/Annots");
        // Pages without annotations have no such array and add no lines.
        if (!annotations.isArray()) {
            continue;
        }
        for (QPDFObjectHandle annotation : annotations.aitems()) {
            QPDFObjectHandle destination = annotation.getKey("/Dest");
            // An explicit destination is an array whose first item is the page. A missing or named
            // destination is not looked up and gives -1.
            const int target = destination.isArray() && destination.getArrayNItems() > 0
                                   ? indexOf(destination.getArrayItem(0))
                                   : -1;
            lines.append(QStringLiteral("%1->%2").arg(i).arg(target));
        }
    }
    return lines;
}

int imageCount(const QString& path) {
    auto document = openWithQpdf(path);
    std::set<QPDFObjGen> seen;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*document).getAllPages()) {
        // The true argument also searches form XObjects nested in the page. Collecting object
        // numbers in a set counts a picture shared by several pages once.
        page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&,
                                    const std::string&) { seen.insert(image.getObjGen()); });
    }
    return static_cast<int>(seen.size());
}

qint64 storedImageBytes(const QString& path) {
    auto document = openWithQpdf(path);
    std::set<QPDFObjGen> seen;
    qint64 total = 0;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*document).getAllPages()) {
        page.forEachImage(true,
                          [&](QPDFObjectHandle& image, QPDFObjectHandle&, const std::string&) {
                              // The insert reports whether the number was new, so a shared picture
                              // adds its size only at first sight. The raw data is measured before
                              // any filter is undone, which makes this the compressed size.
                              if (seen.insert(image.getObjGen()).second) {
                                  total += static_cast<qint64>(image.getRawStreamData()->getSize());
                              }
                          });
    }
    return total;
}

}  // namespace PdfFixtures
