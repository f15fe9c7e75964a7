/*
 * Keeps the pages in the stacked widget's own index order, root at 0 and top at count() - 1, and
 * emits topChanged after each change.
 */
#include "ui/screens/navigation_stack.h"

#include "ui/screens/main_window.h"

NavigationStack::NavigationStack(QWidget* parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("navigation"));
}

void NavigationStack::setRoot(QWidget* root) {
    while (count() > 0) {
        QWidget* page = widget(count() - 1);
        removeWidget(page);
        page->deleteLater();
    }
    addWidget(root);
    setCurrentWidget(root);
    Q_EMIT topChanged(root);
}

void NavigationStack::push(QWidget* page) {
    addWidget(page);
    setCurrentWidget(page);
    page->setFocus();
    Q_EMIT topChanged(page);
}

void NavigationStack::pop() {
    if (count() <= 1) {
        return;
    }
    QWidget* page = widget(count() - 1);
    // Pages need not implement Page; one that doesn't is popped without a guard or a leaving()
    // call.
    if (auto* guarded = dynamic_cast<Page*>(page)) {
        if (!guarded->canGoBack()) {
            guarded->goBack(*this);
            return;
        }
        guarded->leaving();
    }
    removeWidget(page);
    // Deletion is deferred because a pop often starts in a click handler of the page itself.
    page->deleteLater();
    setCurrentIndex(count() - 1);
    Q_EMIT topChanged(top());
}

QWidget* NavigationStack::top() const {
    return count() > 0 ? widget(count() - 1) : nullptr;
}

QWidget* NavigationStack::root() const {
    return count() > 0 ? widget(0) : nullptr;
}
