#pragma once

#include "models/document_options.h"
#include "ui/widgets/option_panel.h"

class QLineEdit;
class SliderRow;

// The page resolution and page range of PDF pages turned into pictures.
class DocumentControls : public OptionPanel {
    Q_OBJECT

public:
    explicit DocumentControls(QWidget* parent = nullptr);

    void refresh(const OptionContext& context) override;

    static QString resolutionCaption(int dpi);

private:
    DocumentOptions options_;
    SliderRow* dpi_;
    QLineEdit* pageRange_;
};
