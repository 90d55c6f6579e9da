// A zlib stream made for the raw lines of a picture of text. Such a picture repeats itself in
// known places: a glyph's line one line up, the same line of the text row above or a few rows
// above, and runs of the same byte. A general deflater finds those only when its hash chains
// happen to reach them; here they are tried at every byte, beside a short hash chain for the
// rest (the same cells further left). The quick parse is greedy with one step of lazy matching,
// each match weighed by what it saves in bits; the smallest one (host/picture_parse_cheapest.h)
// weighs every way through the bytes. The codes are Huffman codes made for every block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

enum class DeflateEffort : uint8_t {
  kQuick,     // about 1.8 ms for a piece of 200 text rows
  kSmallest,  // about 8% fewer bytes than quick, in about 50 times its time
};

// Asked between stretches of the work (64 KB or a round of the smallest parse, a block of the
// quick one); true gives up. A huge picture takes --smallest seconds, and a signal must not wait them.
struct DeflateStop {
  bool (*asked)(void* context);
  void* context;
};

// raw: `lines` lines of `stride` bytes (a PNG filter byte and the pixels). rowLines: the lines a
// text row takes, when text rows repeat evenly (0 when they do not). The whole zlib stream,
// header and Adler-32 included, is appended to out. False when `stop` gave up; out then holds
// no stream worth keeping.
bool DeflatePicture(const uint8_t* raw, size_t lines, size_t stride, int rowLines, DeflateEffort effort,
                    std::vector<uint8_t>& out, DeflateStop stop = {});

// The same stream made a band of lines at a time, each band free to look back into the 32 KB
// before it: the memory is a band's, whatever the picture's size.
class PictureDeflater {
 public:
  PictureDeflater(size_t stride, int rowLines, DeflateEffort effort, DeflateStop stop = {});
  // Room for `lines` more lines, which the caller fills; then Deflate, before the next Band.
  uint8_t* Band(size_t lines);
  // Deflates the band, appending the stream's next bytes to out (the zlib header before the
  // first); `last` ends the stream with its Adler-32. False when stop gave up.
  bool Deflate(bool last, std::vector<uint8_t>& out);

 private:
  size_t stride_;
  int rowLines_;
  DeflateEffort effort_;
  DeflateStop stop_;
  std::vector<uint8_t> buffer_;  // the bytes looked back into, then the band
  size_t history_ = 0;
  uint32_t adler_ = 1;
  uint64_t pending_ = 0;  // bits not yet a whole byte, between bands
  int count_ = 0;
  bool started_ = false;
};

}  // namespace host
