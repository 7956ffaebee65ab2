// The shared module every program of the suite links: one header for all of it.
#pragma once

#include "common/app_error.h"
#include "common/catalogue_connection.h"
#include "common/clock.h"
#include "common/database_passwords.h"
#include "common/directory_search.h"
#include "common/file_presence.h"
#include "common/ole_date.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/settings_file.h"
#include "common/text.h"
