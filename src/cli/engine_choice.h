#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "models/pdf_tool_job.h"

// Whether a command line's job can run without the picture, media and text recognition
// engines and the PDF renderer: PDF merge and split, and Word, RTF, Markdown and text to PDF,
// Word, Markdown or text. Everything else, presets and PDF inputs included, needs the full
// program.
namespace EngineChoice {

bool documentEnginesSuffice(const std::optional<PdfToolKind>& tool,
                            const std::optional<QString>& format, bool presetGiven,
                            const QStringList& files);

// Whether a job of the full program touches pictures, so that libvips must be started first:
// everything but PDF merge and split, and documents (PDFs included) to text and documents.
bool picturesNeeded(const std::optional<PdfToolKind>& tool, const std::optional<QString>& format,
                    bool presetGiven, const QStringList& files);

}  // namespace EngineChoice
