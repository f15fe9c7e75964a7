#pragma once

#include <QWidget>

#include "ui/widgets/option_panel.h"

class MediaProbes;

// Shows the panel of the option record's family (image, audio, video, document) and keeps
// it while the family stays, refreshing it in place.
class QualityControls : public QWidget {
    Q_OBJECT

public:
    QualityControls(MediaProbes& probes, QWidget* parent = nullptr);

    void refresh(const OptionContext& context);
    OptionPanel* panel() const { return panel_; }

Q_SIGNALS:
    void changed(const ConversionOptions& options);
    void openEditorRequested();

private:
    MediaProbes& probes_;
    OptionPanel* panel_ = nullptr;
    std::optional<MediaKind> family_;
};
