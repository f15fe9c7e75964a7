#pragma once

#include <QWidget>

// What shows while the settings load: the swap icon, the name and a thin moving bar.
class StartupScreen : public QWidget {
    Q_OBJECT

public:
    explicit StartupScreen(QWidget* parent = nullptr);
};
