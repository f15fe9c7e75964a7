#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "models/conversion_options.h"

// What every option panel is shown: the draft's record, the chosen output and the first file.
struct OptionContext {
    ConversionOptions options;
    QString formatId;
    std::optional<QString> primaryPath;
    std::optional<qint64> primarySizeBytes;
    bool canOpenEditor = false;  // the first file is a picture and the editor can open
};

// The controls of one option family. A panel keeps no option state: refresh() sets every
// control from the record in place (so typing and focus survive), and every change a control
// makes is a changed copy of the record, sent with changed().
class OptionPanel : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void refresh(const OptionContext& context) = 0;

Q_SIGNALS:
    void changed(const ConversionOptions& options);
    void openEditorRequested();
};
