#include "ui/screens/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "ui/widgets/bottom_sheet.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Ferrowick"));
    resize(defaultSize);
    setMinimumSize(minimumSize);
    navigation_ = new NavigationStack(this);
    setCentralWidget(navigation_);
    snackBars_ = new SnackBarHost(this);
}

bool MainWindow::isCovered() const {
    return QApplication::activeModalWidget() != nullptr ||
           BottomSheet::openOn(const_cast<MainWindow*>(this)) != nullptr;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && navigation_->depth() > 1) {
        if (auto* page = dynamic_cast<Page*>(navigation_->top())) {
            page->goBack(*navigation_);
        } else {
            navigation_->pop();
        }
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    auto* page = dynamic_cast<Page*>(navigation_->top());
    if (page != nullptr && !page->confirmWindowClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
