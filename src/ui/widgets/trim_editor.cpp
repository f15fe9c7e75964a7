/*
 * Edits the start and end of a section of video with a slider, preset chips and two time fields.
 * The controls report through _setTrim, which emits changed() with new options and stores nothing.
 * The owner answers by calling refresh(), which stores the options and the duration and brings the
 * controls, labels and summary in line. The handlers read that stored state, so refresh() has to
 * follow each change that is accepted; otherwise the next edit starts from old points.
 */
#include "ui/widgets/trim_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ui/theme/material_icons.h"
#include "ui/widgets/form_controls.h"
#include "ui/widgets/info_row.h"
#include "ui/widgets/range_slider.h"
#include "ui/widgets/ui_helpers.h"
#include "utils/helpers.h"

namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

constexpr Duration fifteenSeconds = std::chrono::seconds(15);

// The slider works in whole milliseconds; the cast drops any finer part.
qint64 msOf(Duration duration) {
    return duration_cast<milliseconds>(duration).count();
}

Duration fromMs(qint64 ms) {
    return duration_cast<Duration>(milliseconds(ms));
}

// The validator limits the characters, not their order: "1::2" can be typed, and it is left to
// parseTimecode to make sense of it. The empty text passes too, so a field can be cleared.
QLineEdit* timeField(const QString& placeholder, const QString& name, QWidget* parent) {
    auto* field = Ui::named(new QLineEdit(parent), name);
    field->setPlaceholderText(placeholder);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9:.]*")), field));
    return field;
}

}  // namespace

// One step for each whole second, for clips of 1 to 300 seconds: 90.7 s gives 90 steps. Anything
// shorter or longer gives 0, which makes the slider continuous.
int TrimEditor::stepsFor(Duration duration) {
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    return seconds >= 1 && seconds <= 300 ? int(seconds) : 0;
}

// The length that will be converted. A range's own length comes first; a range without one runs to
// the end of the source, so a start at 20 s in a 60 s source gives 40 s. With no range it is the
// whole source. The result is empty when the source's duration is needed but unknown.
std::optional<Duration> TrimEditor::clipLength(const VideoOptions& options,
                                               std::optional<Duration> sourceDuration) {
    const auto range = options.trimRange(sourceDuration);
    if (range && range->length) {
        return range->length;
    }
    if (range && sourceDuration) {
        return *sourceDuration - range->start;
    }
    return sourceDuration;
}

TrimEditor::TrimEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("trimEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->addWidget(fieldLabel(tr("Trim"), this));
    header->addStretch(1);
    clear_ = Ui::named(Ui::button(tr("Clear"), Ui::ButtonVariant::text, 0, this),
                       QStringLiteral("clearTrim"));
    connect(clear_, &QPushButton::clicked, this, [this] { _setTrim(std::nullopt, std::nullopt); });
    header->addWidget(clear_);
    column->addLayout(header);

    sliderBlock_ = new QWidget(this);
    auto* sliderColumn = new QVBoxLayout(sliderBlock_);
    sliderColumn->setContentsMargins(0, 0, 0, 0);
    sliderColumn->setSpacing(6);
    slider_ = new RangeSlider(sliderBlock_);
    connect(slider_, &RangeSlider::rangeMoved, this, [this](qint64 startMs, qint64 endMs) {
        if (!duration_) {
            return;
        }
        // Handles at both ends mean no trim, not a trim from 0 to the end, so that after refresh()
        // "Whole clip" is selected and "Clear" is hidden.
        if (startMs <= 0 && endMs >= msOf(*duration_)) {
            _setTrim(std::nullopt, std::nullopt);
        } else {
            _setTrim(fromMs(startMs), fromMs(endMs));
        }
    });
    sliderColumn->addWidget(slider_);
    auto* marks = new QHBoxLayout;
    startLabel_ = Ui::label(QString(), TextStyle::bodySmall, true, sliderBlock_);
    keepingLabel_ = Ui::named(Ui::label(QString(), TextStyle::labelMedium, false, sliderBlock_),
                              QStringLiteral("trimKeeping"));
    endLabel_ = Ui::label(QString(), TextStyle::bodySmall, true, sliderBlock_);
    marks->addWidget(startLabel_);
    marks->addStretch(1);
    marks->addWidget(keepingLabel_);
    marks->addStretch(1);
    marks->addWidget(endLabel_);
    sliderColumn->addLayout(marks);
    auto* presets = new QHBoxLayout;
    presets->setSpacing(8);
    wholeClip_ = Ui::named(new ChoiceChip(tr("Whole clip"), 0, sliderBlock_),
                           QStringLiteral("trimWholeClip"));
    first15_ =
        Ui::named(new ChoiceChip(tr("First 15s"), 0, sliderBlock_), QStringLiteral("trimFirst15"));
    last15_ =
        Ui::named(new ChoiceChip(tr("Last 15s"), 0, sliderBlock_), QStringLiteral("trimLast15"));
    connect(wholeClip_, &ChoiceChip::clicked, this,
            [this] { _setTrim(std::nullopt, std::nullopt); });
    connect(first15_, &ChoiceChip::clicked, this,
            [this] { _setTrim(Duration::zero(), fifteenSeconds); });
    // The chip is shown only for clips longer than 15 s, so the start stays above zero: a 60 s
    // clip gives 45 s to 60 s.
    connect(last15_, &ChoiceChip::clicked, this, [this] {
        if (duration_) {
            _setTrim(*duration_ - fifteenSeconds, *duration_);
        }
    });
    presets->addWidget(wholeClip_);
    presets->addWidget(first15_);
    presets->addWidget(last15_);
    presets->addStretch(1);
    sliderColumn->addLayout(presets);
    column->addWidget(sliderBlock_);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(12);
    auto* startColumn = new QVBoxLayout;
    startColumn->addWidget(fieldLabel(tr("Start"), this));
    start_ = timeField(tr("0:00"), QStringLiteral("trimStart"), this);
    start_->setAccessibleName(tr("Start"));
    startColumn->addWidget(start_);
    auto* endColumn = new QVBoxLayout;
    endColumn->addWidget(fieldLabel(tr("End"), this));
    end_ = timeField(tr("end of clip"), QStringLiteral("trimEnd"), this);
    end_->setAccessibleName(tr("End"));
    endColumn->addWidget(end_);
    fields->addLayout(startColumn);
    fields->addLayout(endColumn);
    column->addLayout(fields);
    // textEdited fires for the user's typing but not for setText, so the texts that refresh()
    // writes do not come back as changes. Each field takes the other point from options_, not from
    // the other field's text.
    connect(start_, &QLineEdit::textEdited, this, [this](const QString& text) {
        _setTrim(Helpers::parseTimecode(text), options_.trimEnd);
    });
    connect(end_, &QLineEdit::textEdited, this, [this](const QString& text) {
        _setTrim(options_.trimStart, Helpers::parseTimecode(text));
    });

    summary_ = Ui::named(new InfoRow(MaterialIcons::contentCut, QString(), false, this),
                         QStringLiteral("trimSummary"));
    column->addWidget(summary_);
}

// Passes the points on as given, without ordering or limiting them; refresh() limits what the
// slider shows and reports an end that does not come after the start.
void TrimEditor::_setTrim(std::optional<Duration> start, std::optional<Duration> end) {
    Q_EMIT changed(options_.withTrim(start, end));
}

void TrimEditor::_follow(QLineEdit* field, std::optional<Duration> value) {
    // A field whose text already means this value stays as typed ("90" is not turned into
    // "1:30" under the user's fingers).
    if (Helpers::parseTimecode(field->text()) == value) {
        return;
    }
    // Reached when the value came from elsewhere, such as the slider or a chip. Without a value
    // the field is emptied, which brings its placeholder back.
    field->setText(value ? Helpers::formatTimecode(*value) : QString());
}

void TrimEditor::refresh(const VideoOptions& options, std::optional<Duration> sourceDuration) {
    options_ = options;
    duration_ = sourceDuration;
    clear_->setVisible(options.trimStart || options.trimEnd);

    // A duration of zero counts as unknown. The slider, its labels and the chips are then hidden
    // together, while the time fields stay usable.
    const bool known = sourceDuration && *sourceDuration > Duration::zero();
    sliderBlock_->setVisible(known);
    if (known) {
        const qint64 total = msOf(*sourceDuration);
        // A missing start counts as 0 and a missing end as the whole duration. The start is
        // limited first and then serves as the lower bound for the end, which keeps 0 <= start <=
        // end <= total: with a total of 60000, a start of 70000 and an end of 20000 both become
        // 60000.
        const qint64 start =
            std::clamp<qint64>(msOf(options.trimStart.value_or(Duration::zero())), 0, total);
        const qint64 end =
            std::clamp<qint64>(msOf(options.trimEnd.value_or(*sourceDuration)), start, total);
        slider_->setMaximum(total);
        slider_->setSteps(stepsFor(*sourceDuration));
        slider_->setRange(start, end);
        const QString startText = Helpers::formatTimecode(fromMs(start));
        const QString endText = Helpers::formatTimecode(fromMs(end));
        slider_->setLabels(startText, endText);
        startLabel_->setText(startText);
        endLabel_->setText(endText);
        keepingLabel_->setText(tr("Keeping %1").arg(Helpers::formatDuration(fromMs(end - start))));
        // In a shorter clip these presets would reach past its ends: the last 15 s of a 10 s clip
        // would start at -5 s.
        const bool long_ = *sourceDuration > fifteenSeconds;
        first15_->setVisible(long_);
        last15_->setVisible(long_);
        // Looks at the options, not at the handles: an end beyond the clip puts the handle at the
        // maximum but still counts as a trim.
        wholeClip_->setSelected(!options.trimStart && !options.trimEnd);
    }
    _follow(start_, options.trimStart);
    _follow(end_, options.trimEnd);

    const auto range = options.trimRange(sourceDuration);
    const std::optional<Duration> clip = clipLength(options, sourceDuration);
    // Less than one tick of Duration, so a length of zero is an error too. A range without a
    // length is not tested here.
    if (range && range->length && *range->length < Duration(1)) {
        summary_->setError(true);
        summary_->setText(tr("The end has to come after the start."));
        return;
    }
    // The row is reused, so an error shown by an earlier refresh has to be taken back.
    summary_->setError(false);
    if (!range) {
        summary_->setText(
            clip ? tr("Converts the whole clip (%1). Trimming converts less, much "
                      "faster.")
                       .arg(Helpers::formatDuration(*clip))
                 : tr("Converts the whole clip. Trimming converts less, much faster."));
    } else {
        // The clip's length is unknown when the range has no length and the source no duration;
        // the text then gives no figure.
        summary_->setText(
            clip ? tr("Converts %1 from the start point. The rest is skipped, which is "
                      "what makes it fast.")
                       .arg(Helpers::formatDuration(*clip))
                 : tr("Converting the selected section."));
    }
}
