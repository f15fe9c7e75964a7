#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QMimeData;

// Makes a whole page a drop target for files. While files are dragged over it, a highlight
// covers the page without taking the pointer: a light tint of the primary colour and a card
// saying "Release to add these files". Only local files count; links to anything else are
// ignored. The page decides through acceptsDrops() whether it takes drops at the moment (a
// page covered by another page or a dialog does not).
class FileDropArea : public QWidget {
    Q_OBJECT

public:
    explicit FileDropArea(QWidget* parent = nullptr);

    // The page inside the area; the area keeps it.
    void setContent(QWidget* content);

    void setAcceptsDrops(std::function<bool()> accepts) { accepts_ = std::move(accepts); }

    bool isHovering() const { return hovering_; }

    // The local file paths of a drop, trimmed, empty ones left out, in order.
    static QStringList pathsFrom(const QMimeData* data);

Q_SIGNALS:
    void pathsDropped(const QStringList& paths);
    void hoverChanged(bool hovering);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool _accepting() const;
    void _setHovering(bool hovering);

    std::function<bool()> accepts_;
    QWidget* content_ = nullptr;
    QWidget* highlight_;
    bool hovering_ = false;
};
