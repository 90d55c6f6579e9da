// Packs files into a zip for the timings (each deflated, under its own name without folders),
// with the tests' small zip writer: the benchmarks need no zip program installed.
//   make_zip OUT.zip FILE...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/zip_writer.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_zip OUT.zip FILE...\n");
    return 2;
  }
  std::vector<support::ZipSpec> members;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "make_zip: cannot read %s\n", argv[i]);
      return 1;
    }
    const std::string path = argv[i];
    members.push_back(support::Deflated(path.substr(path.rfind('/') + 1),
                                        std::string(std::istreambuf_iterator<char>(in), {})));
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << support::MakeZip(members);
  return out.flush() ? 0 : 1;
}
