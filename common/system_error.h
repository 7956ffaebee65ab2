// Failures of Windows calls as the programs report them: the system's error code and its
// description ("Error # 32; ...").
#pragma once

#include "common/app_error.h"

AppError SystemError(unsigned long code);
