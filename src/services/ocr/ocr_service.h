#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "services/conversion/temporary_file.h"
#include "services/ocr/ocr_engine.h"
#include "services/ocr/ocr_route.h"
#include "services/ocr/searchable_page.h"
#include "utils/conversion_exception.h"

// Text recognition for one conversion request: a picture, or every page of a PDF rendered at
// 200 dpi, is recognised page by page and written as plain text ("txt") or as a searchable
// PDF ("pdfocr"). The image converter and the document converter hand their requests here.
//
// Blocking code for the conversion worker: rendering and recognition run there one page after
// another, the cancel token is checked before each page is rendered and before each is
// recognised, and the rendered page images in the request's temp folder are removed however
// the run ends.
class OcrService final : public OcrRoute {
public:
    // The engine is not owned: the service registry keeps it for the life of the service.
    explicit OcrService(OcrEngine& engine);

    ConversionResult run(const ConversionRequest& request, bool searchable, int pageLimit) override;

    // Pages are rendered for recognition at this resolution, the longer side capped.
    static constexpr double renderDpi = 200;
    static constexpr double maxRenderedSide = 5000;

    // Words below this confidence (percent) are counted in the low-confidence warning.
    static constexpr double lowConfidence = 60;

private:
    // One picture to recognise: the input itself, or a rendered page in the temp folder.
    struct PageSource {
        QString path;
    };

    QList<PageSource> _acquirePages(int pageLimit, std::vector<TemporaryFile>& renderedPages,
                                    const ConversionRequest& request) const;
    QList<PageSource> _renderPdfPages(int pageLimit, std::vector<TemporaryFile>& renderedPages,
                                      const ConversionRequest& request) const;
    static void _assertWithinLimit(int pageCount, int pageLimit);
    static std::optional<QString> _pageHint(const OcrUnavailableException& error, int index,
                                            int count);
    static ConversionResult _writeText(const QList<SearchablePage>& pages,
                                       const ConversionRequest& request,
                                       const QStringList& warnings);

    OcrEngine& engine_;
};
