/*
 * Fetches a DOS environment variable through the pc layer as a CountedString<255>.
 */
#include "kit/environment.h"

#include "pc/environment.h"

namespace kit {

CountedString<255> GetEnvVar(std::string_view name) { return CountedString<255>(pc::DosGetEnv(name)); }

}  // namespace kit
