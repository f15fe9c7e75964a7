#pragma once

#include <QAbstractButton>
#include <QHash>
#include <QWidget>
#include <optional>
#include <vector>

#include "models/format_availability.h"
#include "models/format_spec.h"

class FlowLayout;

// One output format in the format grid: its short label, bold and outlined in the primary
// colour when selected; faded with a block icon, and not clickable, when this device cannot
// write it. The tooltip is the reason it is unavailable, or the format's advice.
class FormatChip : public QAbstractButton {
    Q_OBJECT

public:
    FormatChip(const FormatSpec& spec, QWidget* parent = nullptr);

    void setState(std::optional<FormatAvailability> availability, bool selected);

    const FormatSpec& spec() const { return spec_; }
    bool isAvailable() const;
    bool isSelectedFormat() const { return selected_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FormatSpec spec_;
    std::optional<FormatAvailability> availability_;
    bool selected_ = false;
};

// The offered output formats as wrapping chips, 8 px apart, in the given order. Chips are
// kept and updated in place while the offered formats stay the same, so focus survives.
class FormatSelector : public QWidget {
    Q_OBJECT

public:
    explicit FormatSelector(QWidget* parent = nullptr);

    void setFormats(const std::vector<FormatSpec>& formats,
                    const QHash<QString, FormatAvailability>& availability,
                    const std::optional<QString>& selectedId);

    FormatChip* chip(const QString& formatId) const;

    bool hasHeightForWidth() const override { return true; }

Q_SIGNALS:
    void formatTapped(const QString& formatId);

private:
    FlowLayout* flow_;
    std::vector<FormatChip*> chips_;
};
