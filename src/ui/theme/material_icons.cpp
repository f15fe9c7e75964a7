/*
 * Draws icons as text: a QIcon holds an engine that keeps only a code point and a colour role, and
 * each paint looks up the colour and asks for the font at the size of the target. Requesting the
 * font is also what loads it on first use, so the application object must exist by then.
 */
#include "ui/theme/material_icons.h"

#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <algorithm>

namespace {

const QString family = QStringLiteral("Material Icons");

// Fontconfig finds the installed font by name; where it has not indexed it (a fresh
// install, a container), it is loaded from the package's file.
void ensureFontLoaded() {
    // Runs once, on the first call. A failed load is remembered too and not tried again.
    static const bool loaded = [] {
        if (QFontDatabase::families().contains(family)) {
            return true;
        }
        return QFontDatabase::addApplicationFont(
                   QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/"
                                  "MaterialIcons-Regular.ttf")) >= 0;
    }();
    (void)loaded;
}

class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(char16_t glyph, ColorRole role) : glyph_(glyph), role_(role) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor color = AppTheme::color(role_);
        // Disabled icons ignore their role and share one faded colour.
        if (mode == QIcon::Disabled) {
            color = withAlpha(AppTheme::current().onSurface, 0.38);
        }
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        // The shorter side sets the size, so a 24 by 16 rectangle gets a 16 px glyph.
        painter->setFont(MaterialIcons::font(std::min(rect.width(), rect.height())));
        painter->setPen(color);
        painter->drawText(rect, Qt::AlignCenter, MaterialIcons::text(glyph_));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new pixmap has undefined contents, so it must be cleared before the glyph is drawn.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(glyph_, role_); }

private:
    char16_t glyph_;
    ColorRole role_;
};

}  // namespace

QFont MaterialIcons::font(int pixelSize) {
    ensureFontLoaded();
    QFont font(family);
    font.setPixelSize(std::max(1, pixelSize));
    // Without merging, Qt does not borrow a missing glyph from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QIcon MaterialIcons::icon(char16_t glyph, ColorRole role) {
    // The QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(glyph, role));
}
