// What the DOS environment holds.
#pragma once

#include <string_view>

#include "kit/counted_string.h"

namespace kit {

CountedString<255> GetEnvVar(std::string_view name);

}  // namespace kit
