/*
 * Plays out success, failure and cancellation on demand, driven by the prefix of the input's base
 * name. Each call is counted, checks for cancellation and then runs the first matching branch;
 * unmatched names and "warn-" share the ordinary path at the end. Files are written to a staged
 * temporary path and appear in the result only once committed.
 */
#include "support/scripted_converter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <stdexcept>

#include "models/format_registry.h"
#include "services/conversion/staged_output.h"
#include "utils/conversion_exception.h"

namespace {

// Returns the number of bytes written, which callers add up as the output size.
qint64 writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    return file.write(text);
}

}  // namespace

bool ScriptedConverter::supports(const QString& outputFormatId) const {
    const FormatSpec* spec = FormatRegistry::spec(outputFormatId);
    // A document converter accepts every registered format, the other kinds only formats of their
    // own kind. An unknown id has no spec and is refused.
    return spec != nullptr && (spec->kind == kind_ || kind_ == MediaKind::document);
}

ConversionResult ScriptedConverter::convert(const ConversionRequest& request) {
    // Counted before the cancellation check, so a conversion that is cancelled at once still
    // counts as started.
    ++started_;
    request.checkCancelled();
    const QString base = request.input.baseName();
    if (base.startsWith(QStringLiteral("fail-"))) {
        throw ConversionException(QStringLiteral("Could not create a test file."),
                                  QStringLiteral("Try another file."));
    }
    if (base.startsWith(QStringLiteral("taken-"))) {
        // Never committed: the exception below leaves the staged output behind while the planned
        // name already belongs to the other file.
        StagedOutput output(request.outputPath);
        writeText(output.tempPath(), "partial");
        // Meanwhile another writer (a second instance, ferrowick-convert) finishes a file under
        // the very name this conversion planned.
        writeText(request.outputPath, "another writer's file");
        throw ConversionException(QStringLiteral("Could not create a test file."),
                                  QStringLiteral("Try another file."));
    }
    if (base.startsWith(QStringLiteral("crash-"))) {
        throw std::runtime_error("disk on fire");
    }
    if (base.startsWith(QStringLiteral("slow-"))) {
        StagedOutput output(request.outputPath);
        writeText(output.tempPath(), "partial");
        request.report(0.25);
        // Polls every 5 ms and ends only through the token, so a test using this prefix must
        // cancel.
        while (!request.cancelToken.isCancelled()) {
            QThread::msleep(5);
        }
        request.checkCancelled();
    }
    if (base.startsWith(QStringLiteral("pages-"))) {
        ConversionResult result;
        const QFileInfo planned(request.outputPath);
        for (int page = 1; page <= 3; ++page) {
            // A planned "pages-a.png" becomes "pages-a 1.png" to "pages-a 3.png" in the same
            // folder, each adding 4 bytes.
            StagedOutput output(planned.dir().filePath(QStringLiteral("%1 %2.%3")
                                                           .arg(planned.completeBaseName())
                                                           .arg(page)
                                                           .arg(planned.suffix())));
            result.outputBytes += writeText(output.tempPath(), "page");
            result.outputPaths.append(output.commit());
        }
        return result;
    }
    request.report(0.5);
    request.reportSpeed(2.0);
    StagedOutput output(request.outputPath);
    ConversionResult result;
    result.outputBytes = writeText(output.tempPath(), ("converted " + request.input.name).toUtf8());
    result.outputPaths.append(output.commit());
    if (base.startsWith(QStringLiteral("warn-"))) {
        result.warnings.append(QStringLiteral("Shared note."));
    }
    return result;
}
