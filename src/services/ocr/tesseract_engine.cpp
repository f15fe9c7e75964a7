#include "services/ocr/tesseract_engine.h"

#include <glib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <cmath>
#include <stdexcept>
#include <vips/vips8>

#include "services/conversion/diagnostic_log.h"
#include "services/ocr/hocr.h"
#include "services/ocr/openmp_thread_limit.h"
#include "services/ocr/plain_rgb.h"
#include "utils/conversion_exception.h"

namespace {

const QString noEngineText =
    QStringLiteral("This build does not include the text recognition engine.");
const QString notLoadedText = QStringLiteral("The text recognition engine could not be loaded.");
const QString notAvailableText = QStringLiteral("Text recognition is not available in this build.");

// Page segmentation mode 3: fully automatic, without orientation and script detection;
// mode 1: the same after detecting the page's orientation.
constexpr int automaticPageSegmentation = 3;
constexpr int automaticWithOrientation = 1;
// Below this mean word confidence a first reading may be of a page lying on its side or upside
// down: printed text read upright scores 85 to 96, the same page read upside down about 35.
constexpr int leastUprightConfidence = 60;
constexpr int bytesPerPixel = 4;

std::runtime_error failure(const QString& text) {
    return std::runtime_error(text.toStdString());
}

// Pixels as Tesseract takes them: 8 bits per sample, 1 (grey), 3 (RGB) or 4 (RGBA) bytes per
// pixel.
struct PixelView {
    const unsigned char* bytes = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;
    int bytesPerLine = 0;
};

// What one recognition is asked for besides the pixels.
struct RecognitionCall {
    QString dataDirectory;  // the "tessdata" folder itself
    QString languages;
    double dotsPerInch = 0;
    QString textLayerPath;  // empty: no text layer
};

// The functions of Tesseract's C API that recognition needs, looked up by name in one loaded
// library. A library without any of the first eight is not one we can drive; the text layer
// functions are looked up too but only needed when a layer is asked for.
class TessBinding {
public:
    explicit TessBinding(QLibrary& library)
        : create_(resolve<Create>(library, "TessBaseAPICreate")),
          init3_(resolve<Init3>(library, "TessBaseAPIInit3")),
          setImage_(resolve<SetImage>(library, "TessBaseAPISetImage")),
          setPageSegMode_(resolve<SetPageSegMode>(library, "TessBaseAPISetPageSegMode")),
          getHocrText_(resolve<GetHocrText>(library, "TessBaseAPIGetHOCRText")),
          meanTextConf_(resolve<MeanTextConf>(library, "TessBaseAPIMeanTextConf")),
          delete_(resolve<Delete>(library, "TessBaseAPIDelete")),
          deleteText_(resolve<DeleteText>(library, "TessDeleteText")),
          setVariable_(optional<SetVariable>(library, "TessBaseAPISetVariable")),
          setSourceResolution_(
              optional<SetSourceResolution>(library, "TessBaseAPISetSourceResolution")),
          recognize_(optional<Recognize>(library, "TessBaseAPIRecognize")),
          pdfRendererCreate_(optional<PdfRendererCreate>(library, "TessPDFRendererCreate")),
          beginDocument_(optional<BeginDocument>(library, "TessResultRendererBeginDocument")),
          addImage_(optional<AddImage>(library, "TessResultRendererAddImage")),
          endDocument_(optional<EndDocument>(library, "TessResultRendererEndDocument")),
          deleteRenderer_(optional<DeleteRenderer>(library, "TessDeleteResultRenderer")) {}

    // Recognises the pixels and returns the hOCR text; with a layer path, also writes the
    // text-only PDF of the page there. Tesseract works on this thread alone.
    QString recognize(const PixelView& pixels, const RecognitionCall& call) const {
        QString hocr;
        OpenMpThreadLimit::runOnOneThread([&] { hocr = _recognizeHere(pixels, call); });
        return hocr;
    }

private:
    using Delete = void (*)(void*);

    // One pass of Tesseract over the page, kept open so its text layer can still be written.
    struct Pass {
        std::unique_ptr<void, Delete> handle;
        QString hocr;
        int meanConfidence = 0;  // 0..100 over the words found, 0 without words
    };

    // Pages come upright far more often than not (phone photos are turned by their EXIF
    // orientation before they get here), so the page is read first without orientation
    // detection, which would cost about a third more on every page. A page lying upside down
    // or on its side reads as nonsense of low confidence; only then is it read again with the
    // orientation detected first, and the better of the two readings is kept. Tesseract
    // already reads one of the two sideways turns correctly on the first pass, as vertical
    // text lines.
    QString _recognizeHere(const PixelView& pixels, const RecognitionCall& call) const {
        Pass best = _pass(pixels, call, automaticPageSegmentation);
        // With the orientation data installed, pages scanned sideways or upside down are
        // turned before their lines are read; without it they would come out as gibberish.
        const bool orientationData =
            QFileInfo::exists(QDir(call.dataDirectory).filePath(QStringLiteral("osd.traineddata")));
        if (orientationData && best.meanConfidence < leastUprightConfidence) {
            Pass turned = _pass(pixels, call, automaticWithOrientation);
            if (turned.meanConfidence > best.meanConfidence) {
                best = std::move(turned);
            }
        }
        if (!call.textLayerPath.isEmpty()) {
            _writeTextLayer(best.handle.get(), call);
        }
        return best.hocr;
    }

    Pass _pass(const PixelView& pixels, const RecognitionCall& call, int pageSegmentation) const {
        void* handle = create_();
        if (handle == nullptr) {
            throw OcrUnavailableException(QStringLiteral("The OCR engine could not start."));
        }
        // The handle is deleted on every way out, including the failures below.
        Pass pass{.handle = std::unique_ptr<void, Delete>(handle, delete_)};

        const QByteArray dataPath = call.dataDirectory.toUtf8();
        const QByteArray languageNames = call.languages.toUtf8();
        if (init3_(handle, dataPath.constData(), languageNames.constData()) != 0) {
            throw OcrUnavailableException(
                QStringLiteral("The OCR language data could not be loaded."),
                QStringLiteral("Reinstall the app so the text recognition files are restored."));
        }
        if (setVariable_ != nullptr) {
            // Tesseract narrates its work ("Estimating resolution as 446") on standard error;
            // nobody reading our output asked for that.
            setVariable_(handle, "debug_file", "/dev/null");
        }
        setPageSegMode_(handle, pageSegmentation);
        setImage_(handle, pixels.bytes, pixels.width, pixels.height, pixels.bytesPerPixel,
                  pixels.bytesPerLine);
        if (call.dotsPerInch > 0 && setSourceResolution_ != nullptr) {
            setSourceResolution_(handle, int(std::lround(call.dotsPerInch)));
        }
        if (recognize_ != nullptr && recognize_(handle, nullptr) != 0) {
            throw failure(QStringLiteral("TessBaseAPIRecognize failed"));
        }

        if (char* text = getHocrText_(handle, 0)) {
            const std::unique_ptr<char, DeleteText> textGuard(text, deleteText_);
            pass.hocr = QString::fromUtf8(text);
        }
        pass.meanConfidence = meanTextConf_(handle);
        return pass;
    }

    using Create = void* (*)();
    using Init3 = int (*)(void*, const char*, const char*);
    using SetImage = void (*)(void*, const unsigned char*, int, int, int, int);
    using SetPageSegMode = void (*)(void*, int);
    using GetHocrText = char* (*)(void*, int);
    using MeanTextConf = int (*)(void*);
    using DeleteText = void (*)(char*);
    using SetVariable = int (*)(void*, const char*, const char*);
    using SetSourceResolution = void (*)(void*, int);
    using Recognize = int (*)(void*, void*);
    using PdfRendererCreate = void* (*)(const char*, const char*, int);
    using BeginDocument = int (*)(void*, const char*);
    using AddImage = int (*)(void*, void*);
    using EndDocument = int (*)(void*);
    using DeleteRenderer = void (*)(void*);

    template <typename Function>
    static Function resolve(QLibrary& library, const char* symbol) {
        const auto function = reinterpret_cast<Function>(library.resolve(symbol));
        if (function == nullptr) {
            throw failure(QStringLiteral("%1 has no symbol %2")
                              .arg(library.fileName(), QLatin1String(symbol)));
        }
        return function;
    }

    template <typename Function>
    static Function optional(QLibrary& library, const char* symbol) {
        return reinterpret_cast<Function>(library.resolve(symbol));
    }

    // Tesseract's own PDF renderer in text-only mode: it writes each line on one baseline
    // with its words stretched to their recognised widths, in a glyph-less font that maps
    // every glyph back to Unicode, so viewers find phrases and copy text in any script. The
    // page is the picture's size at its resolution; "{base}.pdf" is the file it writes.
    void _writeTextLayer(void* handle, const RecognitionCall& call) const {
        if (pdfRendererCreate_ == nullptr || beginDocument_ == nullptr || addImage_ == nullptr ||
            endDocument_ == nullptr || deleteRenderer_ == nullptr || recognize_ == nullptr) {
            throw failure(QStringLiteral("this Tesseract has no PDF renderer"));
        }
        if (setVariable_ != nullptr) {
            setVariable_(handle, "textonly_pdf", "1");
        }
        QString base = call.textLayerPath;
        if (base.endsWith(QLatin1String(".pdf"))) {
            base.chop(4);
        }
        const QByteArray baseBytes = QFile::encodeName(base);
        const QByteArray dataPath = QFile::encodeName(call.dataDirectory);
        void* renderer = pdfRendererCreate_(baseBytes.constData(), dataPath.constData(), 1);
        if (renderer == nullptr) {
            throw failure(QStringLiteral("TessPDFRendererCreate failed"));
        }
        const std::unique_ptr<void, DeleteRenderer> rendererGuard(renderer, deleteRenderer_);
        if (beginDocument_(renderer, "") == 0 || addImage_(renderer, handle) == 0 ||
            endDocument_(renderer) == 0) {
            throw failure(QStringLiteral("the text layer could not be written to %1")
                              .arg(call.textLayerPath));
        }
    }

    Create create_;
    Init3 init3_;
    SetImage setImage_;
    SetPageSegMode setPageSegMode_;
    GetHocrText getHocrText_;
    MeanTextConf meanTextConf_;
    Delete delete_;
    DeleteText deleteText_;
    SetVariable setVariable_;  // optional: keeps Tesseract quiet, asks for text-only PDF
    SetSourceResolution setSourceResolution_;
    Recognize recognize_;
    PdfRendererCreate pdfRendererCreate_;
    BeginDocument beginDocument_;
    AddImage addImage_;
    EndDocument endDocument_;
    DeleteRenderer deleteRenderer_;
};

// Decoded pixels in the layout Tesseract takes: red, green, blue, alpha, 8 bits each.
struct RgbaPixels {
    std::unique_ptr<void, decltype(&g_free)> bytes{nullptr, &g_free};
    int width = 0;
    int height = 0;
};

// Throws vips::VError when the bytes are not a picture libvips can read. The pixels are kept
// as stored (no EXIF rotation), because the searchable PDF shows the stored picture and the
// word boxes must fit it.
RgbaPixels decodeRgba(const QByteArray& bytes) {
    const vips::VImage image =
        plainRgb(vips::VImage::new_from_buffer(bytes.constData(), bytes.size(), ""))
            .bandjoin_const({255});

    RgbaPixels pixels;
    size_t size = 0;
    pixels.bytes.reset(image.write_to_memory(&size));
    pixels.width = image.width();
    pixels.height = image.height();
    return pixels;
}

}  // namespace

TesseractEngine::Locations TesseractEngine::Locations::standard() {
    return Locations{.executableFolder = runningExecutableFolder(),
                     .libraryNames = systemLibraryNames(),
                     .dataDirectory = QString()};
}

TesseractEngine::TesseractEngine() : TesseractEngine(Locations::standard()) {}

TesseractEngine::TesseractEngine(Locations locations) : locations_(std::move(locations)) {}

bool TesseractEngine::isAvailable() {
    // Holding the lock through the probe makes concurrent first callers wait for the one
    // answer instead of loading the library several times.
    const QMutexLocker lock(&mutex_);
    if (!available_) {
        unavailableReason_ = _probe();
        available_ = !unavailableReason_.has_value();
    }
    return *available_;
}

std::optional<QString> TesseractEngine::unavailableReason() const {
    const QMutexLocker lock(&mutex_);
    return unavailableReason_;
}

OcrPage TesseractEngine::recognize(const QString& imagePath, const QString& language) {
    if (!isAvailable()) {
        throw OcrUnavailableException(unavailableReason().value_or(notAvailableText));
    }
    const OcrJob job{
        .imagePath = imagePath,
        .language = language,
        .dataDirectory = _dataDirectory(),
    };
    const QString name = QFileInfo(imagePath).fileName();
    try {
        return _recognizeFile(job);
    } catch (const OcrUnavailableException&) {
        throw;
    } catch (const std::exception& error) {
        DiagnosticLog::writeFailure(QStringLiteral("OCR recognition failed for %1: %2")
                                        .arg(imagePath, QString::fromUtf8(error.what())));
    } catch (...) {
        DiagnosticLog::writeFailure(
            QStringLiteral("OCR recognition failed for %1: unknown error").arg(imagePath));
    }
    throw OcrUnavailableException(
        QStringLiteral("Text recognition failed on %1.").arg(name),
        QStringLiteral("The page may be damaged, or stored in a format the engine cannot read. "
                       "Try converting the file to PNG first."));
}

OcrPage TesseractEngine::recognizePicture(const QImage& picture, const PictureJob& job) {
    if (!isAvailable()) {
        throw OcrUnavailableException(unavailableReason().value_or(notAvailableText));
    }
    try {
        const std::unique_ptr<QLibrary> library = _open();
        if (!library) {
            throw OcrUnavailableException(noEngineText);
        }
        const TessBinding tess(*library);
        // Grey is passed as it is: Tesseract reads one band faster than three.
        const bool grey = picture.format() == QImage::Format_Grayscale8;
        const QImage pixels = grey || picture.format() == QImage::Format_RGB888
                                  ? picture
                                  : picture.convertToFormat(QImage::Format_RGB888);
        if (pixels.isNull()) {
            throw failure(QStringLiteral("the picture is empty"));
        }
        const PixelView view{.bytes = pixels.constBits(),
                             .width = pixels.width(),
                             .height = pixels.height(),
                             .bytesPerPixel = grey ? 1 : 3,
                             .bytesPerLine = int(pixels.bytesPerLine())};
        const QString hocr =
            tess.recognize(view, {.dataDirectory = dataDirectoryFor(_dataDirectory()),
                                  .languages = job.languages,
                                  .dotsPerInch = job.dotsPerInch,
                                  .textLayerPath = job.textLayerPath});
        return Hocr::parse(hocr, pixels.width(), pixels.height());
    } catch (const OcrUnavailableException&) {
        throw;
    } catch (const std::exception& error) {
        DiagnosticLog::writeFailure(QStringLiteral("OCR recognition failed for a %1 x %2 page: %3")
                                        .arg(picture.width())
                                        .arg(picture.height())
                                        .arg(QString::fromUtf8(error.what())));
    }
    throw OcrUnavailableException(
        QStringLiteral("Text recognition failed on this page."),
        QStringLiteral("The page may be damaged, or stored in a format the engine cannot read. "
                       "Try converting the file to PNG first."));
}

QStringList TesseractEngine::installedLanguages() const {
    const QDir data(dataDirectoryFor(_dataDirectory()));
    QStringList languages;
    for (const QFileInfo& entry :
         data.entryInfoList({QStringLiteral("*.traineddata")}, QDir::Files, QDir::Name)) {
        const QString name = entry.completeBaseName();
        if (name != QLatin1String("osd")) {
            languages.append(name);
        }
    }
    return languages;
}

QString TesseractEngine::_dataDirectory() const {
    return locations_.dataDirectory.isEmpty() ? defaultDataDirectory(locations_.executableFolder)
                                              : locations_.dataDirectory;
}

QString TesseractEngine::defaultDataDirectory() {
    return defaultDataDirectory(runningExecutableFolder());
}

QString TesseractEngine::defaultDataDirectory(const QString& executableFolder) {
    const QString configured = qEnvironmentVariable("FERROWICK_TESSDATA");
    if (!configured.isEmpty()) {
        return configured;
    }
    if (!executableFolder.isEmpty()) {
        const QString bundled = QDir(executableFolder).filePath(QStringLiteral("tessdata"));
        if (QFileInfo(bundled).isDir()) {
            return bundled;
        }
    }
    // The system's own Tesseract data, where the distribution's language packages put it.
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty()) {
        return prefix;
    }
    return QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
}

QString TesseractEngine::dataDirectoryFor(const QString& folder) {
    if (QFileInfo(QDir::cleanPath(folder)).fileName() == QLatin1String("tessdata")) {
        return folder;
    }
    return QDir(folder).filePath(QStringLiteral("tessdata"));
}

QString TesseractEngine::runningExecutableFolder() {
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!executable.isEmpty()) {
        return QFileInfo(executable).absolutePath();
    }
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QStringList TesseractEngine::systemLibraryNames() {
    return {QStringLiteral("libtesseract.so.5"), QStringLiteral("libtesseract.so"),
            QStringLiteral("libtesseract.dylib")};
}

std::optional<QString> TesseractEngine::_probe() const {
    try {
        const std::unique_ptr<QLibrary> library = _open();
        if (!library) {
            return noEngineText;
        }
        const TessBinding binding(*library);
        return std::nullopt;
    } catch (...) {
        return notLoadedText;
    }
}

std::unique_ptr<QLibrary> TesseractEngine::_open() const {
    // A library shipped next to the program wins over the system's, so a bundled build is
    // never replaced by whatever version the system happens to have.
    const QString& folderPath = locations_.executableFolder;
    if (!folderPath.isEmpty() && QFileInfo(folderPath).isDir()) {
        const QFileInfoList entries = QDir(folderPath).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString name = entry.fileName().toLower();
            if (name.startsWith(QLatin1String("libtesseract")) &&
                (name.endsWith(QLatin1String(".dll")) || name.contains(QLatin1String(".so")) ||
                 name.endsWith(QLatin1String(".dylib")))) {
                auto library = std::make_unique<QLibrary>(entry.absoluteFilePath());
                if (!library->load()) {
                    throw failure(library->errorString());
                }
                return library;
            }
        }
    }
    for (const QString& name : locations_.libraryNames) {
        auto library = std::make_unique<QLibrary>(name);
        if (library->load()) {
            return library;
        }
    }
    return nullptr;
}

OcrPage TesseractEngine::_recognizeFile(const OcrJob& job) const {
    const std::unique_ptr<QLibrary> library = _open();
    if (!library) {
        throw OcrUnavailableException(noEngineText);
    }
    const TessBinding tess(*library);

    QFile file(job.imagePath);
    if (!file.open(QIODevice::ReadOnly)) {
        throw failure(QStringLiteral("could not open the file: %1").arg(file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw failure(QStringLiteral("could not read the file: %1").arg(file.errorString()));
    }

    RgbaPixels pixels;
    try {
        pixels = decodeRgba(bytes);
    } catch (const vips::VError&) {
        vips_error_clear();
        throw OcrUnavailableException(QStringLiteral("%1 could not be read for text recognition.")
                                          .arg(QFileInfo(job.imagePath).fileName()));
    }

    const PixelView view{.bytes = static_cast<const unsigned char*>(pixels.bytes.get()),
                         .width = pixels.width,
                         .height = pixels.height,
                         .bytesPerPixel = bytesPerPixel,
                         .bytesPerLine = pixels.width * bytesPerPixel};
    const QString hocr = tess.recognize(
        view, {.dataDirectory = dataDirectoryFor(job.dataDirectory), .languages = job.language});
    return Hocr::parse(hocr, pixels.width, pixels.height);
}
