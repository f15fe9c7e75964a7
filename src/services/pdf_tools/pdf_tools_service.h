#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "models/pdf_compression_level.h"
#include "models/pdf_image_policy.h"
#include "models/pdf_image_report.h"
#include "models/pdf_split_group.h"
#include "models/pdf_split_spec.h"
#include "models/pdf_tool_job.h"
#include "models/pdf_tool_result.h"
#include "services/pdf_tools/pdf_tools_engine.h"
#include "utils/cancel_token.h"

class QPDF;
class QPDFExc;
class ConversionException;
struct PdfImageUse;

// Merge, split and compress of existing PDFs on qpdf, which edits documents without
// re-rendering them, so text stays text and bookmarks survive. The service adds what the PDF
// tools screen relies on: input checks, progress, cancellation within moments, no partial or
// replaced file left behind, engine faults turned into readable failures, and the notes shown
// with a result.
//
// Every operation is ordinary blocking code meant for a worker thread; progress callbacks are
// called on that thread. Output names are chosen by the caller (the file service picks free
// names in the chosen folder); files are written under a hidden temporary name and moved into
// place only when complete, and should a chosen name have been taken meanwhile, the next free
// one is used and reported in the result. The service holds no state.
class PdfToolsService : public PdfToolsEngine {
public:
    // Inline pictures of at least this many bytes are moved out of the content to be compressed.
    static constexpr size_t inlineImageBytesWorthMoving = 4096;

    // Re-encodes one picture of a document being compressed under the level's policy and
    // says what it did.
    using PictureReencoding = std::function<PdfImageReport::Entry(
        const PdfImageUse& use, const PdfImagePolicy& policy, const CancelToken& token)>;

    // Pictures are re-encoded by libvips (`PdfImageReencoder`).
    PdfToolsService();
    // Without a picture step compress is refused: a program built without the picture
    // library passes none and hands compress to one that has it.
    explicit PdfToolsService(PictureReencoding reencodePicture);

    PdfToolResult run(const PdfToolJob& job, const CancelToken& token, const OutputNames& names,
                      const RunObserver& observer) const override;

    // The pages of every input in order, the bookmarks of each pointing at its own pages.
    // Progress: 0, then i / count after each further input, 0.98 before saving, 1.
    PdfToolResult merge(const CancelToken& token, const QStringList& inputPaths,
                        const ProgressCallback& onProgress, const QString& outputPath) const;

    // One file per group of `spec` for the input's page count. Either every file is written or
    // none is left behind.
    PdfToolResult split(const CancelToken& token, const QString& inputPath,
                        const ProgressCallback& onProgress, const SplitOutputPath& outputPathFor,
                        const PdfSplitSpec& spec) const;

    // The pictures reduced by the level's policy, the whole file repacked. `onProgress` may be
    // empty; otherwise it hears "indeterminate" at the start and 1 at the end.
    PdfToolResult compress(const CancelToken& token, const QString& inputPath,
                           PdfCompressionLevel level, const ProgressCallback& onProgress,
                           const QString& outputPath) const;

    std::optional<int> pageCount(const QString& path) const override;

    // The note shown after compressing. Public so its wording and rounding can be checked
    // against reports that no real file would give exactly.
    static QString _compressionNote(const PdfImageReport& report);

private:
    PdfToolResult _compressEach(const PdfToolJob& job, const CancelToken& token,
                                const OutputNames& names, const RunObserver& observer) const;

    // Runs one engine operation: refuses to start once cancelled, maps every failure to the
    // exception family (running `cleanupOnFailure` first) and raises a cancellation that
    // arrived while it ran.
    template <typename Operation>
    static auto _withEngine(const CancelToken* token, const QStringList& inputs,
                            const std::function<void()>& cleanupOnFailure, Operation&& operation)
        -> decltype(operation());

    // Opens an input whose health allows it; a repaired one adds its note to `repairs`.
    // Raises "This PDF could not be processed." with a plain hint naming a refused file.
    static std::unique_ptr<QPDF> _openInput(const QString& path, QStringList& repairs);
    static void _assertReadable(const QStringList& paths);
    static void _ensureParent(const QString& path);
    static qint64 _sizeOf(const QString& path);
    static void _deleteAll(const QStringList& paths);
    // Before the pictures are looked at: inline pictures moved out where the level may
    // re-encode them, resources nothing draws removed, fonts and pictures stored twice stored
    // once.
    static void _tidy(QPDF& document, const PdfImagePolicy& policy, const CancelToken& token);

    // An engine fault met while processing `inputs`: qpdf's words go to the diagnostic log, the
    // user reads which file is damaged when that can be told.
    static ConversionException _describe(const QPDFExc& error, const QStringList& inputs);

    PictureReencoding reencodePicture_;
};
