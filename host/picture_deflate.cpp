#include "host/picture_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "host/deflate_block.h"
#include "host/picture_match.h"
#include "host/picture_parse_cheapest.h"

namespace host {
namespace {

// Symbols a block: its codes then fit the stretch of picture it covers.
constexpr size_t kBlockSymbols = size_t{1} << 14;
// The hash chain, for matches at distances no fixed guess covers. Keyed on three bytes, it
// offers the shortest matches too (1.3% fewer bytes on the art measured, in the same time).
constexpr int kHashBits = 15, kChainSteps = 8;
// A match this long is taken without looking one byte further for a better one.
constexpr size_t kLazyBelow = 32;

struct Match {
  size_t length, distance;
  int gain;  // sixteenths of a bit saved against the bytes as literals
};

class Parser {
 public:
  Parser(const uint8_t* raw, size_t size, size_t stride, int rowLines)
      : raw_(raw), size_(size), fixed_(PictureDistances(stride, rowLines)), chain_(raw, size) {
    lengthCost_.fill(7 * 16), distanceCost_.fill(5 * 16);
  }

  // The bytes from `begin` on; those before it are only looked back into.
  bool Parse(size_t begin, DeflateStop stop, std::vector<DeflateSymbol>& symbols) {
    symbols.reserve((size_ - begin) / 16 + 16);
    for (size_t p = 0; p < begin; ++p) Insert(p);
    size_t p = begin, learned = 0;
    while (p < size_) {
      if (symbols.size() - learned >= kBlockSymbols) {
        if (stop.asked && stop.asked(stop.context)) return false;
        Learn(symbols.data() + learned, symbols.size() - learned);
        learned = symbols.size();
      }
      Match m = Best(p);
      if (m.length == 0) {
        symbols.push_back({raw_[p], 0});
        Insert(p++);
        continue;
      }
      Insert(p);
      // One byte on may start a match that saves more than this one and its first byte.
      if (m.length < kLazyBelow && p + 1 < size_) {
        const Match later = Best(p + 1);
        if (later.gain > m.gain + literalCost_) {
          symbols.push_back({raw_[p], 0});
          Insert(++p);
          m = later;
        }
      }
      symbols.push_back({static_cast<uint16_t>(m.length), static_cast<uint16_t>(m.distance)});
      // The inside of a longest match is mostly a line repeated, which the guesses find without
      // the chain: only its last bytes go in (a tenth less time, 0.4% more bytes).
      for (size_t i = m.length == kDeflateMaxMatch ? p + m.length - 3 : p + 1; i < p + m.length; ++i) Insert(i);
      p += m.length;
    }
    return true;
  }

 private:
  void Insert(size_t p) { chain_.Insert(p); }

  int Gain(size_t length, size_t distance) const {
    const int len = static_cast<int>(length), code = DistanceCode(static_cast<unsigned>(distance));
    return len * literalCost_ -
           (lengthCost_[LengthCode(len)] + distanceCost_[code] + 16 * (LengthExtraBits(len) + DistanceExtraBits(code)));
  }

  Match Best(size_t p) const {
    Match best{0, 0, 0};
    const size_t most = std::min<size_t>(kDeflateMaxMatch, size_ - p);
    if (most < 4) return best;
    const uint32_t here = Load32(raw_ + p);
    // Inlined by force: called for 30 guesses at a byte, a call each costs 15% of the parse.
    auto consider = [&](size_t distance) __attribute__((always_inline)) {
      if (distance == 0 || distance > p || distance > kDeflateWindow) return;
      if ((here ^ Load32(raw_ + p - distance)) & kFirstThree) return;  // not even a shortest match
      // The guesses come nearest first, so a later one pays only by being longer: one that
      // differs just past the best so far is not measured (15% less time, 0.05% more bytes).
      if (best.length >= 3 && (best.length == most || raw_[p - distance + best.length] != raw_[p + best.length])) return;
      const size_t length = MatchLength(raw_ + p, raw_ + p - distance, most);
      const int gain = Gain(length, distance);
      if (gain > best.gain) best = {length, distance, gain};
    };
    for (size_t d : fixed_) {
      consider(d);
      // None can be longer, and the nearer guesses cost fewer bits: the rest are not worth trying.
      if (best.length == most) return best;
    }
    int32_t at = chain_.Newest(here);
    for (int step = 0; step < kChainSteps && at >= 0 && p - static_cast<size_t>(at) <= kDeflateWindow; ++step) {
      consider(p - static_cast<size_t>(at));
      at = chain_.Before(at);
    }
    return best;
  }

  // The costs of the block just parsed become the guesses for the next one.
  void Learn(const DeflateSymbol* s, size_t count) {
    std::vector<uint32_t> litlen, dist;
    CountSymbols(s, count, litlen, dist);
    std::vector<uint8_t> litlenBits, distBits;
    LimitedCodeLengths(litlen, 15, litlenBits);
    LimitedCodeLengths(dist, 15, distBits);
    uint64_t bits = 0, literals = 0;
    for (int b = 0; b < 256; ++b) bits += uint64_t{litlen[b]} * litlenBits[b], literals += litlen[b];
    if (literals) literalCost_ = static_cast<int>(16 * bits / literals);
    // A code the block did not use would cost about as much as the rarest it did.
    for (int i = 0; i < 29; ++i) lengthCost_[i] = 16 * (litlenBits[257 + i] ? litlenBits[257 + i] : 12);
    for (int i = 0; i < 30; ++i) distanceCost_[i] = 16 * (distBits[i] ? distBits[i] : 12);
  }

  const uint8_t* raw_;
  size_t size_;
  std::vector<size_t> fixed_;
  HashChain<kHashBits> chain_;
  int literalCost_ = 6 * 16;
  std::array<int, 29> lengthCost_;
  std::array<int, 30> distanceCost_;
};

}  // namespace

PictureDeflater::PictureDeflater(size_t stride, int rowLines, DeflateEffort effort, DeflateStop stop)
    : stride_(stride), rowLines_(rowLines), effort_(effort), stop_(stop) {}

uint8_t* PictureDeflater::Band(size_t lines) {
  // What the next band may look back into: the window's worth of the bytes so far.
  const size_t kept = std::min(buffer_.size(), kDeflateWindow);
  if (kept) std::memmove(buffer_.data(), buffer_.data() + buffer_.size() - kept, kept);
  history_ = kept;
  buffer_.resize(kept + lines * stride_);
  return buffer_.data() + kept;
}

bool PictureDeflater::Deflate(bool last, std::vector<uint8_t>& out) {
  const uint8_t* raw = buffer_.data();
  const size_t size = buffer_.size();
  std::vector<DeflateSymbol> symbols;
  if (effort_ == DeflateEffort::kSmallest) {
    if (!CheapestParse(raw, size, history_, stride_, rowLines_, stop_, symbols)) return false;
  } else {
    auto parser = std::make_unique<Parser>(raw, size, stride_, rowLines_);  // 256 KB of tables
    if (!parser->Parse(history_, stop_, symbols)) return false;
  }
  if (!started_) {
    // Deflate with a 32 KB window; the level's hint (default or slowest) as zlib would set it.
    out.push_back(0x78), out.push_back(effort_ == DeflateEffort::kSmallest ? 0xDA : 0x9C);
    started_ = true;
  }
  DeflateBits bits{out, pending_, count_};
  if (symbols.empty() && last) WriteDynamicBlock(bits, nullptr, 0, true);
  for (size_t at = 0; at < symbols.size(); at += kBlockSymbols) {
    const size_t count = std::min(kBlockSymbols, symbols.size() - at);
    WriteDynamicBlock(bits, symbols.data() + at, count, last && at + count == symbols.size());
  }
  adler_ = libdeflate_adler32(adler_, raw + history_, size - history_);
  if (last) {
    bits.Flush();
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler_ >> shift));
  }
  pending_ = bits.pending, count_ = bits.count;
  return true;
}

bool DeflatePicture(const uint8_t* raw, size_t lines, size_t stride, int rowLines, DeflateEffort effort,
                    std::vector<uint8_t>& out, DeflateStop stop) {
  PictureDeflater deflater(stride, rowLines, effort, stop);
  if (lines) std::memcpy(deflater.Band(lines), raw, lines * stride);
  return deflater.Deflate(true, out);
}

}  // namespace host
