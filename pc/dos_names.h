// DOS names on the host's file system. Names are bytes, matched without regard to case, with \ or
// / between directories.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The host path for a DOS name: the name itself when it exists, else each directory and the
// last part matched without regard to case where the exact spelling is missing; parts that match
// nothing stay as given.
std::string ResolveDosName(std::string_view name);

// For the other DOS services, which take names apart the same way.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// A host path as its directory ("." when it names none) and its last part.
struct SplitName {
  std::string dir, leaf;
};
SplitName SplitPath(const std::string& path);

bool IsDirectory(const std::string& path);

// A name that does not exist: DOS tells a missing file (2) from a missing directory (3).
uint16_t MissingError(const std::string& path);

}  // namespace pc
