/*
 * Finds a variable in the process environment under its uppercased name, the form DOS keeps names
 * in.
 */
#include "environment.h"

#include <cstring>

extern char** environ;

namespace pc {

std::string DosGetEnv(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // The = keeps PATH from matching PATHX.
  key += '=';
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, key.c_str(), key.size()) == 0) return std::string(*e + key.size());
  return {};
}

}  // namespace pc
