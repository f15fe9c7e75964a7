#include "cli/engine_choice.h"

#include <QFileInfo>
#include <algorithm>

#include "models/format_registry.h"
#include "utils/helpers.h"

namespace EngineChoice {

namespace {

// Word, RTF, Markdown or text. PDF inputs are read by the PDF renderer, which loads the
// window system's libraries, so they go to the full program too.
bool isWrittenText(const QString& path) {
    const QString extension = Helpers::splitExtension(QFileInfo(path).fileName()).second;
    return FormatRegistry::kindForExtension(extension) == MediaKind::document &&
           FormatRegistry::canonicalId(extension) != QLatin1String("pdf");
}

// Any document, a PDF included.
bool isDocument(const QString& path) {
    const QString extension = Helpers::splitExtension(QFileInfo(path).fileName()).second;
    return FormatRegistry::kindForExtension(extension) == MediaKind::document;
}

// A document written from text and structure; not pictures of pages nor recognised scans.
bool isWrittenDocument(const QString& format) {
    const QString id = FormatRegistry::canonicalId(format);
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
    // A saved preset may name any format; reading it is the full program's business.
    if (presetGiven || !format || !isWrittenDocument(*format)) {
        return false;
    }
    return std::all_of(files.begin(), files.end(), isWrittenText);
}

bool picturesNeeded(const std::optional<PdfToolKind>& tool, const std::optional<QString>& format,
                    bool presetGiven, const QStringList& files) {
    if (tool) {
        return *tool == PdfToolKind::compress;
    }
    if (presetGiven || !format || !isWrittenDocument(*format)) {
        return true;
    }
    return !std::all_of(files.begin(), files.end(), isDocument);
}

}  // namespace EngineChoice
