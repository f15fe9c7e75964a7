/*
 * Draws the state of a batch from one stored snapshot. The constructor builds every label, the bar
 * and the current-file row once; after that setValues() stores a snapshot that differs from the
 * last one and _show() rewrites all texts, visibilities and the bar from it. Nothing is carried
 * over from an earlier snapshot, so a caller passes a complete set of values each time. The time
 * left is not part of the snapshot but is worked out from the elapsed time and the overall
 * progress.
 */
#include "ui/widgets/batch_progress_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/theme/material_icons.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/glyph_icon.h"
#include "ui/widgets/linear_progress_indicator.h"
#include "ui/widgets/ui_helpers.h"
#include "utils/helpers.h"

namespace {

// Clamping comes first, so 1.2 reads "100%" and a negative fraction "0%". Rounding is to the
// nearest whole number: 0.996 already reads "100%".
QString percentText(double fraction) {
    return QStringLiteral("%1%").arg(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
}

}  // namespace

std::optional<Duration> BatchProgressView::remainingEstimate(Duration elapsed, double progress) {
    // The negated comparison also turns away NaN, which "progress <= 0.02" would let through. It
    // keeps zero out of the division below as well.
    if (!(progress > 0.02)) {
        return std::nullopt;
    }
    const auto elapsedMs =
        double(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    const double remaining = elapsedMs / progress - elapsedMs;
    // A progress of exactly 1 leaves 0 ms and one above 1 a negative time; neither is an estimate
    // worth showing.
    if (!std::isfinite(remaining) || remaining <= 0) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<Duration>(std::chrono::milliseconds(std::llround(remaining)));
}

BatchProgressView::BatchProgressView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("batchProgress"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    percent_ = Ui::named(new QLabel(this), QStringLiteral("overallPercent"));
    QFont big = AppTheme::font(TextStyle::headlineSmall);
    big.setPixelSize(40);
    big.setWeight(QFont::ExtraBold);
    percent_->setFont(big);
    percent_->setProperty("tone", QStringLiteral("primary"));
    count_ = Ui::named(Ui::label(QString(), TextStyle::bodyLarge, true, this),
                       QStringLiteral("doneCount"));
    top->addWidget(percent_, 0, Qt::AlignBottom);
    top->addWidget(count_, 0, Qt::AlignBottom);
    top->addStretch(1);
    auto* times = new QVBoxLayout;
    times->setSpacing(2);
    elapsed_ = Ui::named(Ui::label(QString(), TextStyle::labelLarge, false, this),
                         QStringLiteral("elapsedTime"));
    remaining_ = Ui::named(Ui::label(QString(), TextStyle::bodySmall, true, this),
                           QStringLiteral("remainingTime"));
    elapsed_->setAlignment(Qt::AlignRight);
    remaining_->setAlignment(Qt::AlignRight);
    times->addStretch(1);
    times->addWidget(elapsed_);
    times->addWidget(remaining_);
    top->addLayout(times);
    column->addLayout(top);

    bar_ = Ui::named(new LinearProgressIndicator(10, this), QStringLiteral("overallProgress"));
    column->addWidget(bar_);

    // The row is a widget of its own, not just a layout, so that _show() can hide the icon, name,
    // speed and percentage with a single call.
    currentRow_ = new QWidget(this);
    auto* bottom = new QHBoxLayout(currentRow_);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(8);
    bottom->addWidget(new GlyphIcon(MaterialIcons::insertDriveFile, 16, ColorRole::onSurfaceVariant,
                                    currentRow_));
    file_ = Ui::named(new ElidedLabel(QString(), currentRow_), QStringLiteral("currentFile"));
    AppTheme::setTextStyle(file_, TextStyle::bodyMedium, true);
    // The name takes all the spare width, which keeps the speed and the percentage at the right
    // edge.
    bottom->addWidget(file_, 1);
    speed_ = Ui::named(Ui::label(QString(), TextStyle::labelLarge, true, currentRow_),
                       QStringLiteral("currentSpeed"));
    filePercent_ = Ui::named(Ui::label(QString(), TextStyle::labelLarge, false, currentRow_),
                             QStringLiteral("currentPercent"));
    bottom->addWidget(speed_);
    bottom->addWidget(filePercent_);
    column->addWidget(currentRow_);

    // Has to come last, since _show() writes to every widget created above. With the default
    // values it gives "0%", "0 of 0 done" and an indeterminate bar.
    _show();
}

// Defined here because the header only forward-declares ElidedLabel, and converting it to QLabel*
// needs the full type.
QLabel* BatchProgressView::fileLabel() const {
    return file_;
}

void BatchProgressView::setValues(const Values& values) {
    if (values == values_) {
        return;
    }
    values_ = values;
    _show();
}

void BatchProgressView::_show() {
    const Values& values = values_;
    // Once ended, 3 finished of 3 gives 1.0 whatever overallProgress says. The cast prevents
    // integer division, which would turn 2 of 3 into 0, and an ended batch with a total of 0 falls
    // back to overallProgress instead of dividing by it.
    const double shownProgress = values.ended && values.total > 0
                                     ? double(values.finishedCount) / values.total
                                     : values.overallProgress;
    percent_->setText(percentText(shownProgress));
    count_->setText(tr("%1 of %2 done").arg(values.finishedCount).arg(values.total));

    elapsed_->setVisible(values.elapsed.has_value());
    // Labels without a value are emptied as well as hidden, so they never hold text from an
    // earlier snapshot.
    elapsed_->setText(values.elapsed ? Helpers::formatElapsed(*values.elapsed) : QString());
    // While no file is being converted (before the first, after the last) there is nothing
    // left to estimate: a batch that ended with failures is short of 100 % but not still going.
    const std::optional<Duration> remaining =
        values.elapsed && values.currentFileProgress
            ? remainingEstimate(*values.elapsed, values.overallProgress)
            : std::nullopt;
    remaining_->setVisible(remaining.has_value());
    remaining_->setText(remaining ? tr("about %1 left").arg(Helpers::formatDuration(*remaining))
                                  : QString());

    // The test for ended matters because no file has a progress by then; without it the bar would
    // turn indeterminate just when the batch is over.
    bar_->setValue(values.currentFileProgress || values.ended ? std::optional<double>(shownProgress)
                                                              : std::nullopt);

    currentRow_->setVisible(!values.ended);
    const QString name = values.currentFileName.value_or(tr("Preparing..."));
    file_->setText(name);
    file_->setToolTip(name);
    speed_->setVisible(values.speed.has_value());
    // One decimal is kept: a speed of 2.34 reads "2.3×".
    speed_->setText(values.speed ? QStringLiteral("%1×").arg(*values.speed, 0, 'f', 1) : QString());
    filePercent_->setVisible(values.currentFileProgress.has_value());
    filePercent_->setText(values.currentFileProgress ? percentText(*values.currentFileProgress)
                                                     : QString());
}
