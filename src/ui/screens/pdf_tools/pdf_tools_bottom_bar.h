#pragma once

#include <QWidget>

#include "models/pdf_tools_state.h"

class QLabel;
class QPushButton;

// The bar along the bottom of the screen, by status: before a run whether the tool is ready
// and the button that runs it; during a run the cancel button; after it what can be done with
// the outputs, and "Done".
class PdfToolsBottomBar : public QWidget {
    Q_OBJECT

public:
    explicit PdfToolsBottomBar(QWidget* parent = nullptr);

    void showState(const PdfToolsState& state);

    // "Ready to merge 3 PDFs", "Ready to split", "Ready to compress 1 file".
    static QString readyLabel(const PdfToolsState& state);

    QString title() const;
    QString requirement() const;
    QPushButton* runButton() const { return run_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* saveButton() const { return save_; }

Q_SIGNALS:
    void runRequested();
    void cancelRequested();
    void viewRequested();
    void saveRequested();
    void revealRequested();
    void shareRequested();
    void doneRequested();

private:
    QWidget* ready_;
    QLabel* title_;
    QLabel* requirement_;
    QPushButton* run_;
    QPushButton* cancel_;
    QWidget* finished_;
    QWidget* outputActions_;
    QPushButton* view_;
    QPushButton* save_;
    QPushButton* reveal_;
    QPushButton* share_;
    QPushButton* done_;
};
