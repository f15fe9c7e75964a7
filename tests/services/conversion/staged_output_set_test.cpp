/*
 * Checks that StagedOutputSet handles several output files as one: all appear at commitAll() or
 * none stays. add() returns the staged path to write to, and a set destroyed without a commit
 * removes its staged files.
 */
#include "services/conversion/staged_output_set.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "utils/conversion_exception.h"

namespace {

QStringList entries(const TempFolder& folder) {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void fill(const QString& stagedPath, const QByteArray& bytes) {
    QFile file(stagedPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(StagedOutputSet, EveryFileAppearsOnlyAtTheCommit) {
    TempFolder folder;
    StagedOutputSet set;
    fill(set.add(folder.filePath("deck 1.png")), "one");
    fill(set.add(folder.filePath("deck 2.png")), "two");
    EXPECT_EQ(set.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("deck 1.png")));
    // The final paths come back in the order in which they were added.
    EXPECT_EQ(set.commitAll(),
              (QStringList{folder.filePath("deck 1.png"), folder.filePath("deck 2.png")}));
    EXPECT_EQ(entries(folder), (QStringList{"deck 1.png", "deck 2.png"}));
}

TEST(StagedOutputSet, NothingIsLeftWhenTheSetIsAbandoned) {
    TempFolder folder;
    {
        StagedOutputSet set;
        fill(set.add(folder.filePath("deck 1.png")), "one");
        fill(set.add(folder.filePath("deck 2.png")), "two");
    }
    EXPECT_TRUE(entries(folder).isEmpty());
}

TEST(StagedOutputSet, AFailedMoveTakesBackTheFilesAlreadyMoved) {
    TempFolder folder;
    folder.write("deck 9.png", "the user's own file");
    {
        StagedOutputSet set;
        fill(set.add(folder.filePath("deck 1.png")), "one");
        // The missing file sits between two good ones, so the failure has a file before it and one
        // after it, and neither may remain.
        set.add(folder.filePath("deck 2.png"));  // the engine never wrote this one
        fill(set.add(folder.filePath("deck 3.png")), "three");
        try {
            set.commitAll();
            ADD_FAILURE() << "expected the commit to fail";
        } catch (const ConversionException& error) {
            EXPECT_EQ(error.message(), "The conversion did not produce a file.");
        }
    }
    // The user's file, which was never part of the set, must survive the clean-up.
    EXPECT_EQ(entries(folder), QStringList{"deck 9.png"});
}

}  // namespace
