// The VGA's 8x16 text font, code page 437 order: 16 rows per glyph, the most significant bit the
// leftmost pixel. Generated at build time from the console font file by tools/psf2cpp.
#pragma once

#include <cstdint>

extern const uint8_t kVgaFont8x16[256][16];
