#include "services/conversion/media_output.h"

#include <QFileInfo>

#include "utils/conversion_exception.h"

namespace MediaOutput {

ConversionResult finish(StagedOutput& output, const ConversionRequest& request,
                        const QStringList& warnings) {
    const qint64 bytes = QFileInfo(output.tempPath()).size();
    if (bytes < 1) {
        throw ConversionException(QStringLiteral("The conversion produced an empty file."));
    }
    // A cancellation that arrived after the engine finished still wins: nothing is kept.
    request.checkCancelled();
    const QString path = output.commit();
    request.report(1.0);
    return ConversionResult{{path}, bytes, warnings};
}

}  // namespace MediaOutput
