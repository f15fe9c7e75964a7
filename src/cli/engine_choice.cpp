#include "cli/engine_choice.h"

#include <QFileInfo>
#include <algorithm>

#include "models/format_registry.h"
#include "utils/helpers.h"

namespace EngineChoice {

namespace {

QString extensionOf(const QString& path) {
    return Helpers::splitExtension(QFileInfo(path).fileName()).second;
}

// Any document, a PDF included.
bool isDocument(const QString& path) {
    return FormatRegistry::kindForExtension(extensionOf(path)) == MediaKind::document;
}

// Word, RTF, Markdown or text. PDF inputs are read by the PDF renderer, which loads the
// window system's libraries, so they go to the full program too.
bool isWrittenText(const QString& path) {
    return isDocument(path) &&
           FormatRegistry::canonicalId(extensionOf(path)) != QLatin1String("pdf");
}

// Whether the arguments alone say the job writes documents from text and structure (not
// pictures of pages nor recognised scans). A saved preset may name any format; reading it is
// the full program's business.
bool writesDocuments(const std::optional<QString>& format, bool presetGiven) {
    if (presetGiven || !format) {
        return false;
    }
    const QString id = FormatRegistry::canonicalId(*format);
    const FormatSpec* spec = FormatRegistry::spec(id);
    return spec != nullptr && spec->kind == MediaKind::document && id != QLatin1String("pdfocr");
}

}  // namespace

bool documentEnginesSuffice(const std::optional<PdfToolKind>& tool,
                            const std::optional<QString>& format, bool presetGiven,
                            const QStringList& files) {
    if (tool) {
        return *tool != PdfToolKind::compress;
    }
    return writesDocuments(format, presetGiven) &&
           std::all_of(files.begin(), files.end(), isWrittenText);
}

bool picturesNeeded(const std::optional<PdfToolKind>& tool, const std::optional<QString>& format,
                    bool presetGiven, const QStringList& files) {
    if (tool) {
        return *tool == PdfToolKind::compress;
    }
    return !writesDocuments(format, presetGiven) ||
           !std::all_of(files.begin(), files.end(), isDocument);
}

}  // namespace EngineChoice
