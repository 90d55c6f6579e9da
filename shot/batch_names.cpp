/*
 * Names each picture after its file's last path part plus ".png", and numbers repeats "~2", "~3";
 * both the names handed out and the per-name counters are kept as hash digests.
 */
#include "shot/batch_names.h"

#include <functional>

namespace shot {

std::string ClaimPictureName(PictureNames& names, std::string_view file) {
  const size_t slash = file.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? file : file.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") return "";
  const std::string stem(base);
  const std::hash<std::string> digest;
  std::string name = stem + ".png";
  if (names.taken.insert(digest(name)).second) return name;
  // The counter starts at 2 for each stem digest: a third "X" finds "X.png" taken and tries "X~3"
  // first.
  int& n = names.nextNumber.try_emplace(digest(stem), 2).first->second;
  do name = stem + "~" + std::to_string(n++) + ".png";
  while (!names.taken.insert(digest(name)).second);
  return name;
}

}  // namespace shot
