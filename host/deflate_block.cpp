/*
 * Writes one DEFLATE block with dynamic Huffman codes from symbols already matched: a literal when
 * dist is 0, otherwise a length/distance pair. WriteDynamicBlock counts the symbols and turns the
 * counts into code lengths. Huffman's tree sets the lengths, then a repair step caps them at 15
 * bits, and canonical codes are built from them. The two length tables are run-length coded and
 * carried by a third code capped at 7 bits. The header, the tables, the symbols and the
 * end-of-block code all go through DeflateBits in that order.
 */
#include "host/deflate_block.h"

#include <algorithm>
#include <array>
#include <queue>

namespace host {
namespace {

// Codes 0-3 each cover one distance. Above them, each pair of codes shares an extra-bit count, and
// the odd one starts halfway up. With DEFLATE's one extra bit for code 4 this gives (2 << 1) + 1 =
// 5, and code 5 gives 7.
unsigned DistanceBase(int code) {
  if (code < 4) return static_cast<unsigned>(code) + 1;
  return ((2u + static_cast<unsigned>(code & 1)) << DistanceExtraBits(code)) + 1;
}

// Canonical codes for the lengths, each bit-reversed: Huffman codes go out highest bit first.
void CanonicalCodes(const std::vector<uint8_t>& lengths, std::vector<uint16_t>& codes) {
  int count[16] = {}, next[16] = {};
  for (uint8_t l : lengths) ++count[l];
  // Unused symbols have length 0, and clearing their count keeps them from shifting the first code
  // of length 1.
  count[0] = 0;
  // For lengths {2, 1, 3, 3}, next[1] = 0, next[2] = 2 and next[3] = 6, so the symbols get 10, 0,
  // 110 and 111 before reversal.
  for (int bits = 1, code = 0; bits < 16; ++bits) code = (code + count[bits - 1]) << 1, next[bits] = code;
  codes.assign(lengths.size(), 0);
  for (size_t i = 0; i < lengths.size(); ++i) {
    const int l = lengths[i];
    if (l == 0) continue;
    unsigned code = static_cast<unsigned>(next[l]++), reversed = 0;
    for (int k = 0; k < l; ++k) reversed = (reversed << 1) | (code & 1), code >>= 1;
    codes[i] = static_cast<uint16_t>(reversed);
  }
}

// The lengths of both codes as the header sends them: run-length coded with 16 (the previous
// length 3-6 times more), 17 (3-10 zeros) and 18 (11-138 zeros).
struct LengthRun {
  uint8_t symbol, extra;
};

std::vector<LengthRun> RunsOf(const std::vector<uint8_t>& all) {
  std::vector<LengthRun> runs;
  for (size_t i = 0; i < all.size();) {
    size_t end = i;
    while (end < all.size() && all[end] == all[i]) ++end;
    size_t n = end - i;
    if (all[i] == 0) {
      // 150 zeros become an 18 with extra 127, then an 18 with extra 1. 140 zeros leave two plain
      // zeros after the 18.
      for (; n >= 11; n -= std::min<size_t>(n, 138)) runs.push_back({18, static_cast<uint8_t>(std::min<size_t>(n, 138) - 11)});
      if (n >= 3) runs.push_back({17, static_cast<uint8_t>(n - 3)}), n = 0;
    } else {
      // A nonzero length goes out once plainly before 16 can repeat it, so eight 5s become 5, then
      // 16 with extra 3, then 5.
      runs.push_back({all[i], 0}), --n;
      for (; n >= 3; n -= std::min<size_t>(n, 6)) runs.push_back({16, static_cast<uint8_t>(std::min<size_t>(n, 6) - 3)});
    }
    for (; n > 0; --n) runs.push_back({all[i], 0});
    i = end;
  }
  return runs;
}

}  // namespace

void CountSymbols(const DeflateSymbol* symbols, size_t count, std::vector<uint32_t>& litlen, std::vector<uint32_t>& dist) {
  // A nonzero dist marks a match whose length is in litlen.
  litlen.assign(286, 0), dist.assign(30, 0);
  for (size_t i = 0; i < count; ++i) {
    if (symbols[i].dist == 0) {
      ++litlen[symbols[i].litlen];
    } else {
      ++litlen[257 + LengthCode(symbols[i].litlen)];
      ++dist[DistanceCode(symbols[i].dist)];
    }
  }
}

void LimitedCodeLengths(const std::vector<uint32_t>& counts, int limit, std::vector<uint8_t>& lengths) {
  const size_t n = counts.size();
  std::vector<uint64_t> weight(counts.begin(), counts.end());
  size_t used = 0;
  for (uint64_t w : weight) used += w != 0;
  // Each symbol needs a length of at least 1, which takes at least two leaves. If all counts are
  // zero, symbols 0 and 1 each get length 1.
  for (size_t i = 0; used < 2 && i < n; ++i)
    if (weight[i] == 0) weight[i] = 1, ++used;

  // Huffman's tree: leaves 0..n-1, inner nodes after them; each node's depth from its parent.
  struct Node {
    uint64_t weight;
    int index;
  };
  // The lightest node comes out first and the lower index wins a tie, so equal counts always build
  // the same tree.
  auto heavier = [](const Node& a, const Node& b) { return a.weight > b.weight || (a.weight == b.weight && a.index > b.index); };
  std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
  std::vector<int> parent(2 * n, -1);
  for (size_t i = 0; i < n; ++i)
    if (weight[i]) queue.push({weight[i], static_cast<int>(i)});
  int next = static_cast<int>(n);
  while (queue.size() > 1) {
    const Node a = queue.top();
    queue.pop();
    const Node b = queue.top();
    queue.pop();
    parent[a.index] = parent[b.index] = next;
    queue.push({a.weight + b.weight, next++});
  }
  std::vector<int> depth(static_cast<size_t>(next), 0);
  // An inner node's index is above both of its children, so walking downward sets each parent's
  // depth before its children's. The root, next - 1, stays at depth 0.
  for (int i = next - 2; i >= 0; --i)
    if (parent[i] >= 0) depth[i] = depth[parent[i]] + 1;

  // Codes per length, those past the limit pulled up to it. That overfills the code space;
  // each step then frees one unit of it: one code at the limit goes, and a shorter code splits
  // into two one bit longer, which take the same space it did.
  std::vector<int> perLength(static_cast<size_t>(limit) + 1, 0);
  for (size_t i = 0; i < n; ++i)
    if (weight[i]) ++perLength[std::min(depth[i], limit)];
  uint64_t space = 0;
  // Space counts in units of 2^-limit, so a b-bit code takes 2^(limit - b) units, and the codes
  // fit when the sum is at most 2^limit.
  for (int bits = 1; bits <= limit; ++bits) space += static_cast<uint64_t>(perLength[bits]) << (limit - bits);
  for (; space > (uint64_t{1} << limit); --space) {
    // The dropped code's symbol takes one of the two new codes, so the number of codes still
    // equals the number of used symbols.
    --perLength[limit];
    for (int bits = limit - 1; bits > 0; --bits) {
      if (perLength[bits] == 0) continue;
      --perLength[bits], perLength[bits + 1] += 2;
      break;
    }
  }
  // The longest codes to the rarest symbols.
  std::vector<int> rarestFirst;
  for (size_t i = 0; i < n; ++i)
    if (weight[i]) rarestFirst.push_back(static_cast<int>(i));
  std::stable_sort(rarestFirst.begin(), rarestFirst.end(), [&](int a, int b) { return weight[a] < weight[b]; });
  lengths.assign(n, 0);
  size_t at = 0;
  for (int bits = limit; bits >= 1; --bits)
    for (int k = 0; k < perLength[bits]; ++k) lengths[rarestFirst[at++]] = static_cast<uint8_t>(bits);
}

void WriteDynamicBlock(DeflateBits& bits, const DeflateSymbol* symbols, size_t count, bool last) {
  std::vector<uint32_t> litlenCounts, distCounts;
  CountSymbols(symbols, count, litlenCounts, distCounts);
  // End of block needs a code even when no symbol was counted.
  litlenCounts[256] = 1;
  std::vector<uint8_t> litlenLengths, distLengths;
  LimitedCodeLengths(litlenCounts, 15, litlenLengths);
  LimitedCodeLengths(distCounts, 15, distLengths);
  // DEFLATE's header needs at least 257 literal/length lengths and 1 distance length, so trimming
  // stops there.
  int litlens = 286, dists = 30;
  while (litlens > 257 && litlenLengths[litlens - 1] == 0) --litlens;
  while (dists > 1 && distLengths[dists - 1] == 0) --dists;

  std::vector<uint8_t> all(litlenLengths.begin(), litlenLengths.begin() + litlens);
  all.insert(all.end(), distLengths.begin(), distLengths.begin() + dists);
  // A run may cross from the literal/length lengths into the distance lengths.
  const std::vector<LengthRun> runs = RunsOf(all);
  std::vector<uint32_t> runCounts(19, 0);
  for (const LengthRun& r : runs) ++runCounts[r.symbol];
  std::vector<uint8_t> runLengths;
  // Each of these lengths is sent in a 3-bit field.
  LimitedCodeLengths(runCounts, 7, runLengths);
  static constexpr uint8_t kRunOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  // Trailing zeros in the permuted order are not sent, but at least 4 entries always are.
  int sent = 19;
  while (sent > 4 && runLengths[kRunOrder[sent - 1]] == 0) --sent;

  std::vector<uint16_t> litlenCodes, distCodes, runCodes;
  CanonicalCodes(litlenLengths, litlenCodes);
  CanonicalCodes(distLengths, distCodes);
  CanonicalCodes(runLengths, runCodes);

  bits.Put(last ? 1 : 0, 1);
  bits.Put(2, 2);  // dynamic Huffman codes
  bits.Put(static_cast<uint32_t>(litlens - 257), 5);
  bits.Put(static_cast<uint32_t>(dists - 1), 5);
  bits.Put(static_cast<uint32_t>(sent - 4), 4);
  for (int i = 0; i < sent; ++i) bits.Put(runLengths[kRunOrder[i]], 3);
  static constexpr int kRunExtraBits[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
  for (const LengthRun& r : runs) {
    bits.Put(runCodes[r.symbol], runLengths[r.symbol]);
    if (kRunExtraBits[r.symbol]) bits.Put(r.extra, kRunExtraBits[r.symbol]);
  }
  for (size_t i = 0; i < count; ++i) {
    const DeflateSymbol s = symbols[i];
    if (s.dist == 0) {
      bits.Put(litlenCodes[s.litlen], litlenLengths[s.litlen]);
      continue;
    }
    const int code = LengthCode(s.litlen);
    bits.Put(litlenCodes[257 + code], litlenLengths[257 + code]);
    // The extra bits are indexed by the match length itself.
    if (kDeflateLengths.extraBits[s.litlen]) bits.Put(kDeflateLengths.extra[s.litlen], kDeflateLengths.extraBits[s.litlen]);
    const int d = DistanceCode(s.dist);
    bits.Put(distCodes[d], distLengths[d]);
    // This sends the distance's offset above its code's base.
    if (DistanceExtraBits(d)) bits.Put(s.dist - DistanceBase(d), DistanceExtraBits(d));
  }
  bits.Put(litlenCodes[256], litlenLengths[256]);
}

}  // namespace host
