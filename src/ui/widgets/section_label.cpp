#include "ui/widgets/section_label.h"

#include "ui/theme/app_theme.h"

SectionLabel::SectionLabel(const QString& name, QWidget* parent) : QLabel(name.toUpper(), parent) {
    setObjectName(QStringLiteral("sectionLabel"));
    QFont font = AppTheme::font(TextStyle::labelMedium);
    font.setWeight(QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    setFont(font);
    // The style sheet colours labels by their tone and leaves this font alone.
    setProperty("tone", QStringLiteral("primary"));
}
