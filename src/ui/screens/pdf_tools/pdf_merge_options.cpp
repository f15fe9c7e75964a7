/*
 * Lays out a fixed notice beside an icon; it takes no state and emits nothing.
 */
#include "ui/screens/pdf_tools/pdf_merge_options.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui/theme/material_icons.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/ui_helpers.h"

PdfMergeOptions::PdfMergeOptions(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mergeOptions"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Aligned to the top, the icon stays level with the first line when the text wraps.
    row->addWidget(new GlyphIcon(MaterialIcons::info, 20, ColorRole::primary, this), 0,
                   Qt::AlignTop);
    QLabel* text = Ui::label(tr("The files are combined into one PDF in the order shown. Page "
                                "quality, text and bookmarks are preserved exactly."),
                             TextStyle::bodyMedium, false, this);
    text->setWordWrap(true);
    // The stretch of 1 gives the text the width the icon leaves over.
    row->addWidget(text, 1);
}
