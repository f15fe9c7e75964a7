/*
 * Sets up the window with the page stack as its central widget and a snack bar host beside it, and
 * turns Escape into a pop of the top page.
 */
#include "ui/screens/main_window.h"

#include <QApplication>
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
    // At the root Escape goes on to QMainWindow. Above it the key is consumed even when the page
    // refuses to be left.
    if (event->key() == Qt::Key_Escape && navigation_->depth() > 1) {
        auto* page = dynamic_cast<Page*>(navigation_->top());
        if (page == nullptr || page->canGoBack()) {
            navigation_->pop();
        }
        return;
    }
    QMainWindow::keyPressEvent(event);
}
