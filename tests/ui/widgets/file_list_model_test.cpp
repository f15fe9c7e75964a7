/*
 * Checks which model signals setFiles raises when one list replaces another: inserts when files
 * are added at the end, removals when some drop out in order, and a reset when the order changes.
 */
#include "ui/widgets/file_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "support/temp_folder.h"

namespace {

TEST(FileListModelTest, AppendsAndRemovesInPlaceAndResetsOtherwise) {
    TempFolder folder;
    std::vector<FileInfo> files;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
        files.push_back(*FileInfo::tryFromPath(folder.write(name)));
    }
    FileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.setFiles({files[0], files[1]});
    model.setFiles(files);
    // One insert signal per call: from empty to two files, then from two to four.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(model.rowCount(), 4);

    model.setFiles({files[0], files[2], files[3]});
    ASSERT_EQ(removed.count(), 1);
    // Argument 1 of rowsRemoved is the first removed row, and b.jpg sat at row 1.
    EXPECT_EQ(removed.first().at(1).toInt(), 1);
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), QString("c.jpg"));

    model.setFiles({files[3], files[0]});
    // A total of one also shows that the earlier calls did not reset.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.data(model.index(0), FileListModel::PathRole).toString(), files[3].path);
    model.setFiles({});
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
