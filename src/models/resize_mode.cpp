/*
 * Gives each resize mode the text it is stored under; changing one orphans values already saved.
 */
#include "models/resize_mode.h"

QString name(ResizeMode mode) {
    switch (mode) {
        case ResizeMode::none:
            return QStringLiteral("none");
        case ResizeMode::dimensions:
            return QStringLiteral("dimensions");
        case ResizeMode::percent:
            return QStringLiteral("percent");
    }
    return {};
}
