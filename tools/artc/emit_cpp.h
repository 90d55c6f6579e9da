// The C++ that carries a crunched image into a program: a header declaring art::<name> and a
// source file holding its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artc {

// stem names the pair ("info_page1" gives art/info_page1.h), from names the art source in the
// generated notice.
std::string ImageHeader(const std::string& name, const std::string& from);
std::string ImageSource(const std::string& name, const std::string& stem, const std::string& from,
                        const std::vector<uint8_t>& image);

}  // namespace artc
