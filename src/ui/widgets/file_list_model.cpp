/*
 * Turns each new file list into the narrowest row change it recognises by comparing paths in
 * order: an append, an update in place, a single removal or, failing those, a reset. Views read
 * files_ through rowCount() and data(), so a change in the number of rows is always made between
 * the matching begin and end calls.
 */
#include "ui/widgets/file_list_model.h"

#include <algorithm>

#include "utils/helpers.h"

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

namespace {

// Both ranges must lie inside their vectors, as nothing is checked here. A count of 0 gives true,
// so an empty list passes as the start of any other.
bool samePaths(const std::vector<FileInfo>& a, std::size_t aFrom, const std::vector<FileInfo>& b,
               std::size_t bFrom, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (a[aFrom + i].path != b[bFrom + i].path) {
            return false;
        }
    }
    return true;
}

}  // namespace

void FileListModel::setFiles(const std::vector<FileInfo>& files) {
    const std::size_t before = files_.size();
    const std::size_t after = files.size();
    if (after >= before && samePaths(files_, 0, files, 0, before)) {
        if (after > before) {
            // Going from 3 files to 5 with the same first three inserts rows 3 to 4; the last row
            // is inclusive.
            beginInsertRows({}, int(before), int(after) - 1);
            files_ = files;
            endInsertRows();
        } else if (!(files_ == files)) {
            files_ = files;
            Q_EMIT dataChanged(index(0), index(int(after) - 1));
        }
        return;
    }
    if (after + 1 == before) {
        // One file removed: find where the lists part.
        std::size_t gone = 0;
        while (gone < after && files_[gone].path == files[gone].path) {
            ++gone;
        }
        // From a, b, c to a, c the search stops at 1, and old rows from 2 must match new rows from
        // 1. If the last file went, nothing is left to compare.
        if (samePaths(files_, gone + 1, files, gone, after - gone)) {
            beginRemoveRows({}, int(gone), int(gone));
            files_ = files;
            endRemoveRows();
            return;
        }
    }
    beginResetModel();
    files_ = files;
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(files_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const FileInfo& file = files_[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return file.name;
        case Qt::ToolTipRole:
            return file.path;
        case Qt::AccessibleDescriptionRole:
            return QStringLiteral("%1 · %2").arg(file.formatLabel(),
                                                 Helpers::formatBytes(file.sizeBytes));
        case PathRole:
            return file.path;
        default:
            return {};
    }
}
