// Writes generated scene-style ANSI art to a file: make_art FILE MEGABYTES [SEED]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/art_generator.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_art FILE MEGABYTES [SEED]\n");
    return 2;
  }
  const size_t bytes = static_cast<size_t>(std::strtoul(argv[2], nullptr, 10)) << 20;
  const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1994;
  const std::string art = artgen::MakeArt(bytes, seed);
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  const bool ok = std::fwrite(art.data(), 1, art.size(), f) == art.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
