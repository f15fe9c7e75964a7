/*
 * Turns a colour scheme into what Qt widgets use: a palette, an application font and a style
 * sheet. The light and dark schemes are each built once from the same seed, and apply() picks one,
 * records it as current and installs all three on the application. Code that paints for itself
 * asks color() for a role and gets it from the recorded scheme. Text styles exist twice, as fonts
 * and as style sheet rules tied together by a property name, and the two must agree.
 */
#include "ui/theme/app_theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyle>
#include <QWidget>

namespace {

// Null until apply() first runs, when current() falls back to the light scheme. Afterwards it
// points at one of the two function-local statics in light() and dark(), which last until the
// program ends, so nothing is freed here.
const ColorScheme* currentScheme = nullptr;

// Multiplies the colour's own alpha by `alpha`, so a colour that is already translucent becomes
// fainter still. Opaque black at 0.08 gives "rgba(0,0,0,0.080)".
QString rgba(const QColor& color, double alpha = 1.0) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF() * alpha, 'f', 3));
}

// A colour with a state layer over it, as Material shows hover and press.
QString layered(const QColor& base, const QColor& layer, double opacity) {
    // Moves each channel the given part of the way from base to layer, and the added 0.5 rounds to
    // the nearest whole number. A channel of 100 under a layer of 255 at 0.08 gives 100 + 12.4 +
    // 0.5 = 112.9, cut to 112. The result is an opaque colour name, unlike that of rgba().
    const auto mix = [&](int b, int l) { return int(b + (l - b) * opacity + 0.5); };
    return QColor(mix(base.red(), layer.red()), mix(base.green(), layer.green()),
                  mix(base.blue(), layer.blue()))
        .name();
}

// Takes the first installed family in order of preference: with Roboto and DejaVu Sans present,
// Roboto wins. The search runs once and its result is kept, so fonts installed later go unnoticed.
// It needs the application object to exist, as it queries the font database.
QString familyName() {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& wanted : {QStringLiteral("Inter"), QStringLiteral("Roboto"),
                                      QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")}) {
            if (installed.contains(wanted)) {
                return wanted;
            }
        }
        // Read before apply() sets the application font, because apply() asks for its font first;
        // the fallback is thus the family in force until then.
        return QApplication::font().family();
    }();
    return family;
}

// These names are the values that the QLabel[textStyle="..."] selectors in styleSheet() compare
// against. A name changed on one side only would make its rule stop matching without any error.
QString textStyleName(TextStyle style) {
    switch (style) {
        case TextStyle::headlineSmall:
            return QStringLiteral("headlineSmall");
        case TextStyle::titleLarge:
            return QStringLiteral("titleLarge");
        case TextStyle::titleMedium:
            return QStringLiteral("titleMedium");
        case TextStyle::bodyLarge:
            return QStringLiteral("bodyLarge");
        case TextStyle::bodyMedium:
            return QStringLiteral("bodyMedium");
        case TextStyle::bodySmall:
            return QStringLiteral("bodySmall");
        case TextStyle::labelLarge:
            return QStringLiteral("labelLarge");
        case TextStyle::labelMedium:
            return QStringLiteral("labelMedium");
    }
    return {};
}

}  // namespace

// Built on the first call and returned by reference from then on. That fixed address is what lets
// currentScheme keep a plain pointer to it.
const ColorScheme& AppTheme::light() {
    static const ColorScheme scheme = ColorScheme::fromSeed(ColorScheme::seed, false);
    return scheme;
}

const ColorScheme& AppTheme::dark() {
    static const ColorScheme scheme = ColorScheme::fromSeed(ColorScheme::seed, true);
    return scheme;
}

const ColorScheme& AppTheme::current() {
    return currentScheme ? *currentScheme : light();
}

// Answers for the scheme in force at the time of the call. A caller that stores the colour keeps
// the old one after apply() switches schemes, so it has to ask again.
QColor AppTheme::color(ColorRole role) {
    return color(role, current());
}

// Takes the scheme as an argument, so it also answers for one that is not applied. A new role
// needs its own case here, or it comes out as the plain text colour below.
QColor AppTheme::color(ColorRole role, const ColorScheme& s) {
    switch (role) {
        case ColorRole::primary:
            return s.primary;
        case ColorRole::onPrimary:
            return s.onPrimary;
        case ColorRole::primaryContainer:
            return s.primaryContainer;
        case ColorRole::onPrimaryContainer:
            return s.onPrimaryContainer;
        case ColorRole::secondary:
            return s.secondary;
        case ColorRole::secondaryContainer:
            return s.secondaryContainer;
        case ColorRole::onSecondaryContainer:
            return s.onSecondaryContainer;
        case ColorRole::tertiary:
            return s.tertiary;
        case ColorRole::tertiaryContainer:
            return s.tertiaryContainer;
        case ColorRole::onTertiaryContainer:
            return s.onTertiaryContainer;
        case ColorRole::error:
            return s.error;
        case ColorRole::onError:
            return s.onError;
        case ColorRole::errorContainer:
            return s.errorContainer;
        case ColorRole::onErrorContainer:
            return s.onErrorContainer;
        case ColorRole::surface:
            return s.surface;
        case ColorRole::onSurface:
            return s.onSurface;
        case ColorRole::onSurfaceVariant:
            return s.onSurfaceVariant;
        case ColorRole::outline:
            return s.outline;
        case ColorRole::onInverseSurface:
            return s.onInverseSurface;
    }
    return s.onSurface;
}

// Each kind gets a matching trio: an accent, its container and the colour for content on that
// container. The three must come from the same family to go together. Video borrows the error
// family, so its colour does not by itself signal a failure.
KindRoles KindRoles::of(MediaKind kind) {
    switch (kind) {
        case MediaKind::image:
            return {ColorRole::primary, ColorRole::primaryContainer, ColorRole::onPrimaryContainer};
        case MediaKind::document:
            return {ColorRole::tertiary, ColorRole::tertiaryContainer,
                    ColorRole::onTertiaryContainer};
        case MediaKind::audio:
            return {ColorRole::secondary, ColorRole::secondaryContainer,
                    ColorRole::onSecondaryContainer};
        case MediaKind::video:
            return {ColorRole::error, ColorRole::errorContainer, ColorRole::onErrorContainer};
    }
    // Reached only by a value outside the listed kinds, which then looks like an image.
    return {ColorRole::primary, ColorRole::primaryContainer, ColorRole::onPrimaryContainer};
}

// Sizes are in pixels and match the font-size rules of styleSheet(); DemiBold and Bold correspond
// to its weights 600 and 700. A size changed here must be changed there too, because for a label
// the style sheet rule takes precedence over the font set on the widget. Styles that set no weight
// keep the normal one.
QFont AppTheme::font(TextStyle style) {
    QFont font(familyName());
    switch (style) {
        case TextStyle::headlineSmall:
            font.setPixelSize(24);
            font.setWeight(QFont::DemiBold);
            break;
        case TextStyle::titleLarge:
            font.setPixelSize(22);
            font.setWeight(QFont::DemiBold);
            break;
        case TextStyle::titleMedium:
            font.setPixelSize(16);
            font.setWeight(QFont::Bold);
            break;
        case TextStyle::bodyLarge:
            font.setPixelSize(16);
            break;
        case TextStyle::bodyMedium:
            font.setPixelSize(14);
            break;
        case TextStyle::bodySmall:
            font.setPixelSize(12);
            break;
        case TextStyle::labelLarge:
            font.setPixelSize(14);
            font.setWeight(QFont::DemiBold);
            break;
        case TextStyle::labelMedium:
            font.setPixelSize(12);
            font.setWeight(QFont::DemiBold);
            break;
    }
    return font;
}

// Sets both properties that the style sheet selects on, and the font as well, since the textStyle
// rules cover QLabel only and other widgets would otherwise keep their size.
void AppTheme::setTextStyle(QWidget* widget, TextStyle style, bool muted) {
    widget->setProperty("textStyle", textStyleName(style));
    widget->setProperty("muted", muted);
    widget->setFont(font(style));
    // Qt does not reevaluate property selectors when a dynamic property changes. Taking the style
    // off the widget and putting it back makes it match the rules again; without this, a label
    // already polished would keep its former look.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// Covers what the style sheet does not name, such as placeholder text and links, and custom
// widgets that read their palette. Colours without a group apply to the active, inactive and
// disabled states alike.
QPalette AppTheme::palette(const ColorScheme& s) {
    QPalette palette;
    palette.setColor(QPalette::Window, s.surface);
    palette.setColor(QPalette::WindowText, s.onSurface);
    palette.setColor(QPalette::Base, s.surfaceContainerLowest);
    palette.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    palette.setColor(QPalette::Text, s.onSurface);
    palette.setColor(QPalette::PlaceholderText, withAlpha(s.onSurfaceVariant, 0.8));
    palette.setColor(QPalette::Button, s.surfaceContainerHigh);
    palette.setColor(QPalette::ButtonText, s.onSurface);
    palette.setColor(QPalette::Highlight, s.primary);
    palette.setColor(QPalette::HighlightedText, s.onPrimary);
    palette.setColor(QPalette::ToolTipBase, s.inverseSurface);
    palette.setColor(QPalette::ToolTipText, s.onInverseSurface);
    palette.setColor(QPalette::Link, s.primary);
    palette.setColor(QPalette::Mid, s.outlineVariant);
    // These have to follow the calls above, which also write the disabled group and would
    // overwrite them. The 0.38 equals the opacity of disabledText in styleSheet(), so both ways of
    // drawing disabled text agree.
    palette.setColor(QPalette::Disabled, QPalette::Text, withAlpha(s.onSurface, 0.38));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, withAlpha(s.onSurface, 0.38));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, withAlpha(s.onSurface, 0.38));
    return palette;
}

QString AppTheme::styleSheet(const ColorScheme& s) {
    // Names between percent signs are placeholders filled in below; one without a matching set()
    // call would stay in the text and spoil its rule. Some numbers depend on each other. A focused
    // line edit trades padding for border, 1 + 8 = 2 + 7, so its text does not shift, and the
    // combo box does likewise, 1 + 36 = 2 + 35. The slider handle's -8px margins let it reach 4 +
    // 16 = 20px on a 4px groove. Segments overlap by 1px so that neighbours share one border line.
    QString css = QStringLiteral(R"(
QMainWindow, QDialog, #page { background: %surface%; color: %onSurface%; }
QLabel { color: %onSurface%; background: transparent; }
QLabel[muted="true"] { color: %onSurfaceVariant%; }
QLabel[textStyle="headlineSmall"] { font-size: 24px; font-weight: 600; }
QLabel[textStyle="titleLarge"] { font-size: 22px; font-weight: 600; }
QLabel[textStyle="titleMedium"] { font-size: 16px; font-weight: 700; }
QLabel[textStyle="bodyLarge"] { font-size: 16px; }
QLabel[textStyle="bodyMedium"] { font-size: 14px; }
QLabel[textStyle="bodySmall"] { font-size: 12px; }
QLabel[textStyle="labelLarge"] { font-size: 14px; font-weight: 600; }
QLabel[textStyle="labelMedium"] { font-size: 12px; font-weight: 600; }
QLabel[tone="error"] { color: %error%; }
QLabel[tone="primary"] { color: %primary%; }

QScrollArea, QScrollArea > QWidget > QWidget#scrollContent { background: transparent; border: none; }
QScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }
QScrollBar:vertical { background: transparent; width: 12px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle { background: %outlineVariant%; border-radius: 4px; min-height: 32px; min-width: 32px; }
QScrollBar::handle:hover { background: %outline%; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QPushButton { font-size: 14px; font-weight: 600; border-radius: 20px; min-height: 40px;
              padding: 0 20px; border: none; background: transparent; color: %primary%; }
QPushButton:focus { outline: none; }
QPushButton[variant="filled"] { background: %primary%; color: %onPrimary%; padding: 0 24px; }
QPushButton[variant="filled"]:hover { background: %primaryHover%; }
QPushButton[variant="filled"]:pressed { background: %primaryPressed%; }
QPushButton[variant="filled"]:disabled { background: %disabledFill%; color: %disabledText%; }
QPushButton[variant="tonal"] { background: %secondaryContainer%; color: %onSecondaryContainer%; }
QPushButton[variant="tonal"]:hover { background: %secondaryContainerHover%; }
QPushButton[variant="outlined"] { border: 1px solid %outline%; color: %primary%; }
QPushButton[variant="outlined"]:hover { background: %primaryLayer%; }
QPushButton[variant="outlined"]:disabled { border-color: %disabledFill%; color: %disabledText%; }
QPushButton[variant="text"] { padding: 0 12px; }
QPushButton[variant="text"]:hover { background: %primaryLayer%; }
QPushButton[variant="text"]:pressed { background: %primaryPressedLayer%; }
QPushButton[variant="text"]:disabled { color: %disabledText%; }
QPushButton[variant="segment"] { border: 1px solid %outline%; border-radius: 0; color: %onSurface%;
              padding: 0 12px; min-height: 36px; margin-left: -1px; }
QPushButton[variant="segment"][position="first"] { border-top-left-radius: 18px; border-bottom-left-radius: 18px; margin-left: 0; }
QPushButton[variant="segment"][position="last"] { border-top-right-radius: 18px; border-bottom-right-radius: 18px; }
QPushButton[variant="segment"]:hover { background: %onSurfaceLayer%; }
QPushButton[variant="segment"]:checked { background: %secondaryContainer%; color: %onSecondaryContainer%; }
QPushButton[focusRing="true"]:focus { border: 2px solid %primary%; }

QToolButton { border: none; border-radius: 20px; background: transparent; color: %onSurfaceVariant%;
              min-width: 40px; min-height: 40px; }
QToolButton:hover { background: %onSurfaceLayer%; }
QToolButton:pressed { background: %onSurfacePressedLayer%; }
QToolButton[compact="true"] { min-width: 32px; min-height: 32px; border-radius: 16px; }

QLineEdit { background: %surfaceContainerLowest%; color: %onSurface%; border: 1px solid %outline%;
            border-radius: 8px; padding: 8px 12px; font-size: 14px;
            selection-background-color: %primary%; selection-color: %onPrimary%; }
QLineEdit:hover { border-color: %onSurface%; }
QLineEdit:focus { border: 2px solid %primary%; padding: 7px 11px; }
QComboBox { background: %surfaceContainerLowest%; color: %onSurface%; border: 1px solid %outline%;
            border-radius: 8px; padding: 8px 36px 8px 12px; font-size: 14px; min-height: 20px; }
QComboBox:hover { border-color: %onSurface%; }
QComboBox:focus { border: 2px solid %primary%; padding: 7px 35px 7px 11px; }
QComboBox::drop-down { border: none; width: 32px; }
QComboBox::down-arrow { image: none; width: 0; height: 0; }
QComboBox QAbstractItemView { background: %surfaceContainer%; color: %onSurface%; border: none;
            padding: 6px; outline: none; selection-background-color: %secondaryContainer%;
            selection-color: %onSecondaryContainer%; }

QSlider { min-height: 28px; }
QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %secondaryContainer%; }
QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %primary%; }
QSlider::handle:horizontal { width: 20px; height: 20px; margin: -8px 0; border-radius: 10px;
            background: %primary%; }
QSlider::handle:horizontal:hover { background: %primaryHover%; }
QSlider::handle:horizontal:disabled, QSlider::sub-page:horizontal:disabled { background: %disabledText%; }

QProgressBar { background: %secondaryContainer%; border: none; border-radius: 5px; max-height: 10px;
               min-height: 10px; text-align: center; color: transparent; }
QProgressBar::chunk { background: %primary%; border-radius: 5px; }

QToolTip { background: %inverseSurface%; color: %onInverseSurface%; border: none; padding: 6px 10px;
           border-radius: 4px; font-size: 12px; }
QMenu { background: %surfaceContainer%; color: %onSurface%; border: none; padding: 6px 0; }
QMenu::item { padding: 10px 24px; }
QMenu::item:selected { background: %onSurfaceLayer%; }

QFrame[role="divider"] { background: %outlineVariant%; max-height: 1px; min-height: 1px; border: none; }
QWidget#actionBar, QWidget#conversionActions, QWidget#pdfToolsBottomBar { background: %surfaceContainer%; border-top: 1px solid %outlineVariant%; }
QWidget#titleBar { background: %surface%; }
)");
    // Replaces every occurrence of a placeholder in place. The closing percent sign is part of the
    // match, so "surface" leaves %surfaceContainer% alone and the order of the calls does not
    // matter. Filled and tonal buttons take an opaque blend from layered(), as the hover colour
    // replaces their own fill; buttons with a transparent background take a translucent rgba()
    // layer, through which the page shows.
    const auto set = [&css](const char* key, const QString& value) {
        css.replace(QLatin1Char('%') + QLatin1String(key) + QLatin1Char('%'), value);
    };
    set("surface", s.surface.name());
    set("onSurface", s.onSurface.name());
    set("onSurfaceVariant", s.onSurfaceVariant.name());
    set("error", s.error.name());
    set("outline", s.outline.name());
    set("outlineVariant", s.outlineVariant.name());
    set("primary", s.primary.name());
    set("onPrimary", s.onPrimary.name());
    set("primaryHover", layered(s.primary, s.onPrimary, 0.08));
    set("primaryPressed", layered(s.primary, s.onPrimary, 0.12));
    set("primaryLayer", rgba(s.primary, 0.08));
    set("primaryPressedLayer", rgba(s.primary, 0.12));
    set("onSurfaceLayer", rgba(s.onSurface, 0.08));
    set("onSurfacePressedLayer", rgba(s.onSurface, 0.12));
    set("disabledFill", rgba(s.onSurface, 0.12));
    set("disabledText", rgba(s.onSurface, 0.38));
    set("secondaryContainer", s.secondaryContainer.name());
    set("secondaryContainerHover", layered(s.secondaryContainer, s.onSecondaryContainer, 0.08));
    set("onSecondaryContainer", s.onSecondaryContainer.name());
    set("surfaceContainerLowest", s.surfaceContainerLowest.name());
    set("surfaceContainer", s.surfaceContainer.name());
    set("inverseSurface", s.inverseSurface.name());
    set("onInverseSurface", s.onInverseSurface.name());
    return css;
}

// May be called again at any time to switch between light and dark, since each step replaces what
// the previous call installed.
void AppTheme::apply(bool dark) {
    const ColorScheme& scheme = dark ? AppTheme::dark() : light();
    // Set before the palette and style sheet, because installing those sends change events to the
    // widgets, and a handler that asks color() must already get the new scheme.
    currentScheme = &scheme;
    QApplication::setPalette(palette(scheme));
    QFont base = font(TextStyle::bodyMedium);
    QApplication::setFont(base);
    qApp->setStyleSheet(styleSheet(scheme));
}
