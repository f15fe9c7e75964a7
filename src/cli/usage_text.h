#pragma once

#include <QString>

// The texts of `ferrowick-convert --help` that are not tied to one option.
namespace UsageText {

// What the program does, its forms, the output formats and the exit codes.
QString description();

// The output format ids by kind, each with the other names it is accepted by, one kind per
// line: "  image     jpg (jpe, jpeg), png, …". Read from the format catalogue.
QString formatList();

}  // namespace UsageText
