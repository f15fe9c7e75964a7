/*
 * Gives converters one place to send progress and speed, to stop after a cancel and to look up the
 * target format.
 */
#include "models/conversion_request.h"

#include <stdexcept>

#include "models/format_registry.h"
#include "utils/conversion_exception.h"

void ConversionRequest::report(std::optional<double> fraction) const {
    if (onProgress) {
        onProgress(fraction);
    }
}

void ConversionRequest::reportSpeed(std::optional<double> speed) const {
    if (onSpeed) {
        onSpeed(speed);
    }
}

void ConversionRequest::checkCancelled() const {
    if (cancelToken.isCancelled()) {
        throw ConversionCancelledException();
    }
}

const FormatSpec& ConversionRequest::outputSpec() const {
    // The match is exact, so the alias "jpeg" or an upper-case "JPG" throws as well;
    // outputFormatId must already be canonical.
    const FormatSpec* spec = FormatRegistry::spec(outputFormatId);
    if (spec == nullptr) {
        throw std::invalid_argument("Invalid argument (outputFormatId): Unknown output format: " +
                                    outputFormatId.toStdString());
    }
    return *spec;
}
