/*
 * Shows the state's files in one of two views stacked in the same column: the reorderable list or
 * the plain cards. showState picks the view, fills it and empties the other. Remove requests from
 * both views leave through the same signal, and the file list itself is not changed here.
 */
#include "ui/screens/pdf_tools/pdf_file_section.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "ui/screens/pdf_tools/reorderable_file_list.h"
#include "ui/widgets/file_card.h"
#include "ui/widgets/section_header.h"
#include "ui/widgets/ui_helpers.h"
#include "utils/helpers.h"

PdfFileSection::PdfFileSection(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pdfFileSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    header_ =
        Ui::named(new SectionHeader(QString(), QString(), this), QStringLiteral("pdfFilesHeader"));
    QPushButton* clear = header_->setAction(tr("Clear"));
    clear->setObjectName(QStringLiteral("clearPdfFiles"));
    connect(clear, &QPushButton::clicked, this, &PdfFileSection::clearRequested);
    column->addWidget(header_);

    mergeList_ = new ReorderableFileList(this);
    connect(mergeList_, &ReorderableFileList::reorderRequested, this,
            &PdfFileSection::reorderRequested);
    connect(mergeList_, &ReorderableFileList::removeRequested, this,
            &PdfFileSection::removeRequested);
    column->addWidget(mergeList_);

    plain_ = new QWidget(this);
    plainColumn_ = new QVBoxLayout(plain_);
    plainColumn_->setContentsMargins(0, 0, 0, 0);
    plainColumn_->setSpacing(8);
    column->addWidget(plain_);
}

void PdfFileSection::showState(const PdfToolsState& state) {
    const int count = int(state.files.size());
    // A single file has no order to set, so a merge that drops from two files to one moves over to
    // the plain cards.
    const bool reorderable = state.kind == PdfToolKind::merge && count >= 2;
    header_->setTitle(count == 1 ? tr("1 PDF") : tr("%1 PDFs").arg(count));
    header_->setSubtitle(reorderable ? tr("Drag the handles to set the merge order.")
                                     : Helpers::formatBytes(state.inputBytes()));
    mergeList_->setVisible(reorderable);
    plain_->setVisible(!reorderable);
    if (reorderable) {
        mergeList_->setFiles(state.files);
        _showPlainCards({});
    } else {
        mergeList_->setFiles({});
        _showPlainCards(state.files);
    }
}

void PdfFileSection::_showPlainCards(const std::vector<FileInfo>& files) {
    // The cards are compared with the files by position, so a changed number, order or entry leads
    // to a rebuild, while an unchanged list keeps its widgets.
    bool same = plainCards_.size() == files.size();
    for (std::size_t i = 0; same && i < files.size(); ++i) {
        same = plainCards_[i]->file() == files[i];
    }
    if (same) {
        return;
    }
    for (FileCard* card : plainCards_) {
        plainColumn_->removeWidget(card);
        card->hide();
        // deleteLater waits for the event loop. If this runs inside a card's own removeRequested
        // signal, a direct delete would destroy the sender while it is still emitting. The card is
        // hidden first so that it does not stay on screen until then.
        card->deleteLater();
    }
    plainCards_.clear();
    for (const FileInfo& file : files) {
        auto* card = new FileCard(file, nullptr, true, plain_);
        connect(card, &FileCard::removeRequested, this, &PdfFileSection::removeRequested);
        plainColumn_->addWidget(card);
        plainCards_.push_back(card);
    }
}
