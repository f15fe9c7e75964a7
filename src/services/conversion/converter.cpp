/*
 * Checks a format against the registry's list for the whole kind, not for one particular input.
 */
#include "services/conversion/converter.h"

#include "models/format_registry.h"

bool Converter::supports(const QString& outputFormatId) const {
    return FormatRegistry::outputIdsForKind(kind()).contains(outputFormatId);
}
