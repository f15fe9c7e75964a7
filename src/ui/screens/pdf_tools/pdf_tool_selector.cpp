/*
 * Builds the row of tool segments and the description line under it. The constructor makes one
 * segment for each entry of allPdfToolKinds, in that order, and a click is turned back into a kind
 * by the same index. The owner passes the current kind and lock state to showTool(), which is what
 * fills the description; until then it is empty.
 */
#include "ui/screens/pdf_tools/pdf_tool_selector.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/ui_helpers.h"

namespace {

// Has no default case, so a compiler can warn when a new kind gets no glyph. The return after the
// switch covers a value outside the three kinds.
char16_t glyphOf(PdfToolKind kind) {
    switch (kind) {
        case PdfToolKind::merge:
            return MaterialIcons::callMerge;
        case PdfToolKind::split:
            return MaterialIcons::callSplit;
        case PdfToolKind::compress:
            return MaterialIcons::compress;
    }
    return MaterialIcons::pictureAsPdf;
}

}  // namespace

PdfToolSelector::PdfToolSelector(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pdfToolSelector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QStringList labels;
    for (const PdfToolKind kind : allPdfToolKinds) {
        labels.append(label(kind));
    }
    segments_ = Ui::named(new SegmentedButton(labels, this), QStringLiteral("pdfToolSegments"));
    segments_->setAccessibleName(tr("PDF tool"));
    // Position i means the same kind in the labels, the object names, the icons and the chosen
    // signal, so all of them must walk allPdfToolKinds in one order.
    for (int i = 0; i < int(allPdfToolKinds.size()); ++i) {
        QPushButton* segment = segments_->segment(i);
        segment->setObjectName(QStringLiteral("tool-") + name(allPdfToolKinds[i]));
        segment->setIcon(
            MaterialIcons::icon(glyphOf(allPdfToolKinds[i]), ColorRole::onSurfaceVariant));
        segment->setIconSize(QSize(18, 18));
    }
    connect(segments_, &SegmentedButton::chosen, this,
            [this](int index) { Q_EMIT chosen(allPdfToolKinds.at(index)); });
    column->addWidget(segments_);
    description_ = Ui::named(Ui::label(QString(), TextStyle::bodyMedium, true, this),
                             QStringLiteral("pdfToolDescription"));
    description_->setWordWrap(true);
    column->addWidget(description_);
}

void PdfToolSelector::showTool(PdfToolKind kind, bool locked) {
    // Uses the enum value as the segment index, so the enumerators must count from 0 in the order
    // of allPdfToolKinds.
    segments_->setCurrent(int(kind));
    segments_->setEnabled(!locked);
    description_->setText(description(kind));
}
