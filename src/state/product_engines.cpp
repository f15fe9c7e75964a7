#include "services/conversion/product_converters.h"
#include "services/image/image_probe.h"
#include "services/ocr/tesseract_engine.h"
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
        registerProductConverters(
            service, {.ffmpeg = registry.ffmpegService(), .ocr = &registry.ocrService()});
    }

    std::unique_ptr<PdfToolsService> makePdfToolsService() override {
        return std::make_unique<PdfToolsService>();
    }

    std::shared_ptr<FileManager> makeFileManager() override {
        return std::make_shared<DesktopFileManager>();
    }
};

}  // namespace

std::unique_ptr<RegistryEngines> productEngines() {
    return std::make_unique<AllProductEngines>();
}
