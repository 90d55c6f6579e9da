#include "host/picture_parse_cheapest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "host/picture_match.h"

namespace host {
namespace {

// Bytes whose path is found together: the tables stay about 12 bytes a byte of it. A stretch
// ends sooner when its matches pass a budget (a picture of text keeps a few a byte; bytes made
// to give every distance a longer match could give 50).
constexpr size_t kSegment = size_t{1} << 20, kCandidateBudget = size_t{4} << 20;
constexpr int kHashBits = 16, kChainSteps = 32;
// Rounds of pricing: the third still gains about 0.3%, a fourth less than 0.1%.
constexpr int kRounds = 3;
// Bytes of matching between asking whether to give up: a few milliseconds' work.
constexpr size_t kAskEvery = size_t{1} << 16;

struct Candidate {
  uint16_t length;
  uint16_t distanceLess1;  // 0-32767
};

// Prices of the symbols in sixteenths of a bit.
struct Prices {
  std::array<uint32_t, 286> litlen;
  std::array<uint32_t, 30> dist;
};

// Before anything was counted: literals and lengths alike, distances a little cheaper.
Prices FirstPrices() {
  Prices p;
  p.litlen.fill(8 * 16), p.dist.fill(6 * 16);
  return p;
}

// Each symbol at its information content in the parse; one it did not use at about the price of
// the rarest a block's code would give.
Prices PricesOf(const std::vector<DeflateSymbol>& parse) {
  std::vector<uint32_t> litlen, dist;
  CountSymbols(parse.data(), parse.size(), litlen, dist);
  Prices p;
  auto price = [](const std::vector<uint32_t>& counts, uint32_t* out) {
    double total = 0;
    for (uint32_t c : counts) total += c;
    for (size_t i = 0; i < counts.size(); ++i)
      out[i] = counts[i] ? static_cast<uint32_t>(std::lround(-16 * std::log2(counts[i] / total))) : 13 * 16;
  };
  price(litlen, p.litlen.data());
  price(dist, p.dist.data());
  return p;
}

class MatchFinder {
 public:
  MatchFinder(const uint8_t* raw, size_t size, size_t stride, int rowLines)
      : raw_(raw), size_(size), guesses_(PictureDistances(stride, rowLines)), chain_(raw, size) {}

  // The matches at p that end by `end`, each longer than every nearer one, appended in rising
  // distance; the longest length (0 for none).
  size_t Find(size_t p, size_t end, std::vector<Candidate>& out) const {
    const size_t most = std::min<size_t>(kDeflateMaxMatch, end - p);
    if (most < 3 || p + 4 > size_) return 0;
    const uint32_t here = Load32(raw_ + p);
    size_t best = 2, guess = 0;
    int32_t at = chain_.Newest(here);
    for (int step = 0;;) {
      // The guesses and the chain merged, nearest first.
      const size_t chained = step < kChainSteps && at >= 0 && p - static_cast<size_t>(at) <= kDeflateWindow
                                 ? p - static_cast<size_t>(at)
                                 : SIZE_MAX;
      const size_t guessed = guess < guesses_.size() && guesses_[guess] <= p ? guesses_[guess] : SIZE_MAX;
      if (chained == SIZE_MAX && guessed == SIZE_MAX) break;
      size_t distance = guessed;
      if (chained <= guessed) {
        distance = chained, ++step;
        at = chain_.Before(at);
        if (chained == guessed) ++guess;
      } else {
        ++guess;
      }
      const uint8_t* there = raw_ + p - distance;
      // Not longer than the best so far unless it agrees one byte past it.
      if (there[best] != raw_[p + best] || ((Load32(there) ^ here) & kFirstThree)) continue;
      const size_t length = MatchLength(raw_ + p, there, most);
      if (length <= best) continue;
      out.push_back({static_cast<uint16_t>(length), static_cast<uint16_t>(distance - 1)});
      best = length;
      if (best == most) break;
    }
    return best > 2 ? best : 0;
  }

  void Insert(size_t p) { chain_.Insert(p); }

 private:
  const uint8_t* raw_;
  size_t size_;
  std::vector<size_t> guesses_;
  HashChain<kHashBits> chain_;
};

// The path of fewest bits through one segment's bytes, by the prices: each position is reached
// by a literal from the one before or by a match from one further back, whichever costs less in
// all. `first[i]` indexes position i's candidates.
void CheapestPath(const uint8_t* bytes, size_t count, const std::vector<uint32_t>& first,
                  const std::vector<Candidate>& candidates, const Prices& prices, std::vector<uint32_t>& cost,
                  std::vector<uint16_t>& length, std::vector<uint16_t>& distance, std::vector<DeflateSymbol>& parse) {
  std::array<uint32_t, kDeflateMaxMatch + 1> lengthPrice{};
  for (int l = 3; l <= kDeflateMaxMatch; ++l)
    lengthPrice[static_cast<size_t>(l)] = prices.litlen[257 + static_cast<size_t>(LengthCode(l))] + 16 * LengthExtraBits(l);
  std::array<uint32_t, 30> distancePrice{};
  for (int c = 0; c < 30; ++c) distancePrice[static_cast<size_t>(c)] = prices.dist[static_cast<size_t>(c)] + 16 * DistanceExtraBits(c);

  std::fill(cost.begin(), cost.begin() + static_cast<ptrdiff_t>(count) + 1, UINT32_MAX);
  cost[0] = 0;
  for (size_t p = 0; p < count; ++p) {
    const uint32_t here = cost[p];
    const uint32_t literal = here + prices.litlen[bytes[p]];
    if (literal < cost[p + 1]) cost[p + 1] = literal, length[p + 1] = 1;
    // Candidates rise in length: each serves the lengths above the one before it.
    size_t shortest = 3;
    for (uint32_t i = first[p]; i < first[p + 1]; ++i) {
      const Candidate c = candidates[i];
      const uint32_t base = here + distancePrice[static_cast<size_t>(DistanceCode(c.distanceLess1 + 1u))];
      for (size_t l = shortest; l <= c.length; ++l) {
        const uint32_t total = base + lengthPrice[l];
        if (total < cost[p + l]) cost[p + l] = total, length[p + l] = static_cast<uint16_t>(l), distance[p + l] = c.distanceLess1;
      }
      shortest = c.length + 1u;
    }
  }
  const size_t from = parse.size();
  for (size_t q = count; q > 0;) {
    const size_t l = length[q];
    if (l == 1) {
      parse.push_back({bytes[q - 1], 0});
    } else {
      parse.push_back({static_cast<uint16_t>(l), static_cast<uint16_t>(distance[q] + 1u)});
    }
    q -= l;
  }
  std::reverse(parse.begin() + static_cast<ptrdiff_t>(from), parse.end());
}

}  // namespace

bool CheapestParse(const uint8_t* raw, size_t size, size_t begin, size_t stride, int rowLines, DeflateStop stop,
                   std::vector<DeflateSymbol>& symbols) {
  auto finder = std::make_unique<MatchFinder>(raw, size, stride, rowLines);  // 384 KB of tables
  for (size_t p = 0; p < begin; ++p) finder->Insert(p);
  const size_t segment = std::min(size - begin, kSegment);
  std::vector<uint32_t> first(segment + 1), cost(segment + 1);
  std::vector<uint16_t> length(segment + 1), distance(segment + 1);
  std::vector<Candidate> candidates;
  std::vector<DeflateSymbol> parse;
  Prices prices = FirstPrices();
  for (size_t start = begin, end = begin; start < size; start = end) {
    if (stop.asked && stop.asked(stop.context)) return false;
    end = std::min(size, start + segment);
    candidates.clear();
    // Inside a match of the longest length the bytes mostly go on repeating: a later start
    // there would seldom pay, so none is looked for until it ends.
    size_t lookFrom = start;
    for (size_t p = start; p < end; ++p) {
      if (candidates.size() >= kCandidateBudget) {
        end = p;
        break;
      }
      if ((p - start) % kAskEvery == kAskEvery - 1 && stop.asked && stop.asked(stop.context)) return false;
      first[p - start] = static_cast<uint32_t>(candidates.size());
      if (p >= lookFrom) {
        const size_t longest = finder->Find(p, end, candidates);
        if (longest == kDeflateMaxMatch) lookFrom = p + longest;
      }
      finder->Insert(p);
    }
    first[end - start] = static_cast<uint32_t>(candidates.size());
    for (int round = 0; round < kRounds; ++round) {
      if (round > 0 && stop.asked && stop.asked(stop.context)) return false;
      parse.clear();
      CheapestPath(raw + start, end - start, first, candidates, prices, cost, length, distance, parse);
      prices = PricesOf(parse);
    }
    symbols.insert(symbols.end(), parse.begin(), parse.end());
  }
  return true;
}

}  // namespace host
