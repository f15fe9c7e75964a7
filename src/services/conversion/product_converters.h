#pragma once

#include "services/conversion/converter_service.h"
#include "services/media_engine/ffmpeg_service.h"
#include "services/ocr/ocr_route.h"

// The engines the product's converters are built on; one of each per process.
struct ProductEngines {
    FfmpegService& ffmpeg;
    // Text recognition for pictures and scanned PDFs; none leaves those outputs unavailable.
    OcrRoute* ocr = nullptr;
};

// Registers every converter this build has, in the order image, audio, video, document, and
// lets a cancelled batch stop the media engine at once.
void registerProductConverters(ConverterService& service, ProductEngines engines);
