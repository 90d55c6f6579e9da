// The environment the program was started with.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// The value of NAME= in the environment, or empty.
std::string DosGetEnv(std::string_view name);

}  // namespace pc
