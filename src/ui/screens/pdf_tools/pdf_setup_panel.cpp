/*
 * Joins the setup widgets to the notifier in both directions. What the user does goes from a
 * child's signal straight to the notifier; the state comes back through showState, which hands
 * each child its part. A shorter path runs from the page counter to the split options alone. The
 * notifier and the counter are held by reference, so both must outlive the panel.
 */
#include "ui/screens/pdf_tools/pdf_setup_panel.h"

#include <QVBoxLayout>

#include "state/pdf_page_counts.h"
#include "state/pdf_tools_notifier.h"
#include "ui/screens/pdf_tools/pdf_compress_options.h"
#include "ui/screens/pdf_tools/pdf_file_section.h"
#include "ui/screens/pdf_tools/pdf_merge_options.h"
#include "ui/screens/pdf_tools/pdf_split_options.h"
#include "ui/widgets/card.h"
#include "ui/widgets/drop_zone.h"
#include "ui/widgets/skipped_files_banner.h"
#include "ui/widgets/ui_helpers.h"

PdfSetupPanel::PdfSetupPanel(PdfToolsNotifier& tools, PdfPageCounts& pageCounts, QWidget* parent)
    : QWidget(parent), tools_(tools), pageCounts_(pageCounts) {
    setObjectName(QStringLiteral("pdfSetupPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    files_ = new PdfFileSection(this);
    connect(files_, &PdfFileSection::clearRequested, &tools_, &PdfToolsNotifier::clearFiles);
    connect(files_, &PdfFileSection::removeRequested, &tools_, &PdfToolsNotifier::removeFile);
    connect(files_, &PdfFileSection::reorderRequested, &tools_, &PdfToolsNotifier::reorder);
    column->addWidget(files_);

    dropZone_ = Ui::named(new DropZone(true, this), QStringLiteral("pdfDropZone"));
    connect(dropZone_, &DropZone::tapped, &tools_, &PdfToolsNotifier::pickFiles);
    connect(dropZone_, &DropZone::pathsDropped, &tools_, &PdfToolsNotifier::addPaths);
    column->addWidget(dropZone_);

    banner_ = Ui::named(new SkippedFilesBanner(this), QStringLiteral("pdfNotice"));
    connect(banner_, &SkippedFilesBanner::dismissed, &tools_, &PdfToolsNotifier::clearNotice);
    column->addWidget(banner_);

    optionsCard_ = Ui::named(new Card(Card::Tone::low, this), QStringLiteral("pdfOptionsCard"));
    auto* options = new QVBoxLayout(optionsCard_);
    options->setContentsMargins(20, 18, 20, 18);
    // The three option widgets are all created at the start and share the card; showState makes
    // visible the one that belongs to the current tool.
    merge_ = new PdfMergeOptions(optionsCard_);
    options->addWidget(merge_);
    split_ = new PdfSplitOptions(optionsCard_);
    connect(split_, &PdfSplitOptions::specChanged, &tools_, &PdfToolsNotifier::setSplitSpec);
    options->addWidget(split_);
    compress_ = new PdfCompressOptions(optionsCard_);
    connect(compress_, &PdfCompressOptions::levelChosen, &tools_,
            &PdfToolsNotifier::setCompressionLevel);
    options->addWidget(compress_);
    column->addWidget(optionsCard_);

    // A page count that arrives later completes the split options of the file it belongs to.
    connect(&pageCounts_, &PdfPageCounts::counted, this, [this](const QString& path) {
        // The state is read when the count arrives, since the tool or the first file may have
        // changed after the count was asked for. A count for another path is ignored here.
        const PdfToolsState& state = tools_.state();
        if (state.kind == PdfToolKind::split && !state.files.empty() &&
            state.files.front().path == path) {
            _showSplitOptions(state);
        }
    });
}

void PdfSetupPanel::showState(const PdfToolsState& state) {
    const int count = int(state.files.size());
    const bool hasFiles = count > 0;
    files_->setVisible(hasFiles);
    // With no files the section is hidden and not updated, so it keeps its former content until
    // files are listed again.
    if (hasFiles) {
        files_->showState(state);
    }
    dropZone_->setCompact(hasFiles);
    dropZone_->setFileCount(count);
    banner_->setVisible(state.notice.has_value());
    banner_->setMessage(state.notice.value_or(QString()));
    optionsCard_->setVisible(hasFiles);
    merge_->setVisible(state.kind == PdfToolKind::merge);
    split_->setVisible(state.kind == PdfToolKind::split && hasFiles);
    compress_->setVisible(state.kind == PdfToolKind::compress);
    // hasFiles is a condition for the call, not just for the visibility, because _showSplitOptions
    // takes the first file without checking.
    if (state.kind == PdfToolKind::split && hasFiles) {
        _showSplitOptions(state);
    }
    compress_->showLevel(state.compressionLevel);
}

// Needs at least one file in the state and uses the first one only.
void PdfSetupPanel::_showSplitOptions(const PdfToolsState& state) {
    const FileInfo& file = state.files.front();
    // The answer is an optional inside an optional: the outer one is empty while there is no
    // answer, the inner one when there is an answer but no number. Both end as nullopt, while an
    // answer of 12 ends as 12.
    const PdfPageCounts::Answer answer = pageCounts_.pageCount(file.path);
    // A file whose pages cannot be counted keeps waiting: the split itself will say why.
    const std::optional<int> pageCount = answer ? *answer : std::nullopt;
    split_->showOptions(file, state.splitSpec, pageCount);
}
