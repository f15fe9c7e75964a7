#pragma once

#include <QString>

#include "models/conversion_request.h"
#include "models/conversion_result.h"
#include "models/media_kind.h"

// One converter per media kind. `convert` is ordinary blocking code that runs on the
// conversion worker; it reports progress through the request, polls its cancel token and
// raises ConversionException (or a subtype) for anything the user should read.
class Converter {
public:
    virtual ~Converter() = default;

    virtual MediaKind kind() const = 0;

    // Whether this converter can produce the output format at all: whatever the format
    // catalogue offers to some input of its kind.
    virtual bool supports(const QString& outputFormatId) const;

    virtual ConversionResult convert(const ConversionRequest& request) = 0;
};
