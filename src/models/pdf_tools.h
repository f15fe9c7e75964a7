#pragma once

// The records of the PDF tools (merge, split, compress), for code that works with all of them.
#include "models/pdf_compression_level.h"
#include "models/pdf_image_action.h"
#include "models/pdf_image_policy.h"
#include "models/pdf_image_report.h"
#include "models/pdf_split_group.h"
#include "models/pdf_split_mode.h"
#include "models/pdf_split_spec.h"
#include "models/pdf_tool_result.h"
