#pragma once

#include "ui/widgets/tinted_banner.h"

// A lasting notice of something that went wrong as a whole (not with one file): a warning icon
// and the text on the error container colours, with rounded corners.
class ErrorBanner : public TintedBanner {
    Q_OBJECT

public:
    explicit ErrorBanner(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
};
