/*
 * Checks TemporaryFile, a guard that deletes the file at its path when it is destroyed, and the
 * functions that name such files. Guards can be pointed at another file or moved, and at any time
 * one guard is responsible for a file.
 */
#include "services/conversion/temporary_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <vector>

#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace {

TEST(TemporaryFile, RemovesItsFileHoweverTheStepEnds) {
    TempFolder folder;
    const QString palette = folder.write("palette.png");
    try {
        // Destroyed while the exception unwinds, so the file is gone before the handler is
        // entered.
        const TemporaryFile guard(palette);
        throw std::runtime_error("the step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(QFileInfo::exists(palette));
}

TEST(TemporaryFile, PointedElsewhereItRemovesWhatItGuardedAndKeepsGuarding) {
    TempFolder folder;
    const QString copy = folder.write("copy.tiff");
    const QString link = folder.write("link.jpg");
    {
        TemporaryFile guard(copy);
        guard.reset(link);
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_TRUE(QFileInfo::exists(link));
        // If reset() deleted the old path without comparing, this call would remove the very file
        // it is to guard.
        guard.reset(link);  // the same path again changes nothing
        EXPECT_TRUE(QFileInfo::exists(link));
    }
    EXPECT_FALSE(QFileInfo::exists(link));
}

TEST(TemporaryFile, AListOfGuardsRemovesEveryFileOnce) {
    TempFolder folder;
    QStringList pages;
    {
        std::vector<TemporaryFile> guards;
        for (int page = 1; page <= 5; ++page) {
            pages.append(folder.write(QString("page-%1.png").arg(page)));
            // Growing the vector moves the guards to new storage and destroys the old ones. A
            // moved-from guard must have an empty path, or its destructor would delete a page that
            // is still in use.
            guards.emplace_back(pages.last());  // moved as the list grows
        }
        TemporaryFile moved = std::move(guards.front());
        EXPECT_EQ(moved.path(), pages.first());
        EXPECT_TRUE(guards.front().path().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(pages.first()));
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

TEST(TemporaryFile, NamesAreFreshAndInTheRequestsTempFolder) {
    TempFolder folder;
    ConversionRequest request;
    request.tempDirectory = folder.filePath("tmp");  // not made yet
    // Asking for a name also creates the missing folder, which is checked below.
    const QString first = TemporaryFile::pathFor(request, "gif_palette_", "png");
    const QString second = TemporaryFile::pathFor(request, "gif_palette_", "png");
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(request.tempDirectory).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("gif_palette_"));
    EXPECT_TRUE(first.endsWith(".png"));
    EXPECT_TRUE(QFileInfo(request.tempDirectory).isDir());

    // Without a folder in the request, the system's temporary folder is used.
    request.tempDirectory.clear();
    EXPECT_EQ(TemporaryFile::folderFor(request), QDir::tempPath());
}

}  // namespace
