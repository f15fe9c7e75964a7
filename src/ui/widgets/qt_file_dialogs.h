#pragma once

#include <QPointer>
#include <QWidget>

#include "services/desktop/file_dialogs.h"

// The desktop's own file dialogs (through Qt, which uses the portal or the desktop's native
// dialog where there is one), over the window.
class QtFileDialogs : public FileDialogs {
public:
    void setParent(QWidget* parent) { parent_ = parent; }

    std::optional<QStringList> openFiles(const QString& title, const QStringList& extensions,
                                         bool allowMultiple) override;
    std::optional<QString> chooseDirectory(const QString& title) override;
    std::optional<QString> saveFile(const QString& title, const QString& suggestedName) override;

private:
    QPointer<QWidget> parent_;
};
