// The DOS services, for a caller that uses several: errors, names, the file table, the directory
// search and the environment each have a header of their own.
#pragma once

#include "dos_error.h"
#include "dos_files.h"
#include "dos_names.h"
#include "dos_search.h"
#include "environment.h"
#include "file_table.h"
#include "machine.h"
