#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "models/file_info.h"
#include "models/pdf_split_group.h"
#include "models/pdf_tool_job.h"
#include "models/pdf_tool_result.h"
#include "utils/cancel_token.h"

// What the PDF tools screen and the command line ask of the PDF engine: run a merge, split or
// compress job, and count a file's pages. `PdfToolsService` does it on qpdf; the quick command
// line reaches that service through `PdfToolsModule`, which loads it when a job first needs it.
class PdfToolsEngine {
public:
    // A fraction 0..1, or none while the service cannot tell.
    using ProgressCallback = std::function<void(std::optional<double>)>;
    // The output path of one group of a split, given the group and its 0-based position.
    using SplitOutputPath = std::function<QString(const PdfSplitGroup& group, int index)>;

    // Where a run writes. The file service names outputs after their input in the folder the
    // settings choose, and makes each name free.
    struct OutputNames {
        // "{stem}{suffix}.pdf", such as "report merged.pdf".
        std::function<QString(const FileInfo& input, const QString& suffix)> suffixed;
        // "{stem} {label}.pdf", such as "report 1-3.pdf".
        std::function<QString(const FileInfo& input, const QString& label)> numbered;
    };

    // What a run tells its caller while it goes, on the worker thread; either may be empty.
    struct RunObserver {
        ProgressCallback onProgress;
        // What is being done, such as "Merging 3 documents".
        std::function<void(const QString& label)> onLabel;
    };

    virtual ~PdfToolsEngine() = default;

    // Runs the job's tool on its files: merge into "{first} merged.pdf", split into
    // "{name} {label}.pdf" parts, or compress each file into "{name} compressed.pdf", one after
    // the other, combining their outputs, sizes and notes. Raises what the tool raises.
    virtual PdfToolResult run(const PdfToolJob& job, const CancelToken& token,
                              const OutputNames& names, const RunObserver& observer) const = 0;

    // None when the file cannot be read as a PDF (missing, damaged, password-protected).
    virtual std::optional<int> pageCount(const QString& path) const = 0;
};
