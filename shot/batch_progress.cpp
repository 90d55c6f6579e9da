/*
 * Builds the batch status line: a 20-column bar and a percentage when total is positive, else a
 * plain count, then failures and files per second.
 */
#include "shot/batch_progress.h"

#include <cstdio>

namespace shot {

std::string ProgressLine(int64_t done, int64_t failed, int64_t total, int64_t elapsedMs) {
  constexpr int kBarWidth = 20;
  std::string line = "packshot: ";
  char text[96];
  if (total > 0) {
    // Integer shares of total: 5 of 8 done fills 5*20/8 = 12 columns and shows 62%.
    const int filled = static_cast<int>(done * kBarWidth / total);
    line += '[';
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(kBarWidth - filled), '-');
    std::snprintf(text, sizeof text, "] %3d%% %lld/%lld", static_cast<int>(done * 100 / total),
                  static_cast<long long>(done), static_cast<long long>(total));
  } else {
    std::snprintf(text, sizeof text, "%lld files", static_cast<long long>(done));
  }
  line += text;
  if (failed > 0) {
    std::snprintf(text, sizeof text, ", %lld failed", static_cast<long long>(failed));
    line += text;
  }
  if (elapsedMs > 0) {
    // The rate is done per elapsed second; it is left out until any time has passed.
    std::snprintf(text, sizeof text, ", %.0f/s", static_cast<double>(done) * 1000.0 / static_cast<double>(elapsedMs));
    line += text;
  }
  if (line.size() > 79) line.resize(79);  // only counts past millions get there
  return line;
}

}  // namespace shot
