/*
 * Turns a staged file or finished bytes into a result, both by way of written(), which reports 1.0
 * only once the file has its final name.
 */
#include "services/conversion/finished_output.h"

#include <QFileInfo>

#include "utils/conversion_exception.h"

namespace FinishedOutput {

ConversionResult commit(StagedOutput& output, const ConversionRequest& request,
                        QStringList warnings, const EmptyFileFailure& empty) {
    request.checkCancelled();
    // The size is read before commit() because the move takes the staged path away. A missing file
    // also has size 0 here, so it raises the empty-file error.
    const qint64 bytes = QFileInfo(output.tempPath()).size();
    if (bytes < 1) {
        throw ConversionException(empty.message, empty.hint);
    }
    return written({output.commit(), bytes}, request, std::move(warnings));
}

ConversionResult write(const QByteArray& bytes, const ConversionRequest& request,
                       QStringList warnings) {
    request.checkCancelled();
    return written(StagedOutput::writeFile(request.outputPath, bytes), request,
                   std::move(warnings));
}

ConversionResult written(const WrittenFile& file, const ConversionRequest& request,
                         QStringList warnings) {
    request.report(1.0);
    return ConversionResult::of(file, std::move(warnings));
}

}  // namespace FinishedOutput
