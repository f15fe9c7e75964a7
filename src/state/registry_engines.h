#pragma once

#include <memory>

#include "services/capability/heif_support.h"
#include "services/conversion/converter_service.h"
#include "services/desktop/file_manager.h"
#include "services/media_engine/ffmpeg_service.h"
#include "services/ocr/ocr_engine.h"
#include "services/pdf_tools/pdf_tools_engine.h"
#include "state/media_probes.h"

class ServiceRegistry;

// What the service registry makes that needs the picture library (libvips, with the hundred
// shared libraries it loads), Tesseract, the PDF renderer or the session bus: the product's
// converters, text recognition, the HEIF probe, picture sizes, compress's picture step and
// the file manager.
//
// The window and the full converter use `productEngines()`. `documentEngines()` is for the
// command line's quick path (documents to text, PDF merge and split): linked without those
// engines, that program starts in a fraction of the time and hands every other job on.
class RegistryEngines {
public:
    virtual ~RegistryEngines() = default;

    virtual std::shared_ptr<OcrEngine> makeOcrEngine() = 0;
    virtual std::shared_ptr<HeifSupport> makeHeifSupport() = 0;
    // How pictures are measured for the draft; empty leaves it to the media engine.
    virtual MediaProbes::SizeProbe pictureSizeProbe(FfmpegService& ffmpeg) = 0;
    virtual void registerConverters(ConverterService& service, ServiceRegistry& registry) = 0;
    virtual std::unique_ptr<PdfToolsEngine> makePdfToolsService() = 0;
    // The desktop's file manager, reached over the session bus; none where no file is shown.
    virtual std::shared_ptr<FileManager> makeFileManager() = 0;
};

// Every engine the product has.
std::unique_ptr<RegistryEngines> productEngines();

// Documents and PDF tools only: no picture outputs, no text recognition, no compress.
std::unique_ptr<RegistryEngines> documentEngines();
