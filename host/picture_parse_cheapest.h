// The smallest parse of a picture's bytes into literals and matches. At every byte it finds the
// longest match for each distance worth trying (the byte before, the lines and text rows above,
// and a hash chain of three-byte starts), keeping only those longer than every nearer one; then
// the path of fewest bits through all of them. The bits are priced by a model that is learned:
// each round prices the symbols by how often the round before used them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/deflate_block.h"
#include "host/picture_deflate.h"

namespace host {

// raw: `size` bytes, lines of `stride` bytes, parsed from `begin` on (the bytes before it only
// looked back into); rowLines and stop as for DeflatePicture. The parse is appended to symbols;
// false when stop gave up.
bool CheapestParse(const uint8_t* raw, size_t size, size_t begin, size_t stride, int rowLines, DeflateStop stop,
                   std::vector<DeflateSymbol>& symbols);

}  // namespace host
