#pragma once

#include "services/converter_service.h"

// Registers every converter this build has, in the order image, audio, video, document.
void registerProductConverters(ConverterService& service);
