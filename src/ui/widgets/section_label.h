#pragma once

#include <QLabel>

// The small name above a group of settings or presets: capitals, extra bold, widely spaced,
// in the primary colour.
class SectionLabel : public QLabel {
    Q_OBJECT

public:
    // Shows `name` in capitals.
    explicit SectionLabel(const QString& name, QWidget* parent = nullptr);
};
