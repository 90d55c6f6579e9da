// Zip packs: listing a pack of 10,000 members against a folder of 10,000 files, and showing a
// member at speed 0 against the same file unpacked (the member's unpacking included). Figures
// only; nothing here fails.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ansi/ansi_device.h"
#include "bench/art_generator.h"
#include "host/script_host.h"
#include "kit/console.h"
#include "kit/text_file.h"
#include "pc/machine.h"
#include "pc/zip_pack.h"
#include "support/zip_writer.h"
#include "viewer/file_display.h"
#include "viewer/file_list.h"

namespace {

namespace fs = std::filesystem;

struct Pc {
  host::ScriptHost host;
  std::unique_ptr<pc::Machine> m = std::make_unique<pc::Machine>();
  kit::Console con{};
  std::unique_ptr<ansi::AnsiDevice> device = std::make_unique<ansi::AnsiDevice>();
  Pc() {
    host.idlePollLimit = UINT64_MAX;  // the display tests for a key after every character
    viewer::StartForFile(*m, &host, con, *device);
  }
};

// The files, made once: a folder of 10,000 files, the same names in a pack, and a piece of art
// of about 1 MiB beside a pack that holds it deflated and one that holds it stored.
struct Files {
  fs::path dir;
  std::string art = artgen::MakeArt(1 << 20, 7);
  Files() {
    // The generator's pieces each end in a Ctrl-Z and a SAUCE record; the display stops at the
    // first Ctrl-Z, so they go, and all of the megabyte is shown.
    art.erase(std::remove(art.begin(), art.end(), '\x1a'), art.end());
    std::string pattern = (fs::temp_directory_path() / "zip_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dir = pattern;
    fs::create_directory(dir / "MANY");
    std::vector<support::ZipSpec> members;
    for (int i = 0; i < 10000; ++i) {
      const std::string name = "F" + std::to_string(10000 + i) + ".ANS";
      std::ofstream(dir / "MANY" / name) << "x";
      members.push_back(support::Stored(name, "x"));
    }
    std::ofstream(dir / "MANY.ZIP", std::ios::binary) << support::MakeZip(members);
    std::ofstream(dir / "ART.ANS", std::ios::binary) << art;
    std::ofstream(dir / "ART.ZIP", std::ios::binary) << support::MakeZip({support::Deflated("ART.ANS", art)});
    std::ofstream(dir / "STORED.ZIP", std::ios::binary) << support::MakeZip({support::Stored("ART.ANS", art)});
  }
  ~Files() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

const Files& Made() {
  static const Files files;
  return files;
}

void List(benchmark::State& state, const std::string& mask) {
  Pc pc;
  auto list = std::make_unique<viewer::FileList>();
  kit::CountedString<255> folder;
  for (auto _ : state) benchmark::DoNotOptimize(viewer::ListMask((Made().dir / mask).string(), *list, folder));
}

void BM_ListFolderOf10000Files(benchmark::State& state) { List(state, "MANY/*.ANS"); }
BENCHMARK(BM_ListFolderOf10000Files)->Unit(benchmark::kMillisecond);

void BM_ListPackOf10000Members(benchmark::State& state) { List(state, "MANY.ZIP/*.ANS"); }
BENCHMARK(BM_ListPackOf10000Members)->Unit(benchmark::kMillisecond);

// The viewer's display at speed 0, opening included: one write per character, a key test after each.
void Show(benchmark::State& state, const std::string& name) {
  Pc pc;
  auto file = std::make_unique<kit::TextFile>();
  const std::string path = (Made().dir / name).string();
  for (auto _ : state) {
    viewer::WriteFileText(pc.con, *pc.device, *file, path, 0);
    kit::CloseText(pc.con, *file, kit::IoCheck::Off);
    benchmark::DoNotOptimize(pc.m->video[0x8000]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Made().art.size()));
}

void BM_ShowFileUnpacked(benchmark::State& state) { Show(state, "ART.ANS"); }
BENCHMARK(BM_ShowFileUnpacked)->Unit(benchmark::kMillisecond);

void BM_ShowDeflatedMember(benchmark::State& state) { Show(state, "ART.ZIP/ART.ANS"); }
BENCHMARK(BM_ShowDeflatedMember)->Unit(benchmark::kMillisecond);

void BM_ShowStoredMember(benchmark::State& state) { Show(state, "STORED.ZIP/ART.ANS"); }
BENCHMARK(BM_ShowStoredMember)->Unit(benchmark::kMillisecond);

// What the member adds: reading the pack's directory and inflating the member into memory.
void BM_UnpackMemberOnly(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  pc::ZipReport report{};
  for (auto _ : state)
    benchmark::DoNotOptimize(pc::ReadZipMember((Made().dir / "ART.ZIP").string(), "ART.ANS", bytes, report));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Made().art.size()));
}
BENCHMARK(BM_UnpackMemberOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
