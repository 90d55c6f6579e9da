#include "shot/batch_names.h"

#include <functional>

namespace shot {

std::string ClaimPictureName(PictureNames& names, std::string_view file) {
  const size_t slash = file.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? file : file.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") return "";
  const std::string stem(base);
  std::string name = stem + ".png";
  for (int n = 2; !names.taken.insert(std::hash<std::string>{}(name)).second; ++n)
    name = stem + "~" + std::to_string(n) + ".png";
  return name;
}

}  // namespace shot
