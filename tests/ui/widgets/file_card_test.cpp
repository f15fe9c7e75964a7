#include "ui/widgets/file_card.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QToolButton>

#include "support/event_wait.h"
#include "support/image_fixtures.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "ui/widgets/thumbnail_cache.h"

namespace {

class FileCards : public ::testing::Test {
protected:
    TempFolder folder;
    ThumbnailCache thumbnails;

    FileInfo info(const QString& path) { return *FileInfo::tryFromPath(path); }
};

TEST_F(FileCards, PicturesGetAThumbnailOffTheUiThread) {
    // A portrait camera picture: the thumbnail comes out the right way up and square.
    const QString photo = ImageFixtures::saveJpeg(
        ImageFixtures::quadrants(600, 400), folder.filePath("camera.jpg"), {.orientation = 6});
    FileCard card(info(photo), &thumbnails, true);
    EXPECT_FALSE(card.showsThumbnail());  // the kind tile until the picture is decoded
    ASSERT_TRUE(processEventsUntil([&] { return card.showsThumbnail(); }));
    const QPixmap thumbnail = *thumbnails.thumbnail(photo);
    EXPECT_EQ(thumbnail.size(), QSize(ThumbnailCache::keptSide, ThumbnailCache::keptSide));

    const QImage decoded = ThumbnailCache::decode(photo, 256);
    EXPECT_EQ(decoded.size(), QSize(256, 256));
    // Turned upright, red (top left of the stored picture) is now at the top right.
    const QColor topRight = decoded.pixelColor(230, 20);
    EXPECT_GT(topRight.red(), 200);
    EXPECT_LT(topRight.green(), 60);
}

TEST_F(FileCards, OtherFilesAndUnreadablePicturesKeepTheKindTile) {
    const QString song = folder.write("song.mp3", "ID3");
    FileCard audio(info(song), &thumbnails, false);
    const QString broken = folder.write("broken.jpg", "not a picture");
    FileCard picture(info(broken), &thumbnails, true);
    EXPECT_FALSE(audio.showsThumbnail());
    EXPECT_EQ(audio.removeButton(), nullptr);
    // The broken picture is tried once; it never gets a thumbnail.
    processEventsUntil([&] { return ThumbnailCache::decode(broken, 256).isNull(); }, 2000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(picture.showsThumbnail());
    EXPECT_FALSE(audio.showsThumbnail());
}

TEST_F(FileCards, TheCloseButtonAsksToRemoveTheFile) {
    const QString path = folder.write("a.png", "x");
    FileCard card(info(path), nullptr, true);
    ASSERT_NE(card.removeButton(), nullptr);
    EXPECT_EQ(card.removeButton()->toolTip(), QString("Remove from list"));
    EXPECT_EQ(card.removeButton()->accessibleName(), QString("Remove from list"));
    QSignalSpy removed(&card, &FileCard::removeRequested);
    card.removeButton()->click();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().first().toString(), path);
}

}  // namespace
