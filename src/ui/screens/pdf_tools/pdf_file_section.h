#pragma once

#include <QWidget>
#include <vector>

#include "models/pdf_tools_state.h"

class FileCard;
class QVBoxLayout;
class ReorderableFileList;
class SectionHeader;

// The listed PDFs under a header that counts them: for a merge of two or more, the reorderable
// list with its drag handles; otherwise one plain card per file.
class PdfFileSection : public QWidget {
    Q_OBJECT

public:
    explicit PdfFileSection(QWidget* parent = nullptr);

    void showState(const PdfToolsState& state);

    SectionHeader* header() const { return header_; }
    ReorderableFileList* mergeList() const { return mergeList_; }

Q_SIGNALS:
    void clearRequested();
    void removeRequested(const QString& path);
    void reorderRequested(int from, int to);

private:
    void _showPlainCards(const std::vector<FileInfo>& files);

    SectionHeader* header_;
    ReorderableFileList* mergeList_;
    QWidget* plain_;
    QVBoxLayout* plainColumn_;
    std::vector<FileCard*> plainCards_;
};
