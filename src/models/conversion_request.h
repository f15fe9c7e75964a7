#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "models/conversion_options.h"
#include "models/file_info.h"
#include "models/format_spec.h"
#include "utils/cancel_token.h"

// Everything a converter needs to turn one input into its output(s). Made by the queue for
// each file and copied to the conversion worker; the callbacks may be called from there.
struct ConversionRequest {
    // The most pages text recognition handles in one request when the queue makes it.
    static constexpr int defaultOcrPageLimit = 100000;

    using ProgressCallback = std::function<void(std::optional<double>)>;

    FileInfo input;
    QString outputFormatId;
    ConversionOptions options;
    QString outputPath;     // a free name; multi-file outputs derive theirs from it
    QString tempDirectory;  // an existing folder for intermediate files
    ProgressCallback onProgress;
    ProgressCallback onSpeed;
    CancelToken cancelToken;
    int ocrPageLimit = defaultOcrPageLimit;
    // The languages text recognition reads with, Tesseract's names joined by "+"
    // ("eng+deu"); empty means English plus the desktop's language when it is installed.
    QString ocrLanguages;

    // Progress of this file, 0..1; none when the converter cannot tell.
    void report(std::optional<double> fraction) const;

    // Processing speed as a multiple of real time.
    void reportSpeed(std::optional<double> speed) const;

    // Raises ConversionCancelledException once the batch has been cancelled.
    void checkCancelled() const;

    // The output format; an unknown id is a programming error (std::invalid_argument).
    const FormatSpec& outputSpec() const;
};
