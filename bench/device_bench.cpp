// Throughput of the ANSI device on the script host: generated scene-style art, plain text, random
// bytes, and the viewer's one-write-per-character file path. Figures only; nothing here fails.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "ansi/ansi_device.h"
#include "bench/art_generator.h"
#include "host/script_host.h"
#include "kit/console.h"
#include "pc/machine.h"
#include "pc/power_on.h"
#include "viewer/file_display.h"

namespace {

struct Pc {
  host::ScriptHost host;
  std::unique_ptr<pc::Machine> m = std::make_unique<pc::Machine>();
  kit::Console con{};
  std::unique_ptr<ansi::AnsiDevice> device = std::make_unique<ansi::AnsiDevice>();
  explicit Pc(pc::Adapter adapter = pc::Adapter::Vga) {
    pc::PowerOn(*m, adapter, &host);
    kit::InitConsole(con, *m);
    con.breakCheck = false;
    ansi::StartAnsiDevice(con, *device);
    viewer::ClearForFile(con);
  }
};

const std::string& Art() {
  static const std::string art = artgen::MakeArt(8 << 20, 42);
  return art;
}

// Big write calls: the stream still hands the interpreter one character at a time.
void Stream(benchmark::State& state, const std::string& bytes, pc::Adapter adapter = pc::Adapter::Vga) {
  Pc pc(adapter);
  for (auto _ : state) {
    for (size_t at = 0; at < bytes.size(); at += 65536)
      ansi::AnsiWrite(pc.con, *pc.device, std::string_view(bytes).substr(at, 65536));
    benchmark::DoNotOptimize(pc.m->video[0x8000]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_DeviceArt(benchmark::State& state) { Stream(state, Art()); }
BENCHMARK(BM_DeviceArt)->Unit(benchmark::kMillisecond);

// The project's own hand-made pieces in demo/, each up to its Ctrl-Z, over and over.
void BM_DeviceDemoArt(benchmark::State& state) {
  std::string pieces;
  for (const auto& entry : std::filesystem::directory_iterator(PACK_SOURCE_DIR "/demo")) {
    if (entry.path().extension() != ".ANS") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pieces += bytes.substr(0, bytes.find('\x1a'));
  }
  if (pieces.empty()) {
    state.SkipWithError("no demo art found");
    return;
  }
  std::string art;
  while (art.size() < (4u << 20)) art += pieces;
  Stream(state, art);
}
BENCHMARK(BM_DeviceDemoArt)->Unit(benchmark::kMillisecond);

void BM_DevicePlainText(benchmark::State& state) {
  std::string text;
  artgen::Random r{7};
  while (text.size() < (4u << 20)) {
    for (int i = 0, n = 20 + r.Below(60); i < n; ++i) text += static_cast<char>('a' + r.Below(26));
    text += "\r\n";
  }
  Stream(state, text);
}
BENCHMARK(BM_DevicePlainText)->Unit(benchmark::kMillisecond);

void BM_DeviceRandomBytes(benchmark::State& state) {
  std::string bytes(4u << 20, '\0');
  artgen::Random r{9};
  for (char& c : bytes) c = static_cast<char>(r.Next());
  Stream(state, bytes);
}
BENCHMARK(BM_DeviceRandomBytes)->Unit(benchmark::kMillisecond);

// The snow-safe path on a CGA: every cell waits for the display.
void BM_DeviceArtCga(benchmark::State& state) {
  static const std::string art = Art().substr(0, 1 << 20);
  Stream(state, art, pc::Adapter::Cga);
}
BENCHMARK(BM_DeviceArtCga)->Unit(benchmark::kMillisecond);

// One write call per character, as the viewer's file display makes them.
void BM_DeviceArtOneWritePerCharacter(benchmark::State& state) {
  Pc pc;
  const std::string& art = Art();
  for (auto _ : state) {
    for (const char c : art) ansi::AnsiWrite(pc.con, *pc.device, static_cast<uint8_t>(c));
    benchmark::DoNotOptimize(pc.m->video[0x8000]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * art.size()));
}
BENCHMARK(BM_DeviceArtOneWritePerCharacter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
