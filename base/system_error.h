// Failures of Windows calls as the programs report them: the system's error code and its
// description ("Error # 32; ...").
#pragma once

#include <string>

#include "base/app_error.h"

AppError SystemError(unsigned long code);

// The system's text for an error code or HRESULT without its line break; empty when it has none.
std::string SystemMessageText(unsigned long code);
