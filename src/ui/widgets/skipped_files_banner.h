#pragma once

#include "ui/widgets/tinted_banner.h"

class QToolButton;

// A lasting notice in the secondary container colour: an information icon, the message and a
// close button ("Dismiss").
class SkippedFilesBanner : public TintedBanner {
    Q_OBJECT

public:
    explicit SkippedFilesBanner(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

Q_SIGNALS:
    void dismissed();

private:
    QToolButton* dismiss_;
};
