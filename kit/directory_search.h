// Directory search: whether a name (which may hold * and ?) matches an entry.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/console.h"

namespace kit {

uint16_t FindFirstEntry(Console& con, std::string_view name, uint8_t attributeMask);

}  // namespace kit
