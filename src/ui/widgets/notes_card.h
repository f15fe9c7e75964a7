#pragma once

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

// Notes the converters left about a batch ("Notes", then each note after an information icon).
class NotesCard : public QWidget {
    Q_OBJECT

public:
    explicit NotesCard(QWidget* parent = nullptr);

    // Shows these notes in place of the ones shown.
    void setNotes(const QStringList& notes);
    QStringList notes() const { return notes_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList notes_;
    QVBoxLayout* lines_;
};
