#include "services/product_converters.h"

void registerProductConverters(ConverterService& service) {
    // Each media kind's converter is added here as it lands; a kind without one is refused
    // with "{label} files are not supported yet."
    (void)service;
}
