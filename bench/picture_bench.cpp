// How fast packshot makes a picture: rows drawn in the VGA font and written as a PNG file, for a
// screen (25 rows) and a long piece (1,000 rows), and the whole run from the art's bytes. Figures
// only; nothing here fails.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "ansi/ansi_device.h"
#include "bench/art_generator.h"
#include "host/headless_host.h"
#include "host/png_file.h"
#include "pc/palette.h"
#include "kit/console.h"
#include "pc/machine.h"
#include "shot/cell_picture.h"
#include "viewer/file_display.h"
#include "shot/picture_rows.h"

namespace {

constexpr int kRowBytes = pc::kScreenColumns * 2;

struct Drawing {
  const shot::PictureRows* rows;
  shot::PictureLook look;
};

void DrawLine(void* context, int y, uint8_t* line) {
  const auto& d = *static_cast<const Drawing*>(context);
  shot::DrawCellLine(d.rows->cells.data() + static_cast<size_t>(y / shot::kGlyphLines) * kRowBytes,
                       y % shot::kGlyphLines, d.look, line);
}

// The rows generated scene-style art leaves behind: what scrolled off, then the final screen.
shot::PictureRows RowsOfArt(const std::string& art, int wanted) {
  host::HeadlessHost h;
  auto m = std::make_unique<pc::Machine>();
  kit::Console con{};
  auto device = std::make_unique<ansi::AnsiDevice>();
  viewer::StartForFile(*m, &h, con, *device);
  viewer::ClearForFile(con);
  shot::PictureRows rows{};
  con.scrollListener = shot::CollectLeavingRow;
  con.scrollContext = &rows;
  for (size_t at = 0; at < art.size() && rows.rows < wanted; at += 4096)
    ansi::AnsiWrite(con, *device, std::string_view(art).substr(at, 4096));
  con.scrollListener = nullptr;
  shot::AddPictureRows(rows, pc::SegmentBytes(*m, pc::VisibleSegment(*m)), pc::kScreenRows);
  rows.cells.resize(static_cast<size_t>(wanted) * kRowBytes);
  rows.rows = wanted;
  return rows;
}

const std::string& Art() {
  static const std::string art = artgen::MakeArt(1 << 20, 7);
  return art;
}

std::string PicturePath() { return "/tmp/picture_bench_" + std::to_string(getpid()) + ".png"; }

void Write(const shot::PictureRows& rows, bool nineDots, const std::string& path) {
  Drawing d{&rows, {false, nineDots}};
  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = pc::VgaColour(i);
  std::string error;
  if (!host::WriteIndexedPng(path, shot::PictureWidth(d.look), rows.rows * shot::kGlyphLines, palette, 16,
                             DrawLine, &d, error))
    throw std::runtime_error(error);
}

// Drawing and writing the PNG file, from rows already collected.
void BM_PictureOfRows(benchmark::State& state) {
  const shot::PictureRows rows = RowsOfArt(Art(), static_cast<int>(state.range(0)));
  const std::string path = PicturePath();
  for (auto _ : state) Write(rows, state.range(1) != 0, path);
  state.counters["rows"] = static_cast<double>(rows.rows);
  unlink(path.c_str());
}
BENCHMARK(BM_PictureOfRows)->ArgsProduct({{25, 1000}, {0, 1}})->ArgNames({"rows", "9px"})->Unit(benchmark::kMillisecond);

// Everything but starting the program: the device run over the art, then the picture.
void BM_PictureOfArt(benchmark::State& state) {
  const std::string path = PicturePath();
  for (auto _ : state) Write(RowsOfArt(Art(), static_cast<int>(state.range(0))), false, path);
  unlink(path.c_str());
}
BENCHMARK(BM_PictureOfArt)->Arg(25)->Arg(1000)->ArgName("rows")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
