#pragma once

#include <QWidget>

class ErrorBanner;

// A run that failed: what went wrong in an error box, and a way to run it again with the same
// files and options.
class PdfFailurePanel : public QWidget {
    Q_OBJECT

public:
    explicit PdfFailurePanel(QWidget* parent = nullptr);

    void showError(const QString& message);
    QString message() const;

Q_SIGNALS:
    void retryRequested();

private:
    ErrorBanner* banner_;
};
