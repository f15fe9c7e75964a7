#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "services/conversion/temporary_file.h"
#include "services/ocr/ocr_engine.h"
#include "services/ocr/ocr_route.h"
#include "services/ocr/searchable_pdf.h"
#include "services/pdf/page_render_process.h"
#include "utils/conversion_exception.h"

// Text recognition for one conversion request, written as plain text ("txt") or as a
// searchable PDF ("pdfocr").
//
// A picture is read page by page (a multi-page TIFF has several), each turned upright by its
// EXIF orientation. A PDF's pages are rendered at 200 dpi in the page renderer's child
// process; pages that already carry text are left as they are. Each page is recognised with
// the chosen languages, and for a searchable PDF the engine also writes the page's invisible
// text layer, which SearchablePdf lays over the original page (a PDF's own page, or a page
// showing the picture as it was). Only one page picture is in memory at a time.
//
// Blocking code for the conversion worker: the cancel token is checked before each page, and
// the intermediate files in the request's temp folder are removed however the run ends.
class OcrService final : public OcrRoute {
public:
    // The engine is not owned: the service registry keeps it for the life of the service.
    explicit OcrService(OcrEngine& engine, PageRenderLimits renderLimits = {});

    ConversionResult run(const ConversionRequest& request, bool searchable, int pageLimit) override;

    // Pages are rendered for recognition at this resolution, the longer side capped.
    static constexpr double renderDpi = 200;
    static constexpr double maxRenderedSide = 5000;

    // A picture that states at least this resolution gets a page of its size at that
    // resolution; others (phone photos say 72 dpi) are fitted to A4.
    static constexpr double leastPageDpi = 150;

    // Words below this confidence (percent) are counted in the low-confidence warning.
    static constexpr double lowConfidence = 60;

    // Share of the progress bar that recognition takes; writing the output takes the rest.
    static constexpr double recognitionShare = 0.95;

private:
    // What the pages recognised so far add up to.
    struct Tally {
        int pages = 0;
        qsizetype words = 0;
        qsizetype lowConfidenceWords = 0;
        QStringList texts;  // one per page, for text output
    };

    // Everything one run needs and keeps while it goes.
    struct Run {
        const ConversionRequest& request;
        bool searchable = false;
        QString languages;
        Tally tally;
        std::vector<TemporaryFile> intermediates;  // text layers and picture pages
    };

    ConversionResult _recognisePictures(Run& run, int pageLimit) const;
    ConversionResult _recognisePdf(Run& run, int pageLimit) const;
    // The pages (0-based) of the PDF that draw text of their own.
    static QList<int> _pagesWithText(const QString& path);
    // Recognises page `index` (0-based) of the input's `count` pages; a layer is written to
    // `layerPath` when given. `done` is the share of the pages to recognise done after it.
    void _recognise(Run& run, const QImage& picture, double dotsPerInch, const QString& layerPath,
                    int index, int count, double done) const;
    // The run's output: its text, or the searchable PDF that `writeSearchable` writes.
    static ConversionResult _finish(const Run& run, const QStringList& warnings,
                                    const std::function<WrittenFile()>& writeSearchable);
    static void _assertFoundText(const Tally& tally);
    static QStringList _warnings(const Tally& tally);
    static void _assertWithinLimit(int pageCount, int pageLimit);
    static std::optional<QString> _pageHint(const OcrUnavailableException& error, int index,
                                            int count);
    static SearchablePdf::Progress _writingProgress(const ConversionRequest& request);

    OcrEngine& engine_;
    PageRenderLimits renderLimits_;
};
