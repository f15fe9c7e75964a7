#pragma once

#include "ui/widgets/list_row.h"

class RadioMark;

// A row of a one-of-many choice: a radio mark, the title and an optional subtitle. The row
// only reports the click; whoever owns the choice decides what is checked, so a choice that
// is refused (a cancelled folder picker) never shows as made.
class RadioRow : public ListRow {
    Q_OBJECT

public:
    RadioRow(const QString& title, QWidget* parent = nullptr);

    void setChecked(bool checked);
    bool isChecked() const;

private:
    RadioMark* mark_;
};
