#pragma once

#include <QMainWindow>

#include "ui/screens/navigation_stack.h"
#include "ui/widgets/snack_bar_host.h"

// The one window: the page stack and the snack bar that floats over it. Escape leaves a
// pushed page that allows it.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    NavigationStack& navigation() { return *navigation_; }
    SnackBarHost& snackBars() { return *snackBars_; }

    // Whether a dialog or a sheet covers the window.
    bool isCovered() const;

    static constexpr QSize defaultSize{1000, 760};
    static constexpr QSize minimumSize{720, 560};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    NavigationStack* navigation_;
    SnackBarHost* snackBars_;
};

// A pushed page says whether the back action may leave it now (a running batch may not), and
// may take Escape and the window's close button for itself.
class Page {
public:
    virtual ~Page() = default;
    virtual bool canGoBack() const { return true; }

    // Escape. By default it leaves the page when the page allows that; a page with a close
    // action of its own runs it instead.
    virtual void goBack(NavigationStack& navigation) {
        if (canGoBack()) {
            navigation.pop();
        }
    }

    // The window's close button: true lets the window close. A page that must not be left
    // now answers false and asks the user itself.
    virtual bool confirmWindowClose() { return true; }

    // Called by the stack just before the page is popped, whoever popped it.
    virtual void leaving() {}
};
