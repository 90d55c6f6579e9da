#include "kit/directory_search.h"

#include "pc/dos.h"

namespace kit {

uint16_t FindFirstEntry(Console& con, std::string_view name, uint8_t attributeMask) {
  (void)con;
  return pc::DosFindFirst(name.substr(0, 79), attributeMask);
}

}  // namespace kit
