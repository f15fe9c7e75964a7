#pragma once

#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

class QLabel;

// The panel that invites files: a round badge with a plus (a download arrow while files are
// dragged over), a title, a line of help, and the promise that files stay on this device.
// Clicking it browses for files. It can be its own drop target, or show the hover state of a
// page-wide drop area around it.
class DropZone : public QWidget {
    Q_OBJECT

public:
    explicit DropZone(bool ownDropTarget = false, QWidget* parent = nullptr);

    void setFileCount(int count);
    void setCompact(bool compact);
    // The hover state of a drop area around the zone; none uses the zone's own.
    void setExternalHover(std::optional<bool> hovering);

    bool isHovering() const;
    QString title() const;
    QString subtitle() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();
    void pathsDropped(const QStringList& paths);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void _setOwnHover(bool hovering);
    void _refresh();

    bool ownDropTarget_;
    int fileCount_ = 0;
    bool compact_ = false;
    bool ownHover_ = false;
    bool pointerInside_ = false;
    std::optional<bool> externalHover_;
    double hoverProgress_ = 0;  // 0 idle … 1 hovering, animated over 160 ms
    QVariantAnimation hoverAnimation_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* note_;
};
