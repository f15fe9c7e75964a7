#include <QDir>
#include <QImageReader>
#include <QPushButton>
#include <QUrl>
#include <vips/vips8>

#include "support/image_fixtures.h"
#include "ui/screens/conversion_screen.h"
#include "ui/widgets/file_drop_area.h"
#include "ui/window_fixture.h"

namespace {

// The whole way through the window with the real engine: pictures dropped on the home screen,
// PNG chosen in the format grid, "Convert", and the finished screen with the files on disk.
class ConversionFlowTest : public WindowTest {};

TEST_F(ConversionFlowTest, ThreeDroppedPhotosBecomeThreePngs) {
    realEngines = true;
    start();
    const QString outputs = folder.makeFolder("converted");
    registry->settings().setOutputLocation(OutputLocation::custom, outputs);

    // As cameras and phones write them: one turned by its EXIF tag, one without any metadata,
    // one from libvips with GPS and XMP.
    const QStringList pictures = {
        ImageFixtures::saveJpeg(ImageFixtures::photo(640, 480), folder.filePath("turned.jpg"),
                                {.orientation = 6}),
        ImageFixtures::saveBareJpeg(ImageFixtures::photo(320, 240), folder.filePath("bare.jpg")),
        ImageFixtures::saveJpeg(ImageFixtures::photo(200, 300), folder.filePath("tagged.jpg"),
                                {.gps = true, .xmp = true}),
    };
    QList<QUrl> urls;
    for (const QString& path : pictures) {
        urls.append(QUrl::fromLocalFile(path));
    }
    dropOn(visible<FileDropArea>("fileDropArea"), urls);
    ASSERT_EQ(draft().state().files.size(), 3u);

    auto* png = visible<QWidget>("format-png");
    ASSERT_NE(png, nullptr);
    QTest::mouseClick(png, Qt::LeftButton);
    ASSERT_EQ(draft().state().outputFormatId, QString("png"));
    QTest::mouseClick(visible<QPushButton>("convertButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return isShown("conversionScreen"); }));
    ASSERT_TRUE(
        processEventsUntil([&] { return shownText("batchHeadline") == "All 3 converted"; }, 120000))
        << shownText("batchHeadline").toStdString();
    EXPECT_EQ(shownText("readyCount"), QString("3 files ready"));
    EXPECT_EQ(shownText("doneCount"), QString("3 of 3 done"));
    EXPECT_EQ(shownText("overallPercent"), QString("100%"));

    const QStringList written = QDir(outputs).entryList({"*.png"}, QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList{"bare.png", "tagged.png", "turned.png"}));
    // Real PNGs, the turned photo standing upright.
    QImageReader turned(QDir(outputs).filePath("turned.png"));
    EXPECT_EQ(turned.format(), QByteArray("png"));
    EXPECT_EQ(turned.size(), QSize(480, 640));
    EXPECT_EQ(registry->queue().state().outputPaths().size(), 3);
}

}  // namespace
