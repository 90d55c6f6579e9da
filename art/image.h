// A screen image carried in a program: its bytes and their exact count, as the decoder takes them.
#pragma once

#include <cstdint>

namespace art {

struct Image {
  const uint8_t* bytes;
  uint16_t length;
};

}  // namespace art
