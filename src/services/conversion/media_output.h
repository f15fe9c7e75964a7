#pragma once

#include <QStringList>

#include "models/conversion_request.h"
#include "models/conversion_result.h"
#include "services/conversion/staged_output.h"

// The last step of every audio and video conversion.
namespace MediaOutput {

// Moves a finished engine output into place and describes it: an empty file raises
// ConversionException "The conversion produced an empty file." (and is removed with the
// staged output), otherwise progress 1.0 is reported and the committed path is returned.
ConversionResult finish(StagedOutput& output, const ConversionRequest& request,
                        const QStringList& warnings);

}  // namespace MediaOutput
