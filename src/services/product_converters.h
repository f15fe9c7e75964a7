#pragma once

#include "services/converter_service.h"
#include "services/ffmpeg_service.h"

// The engines the product's converters are built on; one of each per process.
struct ProductEngines {
    FfmpegService& ffmpeg;
};

// Registers every converter this build has, in the order image, audio, video, document, and
// lets a cancelled batch stop the media engine at once.
void registerProductConverters(ConverterService& service, ProductEngines engines);
