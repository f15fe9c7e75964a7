/*
 * Shows the draft's output choice and sends the user's changes back to the draft. Clicks and edits
 * go to the draft notifier, while refresh() goes the other way and rebuilds every part from the
 * current draft and the availability answers. The section keeps no copy of the choice; its only
 * state is whether the options panel is expanded. It does not subscribe to the notifiers itself,
 * so a changed draft shows here once refresh() is called.
 */
#include "ui/screens/output_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "models/format_registry.h"
#include "state/availability_notifier.h"
#include "state/draft_notifier.h"
#include "state/media_probes.h"
#include "state/preset_notifier.h"
#include "state/settings_notifier.h"
#include "ui/theme/material_icons.h"
#include "ui/widgets/card.h"
#include "ui/widgets/format_detail.h"
#include "ui/widgets/format_selector.h"
#include "ui/widgets/preset_chips.h"
#include "ui/widgets/quality_controls.h"
#include "ui/widgets/section_header.h"
#include "ui/widgets/ui_helpers.h"

OutputSection::OutputSection(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), deps_(dependencies) {
    setObjectName(QStringLiteral("outputSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(new SectionHeader(
        tr("Convert to"), tr("Formats this device cannot create are greyed out."), this));
    selector_ = new FormatSelector(this);
    // The tap only changes the draft; the selector shows the new selection when refresh() passes
    // it the draft's format id.
    connect(selector_, &FormatSelector::formatTapped, this, [this](const QString& id) {
        Haptics::selectionClick();
        deps_.draft.setFormat(id);
    });
    column->addWidget(selector_);
    detail_ = new FormatDetail(this);
    column->addWidget(detail_);
    presets_ = new PresetChips(deps_.presets, this);
    connect(presets_, &PresetChips::applyRequested, this,
            [this](const ConversionPreset& preset) { deps_.draft.applyPreset(preset); });
    connect(presets_, &PresetChips::saveRequested, this, &OutputSection::saveRequested);
    column->addSpacing(4);
    column->addWidget(presets_);

    auto* settingsRow = new QHBoxLayout;
    auto* settingsHeader = new SectionHeader(tr("Settings"), QString(), this);
    settingsRow->addWidget(settingsHeader, 1);
    toggle_ =
        Ui::named(Ui::button(tr("Adjust"), Ui::ButtonVariant::text, MaterialIcons::tune, this),
                  QStringLiteral("toggleOptions"));
    connect(toggle_, &QPushButton::clicked, this, [this] { setExpanded(!expanded_); });
    settingsRow->addWidget(toggle_);
    column->addSpacing(4);
    column->addLayout(settingsRow);
    // The summary sits under the heading, where a section's subtitle goes.
    summary_ = Ui::named(settingsHeader->subtitleLabel(), QStringLiteral("optionsSummary"));

    controlsCard_ = Ui::named(new Card(Card::Tone::low, this), QStringLiteral("optionsCard"));
    controlsCard_->setOutlined(true);
    auto* cardLayout = new QVBoxLayout(controlsCard_);
    cardLayout->setContentsMargins(20, 20, 20, 20);
    controls_ = new QualityControls(deps_.probes, controlsCard_);
    connect(controls_, &QualityControls::changed, this,
            [this](const ConversionOptions& options) { deps_.draft.setOptions(options); });
    connect(controls_, &QualityControls::openEditorRequested, this,
            &OutputSection::openEditorRequested);
    cardLayout->addWidget(controls_);
    column->addWidget(controlsCard_);
    // Fills the widgets for the first time, so every one of them has to exist by this point.
    refresh();
}

void OutputSection::_showSummary(const QString& summary) {
    summary_->setText(summary);
    // Shown explicitly, because setting the text does not make a hidden label visible.
    summary_->setVisible(true);
}

// The panel's visibility, the button's text and its glyph all derive from expanded_, so refresh()
// updates them together.
void OutputSection::setExpanded(bool expanded) {
    expanded_ = expanded;
    refresh();
}

// Reads the draft once and pushes it into each part in turn. It is safe to repeat, as it writes to
// the widgets and not to the draft.
void OutputSection::refresh() {
    const ConversionDraft& draft = deps_.draft.state();
    std::vector<FormatSpec> offered;
    for (const QString& id : draft.offeredFormatIds()) {
        // An id the registry does not know is left out of the grid, so the selector only gets
        // formats that have a spec.
        if (const FormatSpec* spec = FormatRegistry::spec(id)) {
            offered.push_back(*spec);
        }
    }
    // Indexed by format id, so the selector can look up each format's answer directly.
    QHash<QString, FormatAvailability> availability;
    for (const FormatAvailability& answer : deps_.availability.state()) {
        availability.insert(answer.formatId, answer);
    }
    selector_->setFormats(offered, availability, draft.outputFormatId);

    // Null when nothing is chosen and also when the chosen id has no spec. Both cases hide the
    // detail line and the controls and leave the preset chips without a family.
    const FormatSpec* selected =
        draft.outputFormatId ? FormatRegistry::spec(*draft.outputFormatId) : nullptr;
    detail_->setVisible(selected != nullptr);
    if (selected != nullptr) {
        detail_->showFormat(*selected, deps_.availability.find(selected->id));
    }
    presets_->setFamily(selected != nullptr ? draft.optionsFamily() : std::nullopt);

    toggle_->setText(expanded_ ? tr("Hide") : tr("Adjust"));
    Ui::setButtonGlyph(toggle_, Ui::ButtonVariant::text,
                       expanded_ ? MaterialIcons::expandLess : MaterialIcons::tune);
    _showSummary(draft.options.summary());

    // Expanding is not enough: without a format there is nothing to adjust, so the card stays
    // hidden while the button already reads "Hide". The card then appears with the first refresh()
    // after a format is chosen.
    const bool showControls = expanded_ && selected != nullptr;
    controlsCard_->setVisible(showControls);
    // Hidden controls are not updated. They are brought up to date when the card is next shown,
    // because setExpanded goes through refresh().
    if (showControls) {
        const FileInfo* primary = draft.primaryFile();
        OptionContext context;
        context.options = draft.options;
        context.formatId = selected->id;
        // Without a primary file the path and size keep the defaults of OptionContext.
        if (primary != nullptr) {
            context.primaryPath = primary->path;
            context.primarySizeBytes = primary->sizeBytes;
        }
        // The crop-and-rotate editor is a screen of its own that this build does not have
        // yet; its button stays disabled with the hint that says what it is for.
        context.canOpenEditor = false;
        controls_->refresh(context);
    }
}
