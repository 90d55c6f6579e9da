// One entry of a directory as the DOS directory search gives it, from the host's folders or a
// zip pack's.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// One entry found by a directory search: the host's whole name (not cut to 8.3), its DOS
// attribute bits (01h read-only, 02h hidden, 10h directory, 20h archive) and its size.
struct DosDirEntry {
  std::string name;
  uint8_t attribute;
  uint64_t size;
};

inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

}  // namespace pc
