/*
 * Stacks an icon, the application's name and a busy bar in a centred column, all set up in the
 * constructor with nothing to update later.
 */
#include "ui/screens/startup_screen.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/ui_helpers.h"

StartupScreen::StartupScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("startupScreen"));
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(12);
    column->addWidget(new GlyphIcon(MaterialIcons::swapHoriz, 44, ColorRole::primary, this), 0,
                      Qt::AlignHCenter);
    QLabel* name = Ui::label(QStringLiteral("Ferrowick"), TextStyle::headlineSmall, false, this);
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    auto* bar = new QProgressBar(this);
    // An empty range turns the bar into a busy indicator, with no percentage to report.
    bar->setRange(0, 0);
    bar->setFixedSize(90, 3);
    // The application's style sheet holds progress bars at 10px high, so the widget's own sheet
    // has to override that.
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { min-height: 3px; max-height: 3px; "
                       "border-radius: 1px; }"));
    column->addWidget(bar, 0, Qt::AlignHCenter);
}
