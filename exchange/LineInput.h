// The line reader of the import files lives with the platform's services (platform/LineInput.h),
// where the term files of the season reports read through it as well; the readers here take it,
// with the control-byte rule of the stored values, from this header.
#pragma once

#include "db/ValueRules.h"
#include "platform/LineInput.h"
