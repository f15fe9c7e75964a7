// The registry hands the document converter its text recognition: a scanned PDF queued for
// "pdfocr" reaches the registry's engine page by page and comes out as a searchable PDF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <vips/vips8>

#include "state/service_registry.h"
#include "support/document_test_support.h"
#include "support/event_wait.h"
#include "support/ocr_test_support.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

// Finds one word in the middle of every picture; real recognition is tested with the service.
class OneWordEngine : public OcrEngine {
public:
    bool isAvailable() override { return true; }

    OcrPage recognize(const QString& imagePath, const QString&) override {
        paths.append(imagePath);
        const vips::VImage header = vips::VImage::new_from_file(imagePath.toUtf8().constData());
        return oneWordPage(header.width(), header.height());
    }

    OcrPage recognizePicture(const QImage& picture, const PictureJob& job) override {
        paths.append(job.textLayerPath);
        const OcrPage page = oneWordPage(picture.width(), picture.height());
        OcrTestSupport::writeWordLayer(job.textLayerPath, page, picture.size(), job.dotsPerInch);
        return page;
    }

    QStringList paths;  // the text layers asked for; touched on the conversion worker only

private:
    // "page{n}" in the middle, n counting the pages asked for so far.
    OcrPage oneWordPage(int width, int height) const {
        OcrPage page;
        page.width = width;
        page.height = height;
        page.lines.append(OcrLine{.paragraph = 0,
                                  .words = {OcrWord{.text = QString("page%1").arg(paths.size()),
                                                    .left = width / 2,
                                                    .top = height / 2,
                                                    .width = 40,
                                                    .height = 20,
                                                    .confidence = 95}}});
        return page;
    }
};

TEST(OcrRegistration, QueuedScannedPdfBecomesSearchableThroughTheRegistrysEngine) {
    using namespace OcrTestSupport;
    TempFolder folder;
    auto engine = std::make_shared<OneWordEngine>();
    ServiceRegistry::Overrides overrides;
    overrides.preferencesFolder = folder.filePath("config");
    overrides.ocrEngine = engine;
    ServiceRegistry registry(overrides);
    EXPECT_EQ(&registry.ocrEngine(), engine.get());
    registry.settings().setOutputLocation(OutputLocation::custom, folder.makeFolder("out"));

    const QString scan =
        folder.write("scan.pdf", scannedPdf({scannedPageAt200Dpi(blankPicture(QSize(300, 200))),
                                             scannedPageAt200Dpi(blankPicture(QSize(200, 300)))}));
    registry.queue().prepare({*FileInfo::tryFromPath(scan)}, DocumentOptions{}, "pdfocr");
    ASSERT_TRUE(waitFor(registry.queue().start()));

    const ConversionQueueState& state = registry.queue().state();
    ASSERT_EQ(state.tasks.size(), 1u);
    EXPECT_EQ(state.tasks[0].status, TaskStatus::completed)
        << state.tasks[0].errorMessage.value_or("").toStdString();
    const QStringList outputs = state.outputPaths();
    ASSERT_EQ(outputs.size(), 1);
    EXPECT_EQ(DocumentTestSupport::pdfText(outputs[0]).simplified(), "page1 page2");
    // The pages keep their size: 300 × 200 pixels at 200 dpi.
    EXPECT_EQ(pdfPageSizes(outputs[0], 2), (QList<QSizeF>{QSizeF(108, 72), QSizeF(72, 108)}));
    // The text layers were written into the queue's temp folder and are gone again.
    ASSERT_EQ(engine->paths.size(), 2);
    const QString tempFolder = registry.fileService().tempDirectory();
    for (const QString& path : engine->paths) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(tempFolder).absoluteFilePath());
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
}

}  // namespace
