/*
 * Hosts one option panel at a time and swaps it when the record's family changes. refresh()
 * creates the matching panel if needed and then always passes the context on to it, while the
 * panel's signals are forwarded unchanged. Until the first refresh() there is no panel, and
 * panel() returns null.
 */
#include "ui/widgets/quality_controls.h"

#include <QVBoxLayout>

#include "ui/widgets/audio_controls.h"
#include "ui/widgets/document_controls.h"
#include "ui/widgets/image_controls.h"
#include "ui/widgets/video_controls.h"

QualityControls::QualityControls(MediaProbes& probes, QWidget* parent)
    : QWidget(parent), probes_(probes) {
    setObjectName(QStringLiteral("qualityControls"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void QualityControls::refresh(const OptionContext& context) {
    const MediaKind family = context.options.kind();
    // family_ starts empty, which differs from every kind, so the first call always builds a
    // panel.
    if (family_ != family) {
        if (panel_ != nullptr) {
            // Deferred because this refresh may have been triggered by the old panel's own
            // changed() signal, which would still be running.
            panel_->deleteLater();
            panel_ = nullptr;
        }
        // Every kind must create a panel here, since the code below uses panel_ without a null
        // check.
        switch (family) {
            case MediaKind::image:
                panel_ = new ImageControls(this);
                break;
            case MediaKind::audio:
                panel_ = new AudioControls(this);
                break;
            case MediaKind::video:
                panel_ = new VideoControls(probes_, this);
                break;
            case MediaKind::document:
                panel_ = new DocumentControls(this);
                break;
        }
        family_ = family;
        connect(panel_, &OptionPanel::changed, this, &QualityControls::changed);
        connect(panel_, &OptionPanel::openEditorRequested, this,
                &QualityControls::openEditorRequested);
        layout()->addWidget(panel_);
    }
    panel_->refresh(context);
}
