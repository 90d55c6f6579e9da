// Writes generated scene-style ANSI art to a file, or one piece a file into a folder:
//   make_art FILE MEGABYTES [SEED]
//   make_art --pieces FOLDER COUNT [SEED]    FOLDER/piece-001.ans ... (the folder must exist)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/art_generator.h"

namespace {

bool WriteFile(const std::string& path, const std::string& art) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    return false;
  }
  const bool ok = std::fwrite(art.data(), 1, art.size(), f) == art.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_art FILE MEGABYTES [SEED]\n       make_art --pieces FOLDER COUNT [SEED]\n");
    return 2;
  }
  if (std::string(argv[1]) == "--pieces") {
    if (argc < 4) return 2;
    const int count = std::atoi(argv[3]);
    const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1994;
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/piece-%03d.ans", i + 1);
      // One byte asked for is one whole piece.
      if (!WriteFile(argv[2] + std::string(name), artgen::MakeArt(1, seed + i))) return 1;
    }
    return 0;
  }
  const size_t bytes = static_cast<size_t>(std::strtoul(argv[2], nullptr, 10)) << 20;
  const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1994;
  return WriteFile(argv[1], artgen::MakeArt(bytes, seed)) ? 0 : 1;
}
