#pragma once

#include "ui/widgets/file_card.h"

class DragHandle;

// One PDF of the merge order: a file card that takes keyboard focus, moves by one place with
// Alt+Up and Alt+Down, and ends in a drag handle and a remove button. It shows a focus ring
// when focused and an outline while it is being dragged.
class MergeFileCard : public FileCard {
    Q_OBJECT

public:
    explicit MergeFileCard(const FileInfo& file, QWidget* parent = nullptr);

    DragHandle* handle() const { return handle_; }

    void setLifted(bool lifted);

Q_SIGNALS:
    // -1 to move one place up, +1 one place down.
    void moveRequested(int delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    DragHandle* handle_;
    QToolButton* removeButton_;
    bool lifted_ = false;
};
