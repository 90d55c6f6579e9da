// How fast packshot makes a picture: rows drawn in the VGA font and written as a PNG file, for a
// screen (25 rows) and a long piece (1,000 rows), and the whole run from the art's bytes. Figures
// only; nothing here fails.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <memory>
#include <string>

#include "ansi/ansi_device.h"
#include "bench/art_generator.h"
#include "host/headless_host.h"
#include "host/picture_deflate.h"
#include "host/png_encode.h"
#include "kit/console.h"
#include "pc/machine.h"
#include "shot/canvas_drawing.h"
#include "shot/canvas_picture.h"
#include "shot/vga_font.h"
#include "shot/picture_rows.h"
#include "viewer/file_display.h"

namespace {

constexpr int kRowBytes = pc::kScreenColumns * 2;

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

// The screen rows as the canvas packshot draws them.
shot::Canvas CanvasOf(const shot::PictureRows& rows) {
  shot::Canvas canvas{};
  canvas.columns = pc::kScreenColumns;
  canvas.rows = rows.rows;
  canvas.cells = rows.cells;
  return canvas;
}

void Write(const shot::Canvas& canvas, bool nineDots, const std::string& path) {
  shot::PictureRequest request{};
  request.out = path;
  request.ice = shot::Choice::kOff;
  request.nineDots = nineDots ? shot::Choice::kOn : shot::Choice::kOff;
  if (!shot::WriteCanvasPicture(request, canvas).failure.empty()) throw std::runtime_error("the picture was not written");
}

// Drawing and writing the PNG file, from rows already collected.
void BM_PictureOfRows(benchmark::State& state) {
  const shot::Canvas canvas = CanvasOf(RowsOfArt(Art(), static_cast<int>(state.range(0))));
  const std::string path = PicturePath();
  for (auto _ : state) Write(canvas, state.range(1) != 0, path);
  state.counters["rows"] = static_cast<double>(canvas.rows);
  unlink(path.c_str());
}
BENCHMARK(BM_PictureOfRows)->ArgsProduct({{25, 1000}, {0, 1}})->ArgNames({"rows", "9px"})->Unit(benchmark::kMillisecond);

// Everything but starting the program: the device run over the art, then the picture.
void BM_PictureOfArt(benchmark::State& state) {
  const std::string path = PicturePath();
  for (auto _ : state) Write(CanvasOf(RowsOfArt(Art(), static_cast<int>(state.range(0)))), false, path);
  unlink(path.c_str());
}
BENCHMARK(BM_PictureOfArt)->Arg(25)->Arg(1000)->ArgName("rows")->Unit(benchmark::kMillisecond);

// The raw lines of the PNG (a filter byte, then two pixels a byte) of 1,000 rows of the art, as
// packshot makes them.
std::vector<uint8_t> RawLines(size_t& stride) {
  const shot::Canvas canvas = CanvasOf(RowsOfArt(Art(), 1000));
  shot::CanvasDrawing d;
  shot::PrepareDrawing(canvas, shot::Glyphs{&kVgaFont8x16[0][0], 16, 256}, shot::DrawingChoices{false, false, 1, false, false}, d);
  const auto draw = [](void* drawing, int y, uint8_t* line) { shot::DrawCanvasLine(*static_cast<shot::CanvasDrawing*>(drawing), y, line); };
  const host::PngPicture picture{d.width, d.height, shot::TextRowLines(d), host::DeflateEffort::kQuick, d.colours.table.data(),
                                 static_cast<int>(d.colours.table.size()), {draw, nullptr, &d}, {}};
  const size_t size = host::RawPngBytes(picture);
  stride = size / static_cast<size_t>(d.height);
  const auto raw = host::RawPngLines(picture);
  return std::vector<uint8_t>(raw.get(), raw.get() + size);
}

// The same lines deflated four ways: the picture deflater packshot uses (quick, and --smallest),
// libdeflate at level 7 and zlib at its default level 6 (what libpng uses, and the art world's
// converter uses).
void BM_DeflateLines(benchmark::State& state) {
  static size_t stride = 0;
  static const std::vector<uint8_t> raw = RawLines(stride);
  std::vector<uint8_t> out(compressBound(raw.size()) + 1024);
  size_t size = 0;
  libdeflate_compressor* seven = libdeflate_alloc_compressor(7);
  for (auto _ : state) {
    if (state.range(0) <= 1) {
      std::vector<uint8_t> stream;
      host::DeflatePicture(raw.data(), raw.size() / stride, stride, 16,
                           state.range(0) == 0 ? host::DeflateEffort::kQuick : host::DeflateEffort::kSmallest, stream);
      size = stream.size();
    } else if (state.range(0) == 2) {
      size = libdeflate_zlib_compress(seven, raw.data(), raw.size(), out.data(), out.size());
    } else {
      uLongf got = out.size();
      compress2(out.data(), &got, raw.data(), raw.size(), 6);
      size = got;
    }
    benchmark::DoNotOptimize(size);
  }
  libdeflate_free_compressor(seven);
  static const char* const kNames[] = {"picture deflater", "picture deflater, smallest", "libdeflate 7", "zlib 6"};
  state.SetLabel(kNames[state.range(0)]);
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["raw"] = static_cast<double>(raw.size());
}
BENCHMARK(BM_DeflateLines)->DenseRange(0, 3)->ArgName("deflater")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
