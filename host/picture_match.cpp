#include "host/picture_match.h"

#include "host/deflate_block.h"

namespace host {

std::vector<size_t> PictureDistances(size_t stride, int rowLines) {
  std::vector<size_t> distances{1};
  for (size_t k = 1; k <= 16 && k * stride <= kDeflateWindow; ++k) distances.push_back(k * stride);
  // At most 32 rows: a narrow picture's window holds hundreds, each to be tried at every byte.
  const size_t row = rowLines > 0 ? static_cast<size_t>(rowLines) : 16;
  for (size_t k = 2 * row, rows = 0; k * stride <= kDeflateWindow && rows < 32; k += row)
    if (k > 16) distances.push_back(k * stride), ++rows;
  return distances;
}

}  // namespace host
