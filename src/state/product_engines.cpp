#include "services/conversion/product_converters.h"
#include "services/image/image_probe.h"
#include "services/ocr/ocr_service.h"
#include "services/ocr/tesseract_engine.h"
#include "services/pdf_tools/pdf_tools_service.h"
#include "state/registry_engines.h"
#include "state/service_registry.h"

namespace {

class AllProductEngines final : public RegistryEngines {
public:
    std::shared_ptr<OcrEngine> makeOcrEngine() override {
        return std::make_shared<TesseractEngine>();
    }

    std::shared_ptr<HeifSupport> makeHeifSupport() override {
        return std::make_shared<LibvipsHeifSupport>();
    }

    MediaProbes::SizeProbe pictureSizeProbe(FfmpegService& ffmpeg) override {
        // Pictures are measured from their header, the right way up, without a child process.
        FfmpegService* fallback = &ffmpeg;
        return [fallback](const QString& path) { return ImageProbe::dimensions(path, fallback); };
    }

    void registerConverters(ConverterService& service, ServiceRegistry& registry) override {
        ocr_ = std::make_unique<OcrService>(registry.ocrEngine());
        registerProductConverters(service, {.ffmpeg = registry.ffmpegService(), .ocr = ocr_.get()});
    }

    std::unique_ptr<PdfToolsEngine> makePdfToolsService() override {
        return std::make_unique<PdfToolsService>();
    }

    std::shared_ptr<FileManager> makeFileManager() override {
        return std::make_shared<DesktopFileManager>();
    }

private:
    // Text recognition for the converters; the registry keeps these engines as long as them.
    std::unique_ptr<OcrService> ocr_;
};

}  // namespace

// The registry of the window and the full command line. Defined here rather than with the
// registry, so that a program built on `documentEngines()` does not carry every engine along.
ServiceRegistry::ServiceRegistry() : ServiceRegistry(Overrides{}) {}

ServiceRegistry::ServiceRegistry(Overrides overrides)
    : ServiceRegistry(std::move(overrides), productEngines()) {}

std::unique_ptr<RegistryEngines> productEngines() {
    return std::make_unique<AllProductEngines>();
}
