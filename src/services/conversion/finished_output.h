#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/conversion_request.h"
#include "models/conversion_result.h"
#include "models/written_file.h"
#include "services/conversion/staged_output.h"

// The last step of every conversion that writes one file, so that every converter ends the
// same way: a cancellation that arrived while the file was being made still wins (nothing is
// kept), the file moves to its final name without replacing anything, progress 1.0 is
// reported and the result describes the file where it ended up.
namespace FinishedOutput {

// What to say when an engine left an empty file behind.
struct EmptyFileFailure {
    QString message = QStringLiteral("The conversion produced an empty file.");
    std::optional<QString> hint;
};

// An engine's staged file: an empty one raises ConversionException with `empty`'s texts (and
// goes with the staged output).
ConversionResult commit(StagedOutput& output, const ConversionRequest& request,
                        QStringList warnings = {}, const EmptyFileFailure& empty = {});

// Finished bytes, written as a new file at the request's output path. No bytes is a file
// like any other here: a document without text makes an empty text file.
ConversionResult write(const QByteArray& bytes, const ConversionRequest& request,
                       QStringList warnings = {});

// A file another writer has already put in place.
ConversionResult written(const WrittenFile& file, const ConversionRequest& request,
                         QStringList warnings = {});

}  // namespace FinishedOutput
