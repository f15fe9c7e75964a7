/*
 * Edits two fields of DocumentOptions without storing the edits itself. A slider move or a typed
 * range emits `changed` with a modified copy of options_, while options_ is replaced only in
 * refresh, which also writes the values back into the widgets. An edit therefore takes hold here
 * only when a later refresh delivers it.
 */
#include "ui/widgets/document_controls.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "ui/theme/material_icons.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/info_row.h"
#include "ui/widgets/ui_helpers.h"

// The upper bounds are inclusive. Of the slider's stops, 41 apart from 72 to 400, 72 gets the
// first text, 113, 154 and 195 the second, and 236 upwards the third.
QString DocumentControls::resolutionCaption(int dpi) {
    if (dpi <= 96) {
        return tr("Screen quality. Fast and small.");
    }
    if (dpi <= 200) {
        return tr("Good for reading and printing.");
    }
    return tr("Sharp output. Large files and slower.");
}

DocumentControls::DocumentControls(QWidget* parent) : OptionPanel(parent) {
    setObjectName(QStringLiteral("documentControls"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    dpi_ = Ui::named(new SliderRow(tr("Page resolution"), 72, 400, 8, this),
                     QStringLiteral("pageResolution"));
    connect(dpi_, &SliderRow::moved, this, [this](double value) {
        Q_EMIT changed(options_.copyWith({.dpi = int(std::lround(value))}));
    });
    column->addWidget(dpi_);
    column->addWidget(fieldLabel(tr("Pages"), this));
    pageRange_ = Ui::named(new QLineEdit(this), QStringLiteral("page-range"));
    pageRange_->setPlaceholderText(tr("All pages, or e.g. 2-7"));
    pageRange_->setAccessibleName(tr("Pages"));
    // textEdited fires for the user's typing but not for setText, so refresh can replace the text
    // without emitting `changed` again.
    connect(pageRange_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString trimmed = text.trimmed();
        Q_EMIT changed(
            options_.copyWith({.pageRange = trimmed.isEmpty() ? std::optional<QString>{}
                                                              : std::optional<QString>(trimmed)}));
    });
    column->addWidget(pageRange_);
    column->addWidget(
        new InfoRow(MaterialIcons::info,
                    tr("Each page becomes its own image file when the target is an image format."),
                    false, this));
}

// Options of another type leave the panel as it was. The field's text is compared trimmed, so a
// space typed after "2-7" survives a refresh that brings "2-7".
void DocumentControls::refresh(const OptionContext& context) {
    const DocumentOptions* options = context.options.as<DocumentOptions>();
    if (options == nullptr) {
        return;
    }
    options_ = *options;
    dpi_->setValue(options_.dpi, QStringLiteral("%1 DPI").arg(options_.dpi),
                   resolutionCaption(options_.dpi));
    // The field is the user's while they type: only a range set elsewhere replaces its text.
    if (pageRange_->text().trimmed() != options_.pageRange.value_or(QString())) {
        pageRange_->setText(options_.pageRange.value_or(QString()));
    }
}
