/*
 * Checks how launch arguments become file paths and how a second instance passes its paths to the
 * first through a spool file. Two services built on the same folder stand for two processes: one
 * forwards, the other drains. The last test instead asks a default-built service where its spool
 * lies.
 */
#include "services/desktop/launch_service.h"

#include <gtest/gtest.h>

#include <QFile>

#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

TEST(LaunchService, ArgumentsKeepOnlyExistingFilesInOrder) {
    TempFolder folder;
    const QString image = folder.write("photo.jpg");
    // The same image comes padded and bare, so the result shows that paths are trimmed and
    // duplicates stay.
    const QStringList arguments = {"  " + image + "  ",
                                   "--new-window",
                                   "",
                                   folder.makeFolder("album"),
                                   folder.filePath("missing.png"),
                                   image};
    EXPECT_EQ(LaunchService::pathsFromArguments(arguments), QStringList({image, image}));
}

TEST(LaunchService, DrainTakesTheSpoolOnceAndLeavesNothing) {
    TempFolder folder;
    LaunchService launch(folder.path());
    EXPECT_TRUE(launch.drainForwardedPaths().isEmpty());

    const QString kept = folder.write("-dash-first.mp3");
    // One path a line; the blank line and the path without a file must both drop out.
    folder.write("launch-spool.txt", (kept + "\n\n" + folder.filePath("gone.mp3") + "\n").toUtf8());
    EXPECT_EQ(launch.drainForwardedPaths(), QStringList({kept}));
    EXPECT_FALSE(QFile::exists(folder.filePath("launch-spool.txt")));
    EXPECT_FALSE(QFile::exists(folder.filePath("launch-spool.txt.processing")));
    EXPECT_TRUE(launch.drainForwardedPaths().isEmpty());
}

TEST(LaunchService, SecondLaunchForwardsItsPathsToTheFirst) {
    TempFolder folder;
    LaunchService first(folder.path());
    LaunchService second(folder.path());
    const QString song = folder.write("song.flac");
    // The order matters: whoever asks first gets false and becomes the receiver.
    EXPECT_FALSE(first.forwardToRunningInstance({}));  // nobody else running: take the lock
    EXPECT_TRUE(second.forwardToRunningInstance({song}));
    // A second forward before any drain must add to the spool, not replace it.
    EXPECT_TRUE(second.forwardToRunningInstance({song}));
    EXPECT_EQ(first.drainForwardedPaths(), QStringList({song, song}));
}

TEST(LaunchService, SpoolFollowsAppDataWhenSet) {
    TempFolder folder;
    qputenv("APPDATA", folder.path().toUtf8());
    EXPECT_EQ(LaunchService().spoolPath(), folder.filePath("Ferrowick/launch-spool.txt"));
    // Must be unset before the last check, which wants the path used without APPDATA.
    qunsetenv("APPDATA");
    EXPECT_TRUE(LaunchService().spoolPath()->endsWith("/Ferrowick/launch-spool.txt"));
}

}  // namespace
