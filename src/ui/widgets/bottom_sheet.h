#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;

// A modal sheet that rises from the bottom of the window over a dimmed page: a drag handle,
// then its content, sized to the content up to most of the window and scrollable beyond.
// Clicking the dimmed page, Escape, or dragging the handle down closes it.
class BottomSheet : public QWidget {
    Q_OBJECT

public:
    // Covers `window` and shows `content`, which the sheet keeps.
    BottomSheet(QWidget* window, QWidget* content);

    static BottomSheet* open(QWidget* window, QWidget* content);

    // The sheet open over `window`, if any.
    static BottomSheet* openOn(QWidget* window);

    QWidget* content() const { return content_; }

public Q_SLOTS:
    void dismiss();

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect _panelRect() const;
    void _place();

    QWidget* window_;
    QWidget* content_;
    QScrollArea* scroll_;
    QPointer<QWidget> previousFocus_;
    bool dismissed_ = false;  // closed, waiting to be deleted
    int dragStartY_ = -1;
    int dragOffset_ = 0;
};
