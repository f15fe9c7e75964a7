#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// Short results of the user's actions: a floating, rounded bar near the bottom of the window
// that disappears after a few seconds. A newer message replaces the one shown.
class SnackBarHost : public QWidget {
    Q_OBJECT

public:
    // Floats over `window`, which it follows in size.
    explicit SnackBarHost(QWidget* window);

    void showMessage(const QString& message);

    // The message on screen, empty when none is.
    QString currentMessage() const;

    // Room to keep free at the bottom (an action bar), so the bar floats above it.
    void setBottomInset(int inset);

    static constexpr int displayMs = 4000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _place();

    QWidget* window_;
    QLabel* text_;
    QTimer hideTimer_;
    int bottomInset_ = 0;
};
