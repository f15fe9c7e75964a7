/*
 * Wires the image, audio, video and document converters into the service, built on one shared set
 * of engines.
 */
#include "services/conversion/product_converters.h"

#include "services/audio/audio_converter.h"
#include "services/document/document_converter.h"
#include "services/image/image_converter.h"
#include "services/video/video_converter.h"

void registerProductConverters(ConverterService& service, ProductEngines engines) {
    service.registerConverter(std::make_shared<ImageConverter>(engines.ffmpeg, engines.ocr));
    service.registerConverter(std::make_shared<AudioConverter>(engines.ffmpeg));
    service.registerConverter(std::make_shared<VideoConverter>(engines.ffmpeg));
    service.registerConverter(std::make_shared<DocumentConverter>(engines.ocr));
    // The canceller outlives this call and the by-value engines parameter, so it captures the
    // address of the engine itself, which must stay alive as long as the canceller can be called.
    FfmpegService* ffmpeg = &engines.ffmpeg;
    service.setNativeWorkCanceller([ffmpeg] { ffmpeg->cancelAll(); });
}
