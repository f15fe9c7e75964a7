#include "services/document/text_document_converter.h"
#include "services/engine_module/document_converter_module.h"
#include "services/engine_module/pdf_tools_module.h"
#include "state/registry_engines.h"
#include "state/service_registry.h"
#include "utils/conversion_exception.h"

namespace {

// Stands where Tesseract would: this program never recognises text, and says so if asked.
class NoTextRecognition final : public OcrEngine {
public:
    bool isAvailable() override { return false; }

    std::optional<QString> unavailableReason() const override { return _reason(); }

    OcrPage recognize(const QString&, const QString&) override {
        throw OcrUnavailableException(_reason());
    }

    OcrPage recognizePicture(const QImage&, const PictureJob&) override {
        throw OcrUnavailableException(_reason());
    }

private:
    static QString _reason() {
        return QStringLiteral("Text recognition is not part of this program.");
    }
};

// Answers "no" without loading libheif: no picture output is made here.
class NoHeif final : public HeifSupport {
public:
    bool canWriteHeic() override { return false; }
    bool canWriteAvif() override { return false; }
    bool canReadHeif() override { return false; }
};

class DocumentOnlyEngines final : public RegistryEngines {
public:
    std::shared_ptr<OcrEngine> makeOcrEngine() override {
        return std::make_shared<NoTextRecognition>();
    }

    std::shared_ptr<HeifSupport> makeHeifSupport() override { return std::make_shared<NoHeif>(); }

    MediaProbes::SizeProbe pictureSizeProbe(FfmpegService&) override { return {}; }

    void registerConverters(ConverterService& service, ServiceRegistry&) override {
        // Word, RTF, Markdown and text to text here; to documents (and DOCX inputs) through
        // the engine module. PDF inputs need the PDF renderer and the picture library, and go
        // to the full program.
        service.registerConverter(
            std::make_shared<TextDocumentConverter>(std::make_unique<DocumentConverterModule>()));
    }

    std::unique_ptr<PdfToolsEngine> makePdfToolsService() override {
        return std::make_unique<PdfToolsModule>();
    }

    // The command line shows no file in a file manager.
    std::shared_ptr<FileManager> makeFileManager() override { return nullptr; }
};

}  // namespace

std::unique_ptr<RegistryEngines> documentEngines() {
    return std::make_unique<DocumentOnlyEngines>();
}
