#pragma once

#include <QAbstractListModel>
#include <vector>

#include "models/file_info.h"

// The draft's files as rows of a list, updated in place: appended files are inserted and a
// removed file is removed, so the view keeps its scroll position and selection; anything else
// resets the list.
class FileListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { PathRole = Qt::UserRole + 1 };

    explicit FileListModel(QObject* parent = nullptr);

    void setFiles(const std::vector<FileInfo>& files);
    const FileInfo& fileAt(int row) const { return files_.at(std::size_t(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<FileInfo> files_;
};
