// artc: turns an art source into a carried screen image, or shows one on the terminal.
//
//   artc --name kInfoPage1 info_page1.art OUTDIR/info_page1   writes info_page1.h and .cpp
//   artc --bin info_page1.art page1.img                        writes the raw image bytes
//   artc --preview [--undrawn] FILE                            FILE: an .art source or raw image
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tools/artc/art_source.h"
#include "tools/artc/emit_cpp.h"
#include "tools/artc/encode.h"
#include "tools/artc/preview.h"

namespace {

// Printed for any argument list that matches none of the forms, with exit code 2.
constexpr const char* kUsage =
    "usage: artc --name NAME SOURCE.art OUT_STEM   write OUT_STEM.h and OUT_STEM.cpp\n"
    "       artc --bin SOURCE.art OUT_FILE          write the raw image bytes\n"
    "       artc --preview [--undrawn] FILE         show an art source or a raw image\n";

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Reads the whole file as raw bytes.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
  out.close();
  // The stream state after close reports a failed open, write or flush alike.
  return static_cast<bool>(out);
}

// Any other extension, or none, makes Preview take the file as raw image bytes.
bool IsArtSource(const std::string& path) { return std::filesystem::path(path).extension() == ".art"; }

// Reads and checks a source; on failure prints every complaint and returns nullopt.
std::optional<artc::Picture> LoadSource(const std::string& path) {
  auto text = ReadFile(path);
  if (!text) {
    std::cerr << "artc: cannot read " << path << "\n";
    return std::nullopt;
  }
  // Each error already reads "line N: ..."; the path is put in front of it.
  artc::SourceResult result = artc::ReadArtSource(*text);
  if (!result.errors.empty()) {
    for (const std::string& e : result.errors) std::cerr << path << ": " << e << "\n";
    return std::nullopt;
  }
  return result.picture;
}

std::optional<std::vector<uint8_t>> Compile(const std::string& path) {
  auto picture = LoadSource(path);
  if (!picture) return std::nullopt;
  std::vector<uint8_t> image = artc::EncodePicture(*picture);
  // The image's length must fit in 16 bits, the size the screen-image drawer takes.
  if (image.size() > 0xFFFF) {
    std::cerr << path << ": the image takes " << image.size() << " bytes, more than a 16-bit length holds\n";
    return std::nullopt;
  }
  return image;
}

int Preview(const std::string& path, bool markUndrawn) {
  std::optional<artc::Picture> picture;
  // Sources are checked as for compiling but not encoded. Raw files are decoded to find which
  // cells they draw.
  if (IsArtSource(path)) {
    picture = LoadSource(path);
    if (!picture) return 1;
  } else {
    auto bytes = ReadFile(path);
    if (!bytes) {
      std::cerr << "artc: cannot read " << path << "\n";
      return 1;
    }
    // Longer files are refused because DecodeImage passes the length on as 16 bits.
    if (bytes->size() > 0xFFFF) {
      std::cerr << "artc: " << path << " is longer than an image can be\n";
      return 1;
    }
    picture = artc::DecodeImage(std::vector<uint8_t>(bytes->begin(), bytes->end()));
  }
  std::cout << artc::PreviewText(*picture, markUndrawn);
  return 0;
}

}  // namespace

// Exit codes: 0 on success, 1 when reading, checking or writing fails, and 2 for an argument list
// of no known form.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "--name") {
    const std::string& name = args[1];
    const std::string& source = args[2];
    const std::filesystem::path outStem = args[3];
    auto image = Compile(source);
    if (!image) return 1;
    // from keeps only the source's file name. For "OUTDIR/info_page1" the stem is "info_page1",
    // while the files go to OUTDIR/info_page1.h and OUTDIR/info_page1.cpp.
    const std::string from = std::filesystem::path(source).filename().string();
    const std::string stem = outStem.filename().string();
    // The header is written first. If that fails the source is not attempted; if only the source
    // fails, the header is left in place.
    if (!WriteFile(outStem.string() + ".h", artc::ImageHeader(name, from)) ||
        !WriteFile(outStem.string() + ".cpp", artc::ImageSource(name, stem, from, *image))) {
      std::cerr << "artc: cannot write " << outStem.string() << ".h/.cpp\n";
      return 1;
    }
    return 0;
  }
  if (args.size() == 3 && args[0] == "--bin") {
    auto image = Compile(args[1]);
    if (!image) return 1;
    if (!WriteFile(args[2], std::string(image->begin(), image->end()))) {
      std::cerr << "artc: cannot write " << args[2] << "\n";
      return 1;
    }
    return 0;
  }
  if (args.size() == 2 && args[0] == "--preview") return Preview(args[1], false);
  // --undrawn is accepted only directly after --preview.
  if (args.size() == 3 && args[0] == "--preview" && args[1] == "--undrawn") return Preview(args[2], true);
  std::cerr << kUsage;
  return 2;
}
