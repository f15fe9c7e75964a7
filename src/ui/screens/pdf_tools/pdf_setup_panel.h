#pragma once

#include <QWidget>

#include "models/pdf_tools_state.h"

class Card;
class DropZone;
class PdfCompressOptions;
class PdfFileSection;
class PdfMergeOptions;
class PdfPageCounts;
class PdfSplitOptions;
class PdfToolsNotifier;
class SkippedFilesBanner;

// Everything before a run: the drop zone (large while the list is empty, compact under the
// list to add more), the listed PDFs, the notice about the last files added, and the chosen
// tool's options.
class PdfSetupPanel : public QWidget {
    Q_OBJECT

public:
    PdfSetupPanel(PdfToolsNotifier& tools, PdfPageCounts& pageCounts, QWidget* parent = nullptr);

    void showState(const PdfToolsState& state);

    DropZone* dropZone() const { return dropZone_; }
    PdfFileSection* fileSection() const { return files_; }
    PdfSplitOptions* splitOptions() const { return split_; }

private:
    void _showSplitOptions(const PdfToolsState& state);

    PdfToolsNotifier& tools_;
    PdfPageCounts& pageCounts_;
    PdfFileSection* files_;
    DropZone* dropZone_;
    SkippedFilesBanner* banner_;
    Card* optionsCard_;
    PdfMergeOptions* merge_;
    PdfSplitOptions* split_;
    PdfCompressOptions* compress_;
};
