// packshot: shows an ANSI file exactly as packview's file display does, without the browser,
// and prints the result: the rows that scrolled away and the final screen, or the raw screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "ansi/ansi_device.h"
#include "host/headless_host.h"
#include "host/renderer.h"
#include "kit/console.h"
#include "kit/text_file.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "viewer/file_display.h"

#ifndef PACK_VERSION
#define PACK_VERSION "0"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: packshot [--raw] [--closing] [--screen] [--dump] [--color[=WHEN]] FILE\n"
    "Shows an ANSI file on a fresh 80x25 PC screen exactly as packview shows it, and prints\n"
    "the rows that scrolled off the top and then the final screen. FILE - reads standard input.\n"
    "\n"
    "  --raw          every byte goes to the ANSI device as it is (no text-line handling)\n"
    "  --closing      write packview's closing line and a line end after the file\n"
    "  --screen       print only the final 25 rows\n"
    "  --dump         write the 4000 screen bytes (character, attribute), the cursor's\n"
    "                 column and row (1-based) and the current attribute: 4003 bytes\n"
    "  --color=WHEN   auto (default), always or never; NO_COLOR turns auto off\n"
    "  --help         this text\n"
    "  --version      the version\n";

struct Options {
  bool raw, closing, screenOnly, dump;
  std::string colour = "auto";
  std::string file;
  bool haveFile;
};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

struct Transcript {
  bool colour;
  host::ColourDepth depth;
  std::string text;
};

void Flush(Transcript& t) {
  std::fwrite(t.text.data(), 1, t.text.size(), stdout);
  t.text.clear();
}

// The console and the device both tell before the window scrolls: its top row is about to leave
// the screen, so it goes out now, and memory stays flat however long the file.
void RowLeaving(void* context, const kit::Console& con) {
  if (con.windowTop != 0) return;
  auto& t = *static_cast<Transcript*>(context);
  const pc::Machine& m = *con.pc;
  host::AppendRowAsLine(pc::SegmentBytes(m, pc::VisibleSegment(m)), false, t.colour, t.depth, "\n", t.text);
  if (t.text.size() >= 1 << 16) Flush(t);
}

const char* DosErrorText(uint16_t error) {
  switch (error) {
    case pc::kDosFileNotFound: return "no such file";
    case pc::kDosPathNotFound: return "no such directory";
    case pc::kDosAccessDenied: return "cannot be read (access denied, or a directory)";
    case pc::kDosTooManyOpenFiles: return "too many open files";
    default: return "cannot be read";
  }
}

int UsageError(const char* message, std::string_view what) {
  std::fprintf(stderr, "packshot: %s%.*s\nTry 'packshot --help'.\n", message, static_cast<int>(what.size()),
               what.data());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o{};
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!optionsEnd && a == "--version") {
      std::printf("packshot %s\n", PACK_VERSION);
      return 0;
    } else if (!optionsEnd && a == "--raw") {
      o.raw = true;
    } else if (!optionsEnd && a == "--closing") {
      o.closing = true;
    } else if (!optionsEnd && a == "--screen") {
      o.screenOnly = true;
    } else if (!optionsEnd && a == "--dump") {
      o.dump = true;
    } else if (!optionsEnd && (a == "--color" || a == "--colour")) {
      o.colour = "always";
    } else if (!optionsEnd && (StartsWith(a, "--color=") || StartsWith(a, "--colour="))) {
      o.colour = std::string(a.substr(a.find('=') + 1));
      if (o.colour != "auto" && o.colour != "always" && o.colour != "never")
        return UsageError("--color takes auto, always or never, not ", o.colour);
    } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      return UsageError("unknown option ", a);
    } else if (o.haveFile) {
      return UsageError("one FILE only; extra: ", a);
    } else {
      o.file = std::string(a);
      o.haveFile = true;
    }
  }
  if (!o.haveFile) return UsageError("no FILE given", "");

  Transcript transcript{};
  if (!o.dump) {
    const char* noColour = std::getenv("NO_COLOR");
    const bool wanted = o.colour == "always" ||
                        (o.colour == "auto" && host::StandardOutputIsTerminal() && !(noColour && *noColour));
    transcript.colour = wanted;
    transcript.depth = host::ColourDepthFor(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("TMUX"));
  }

  // A fresh PC as packview leaves it just before a file's first character: console started
  // (normal attribute 07h from the blank screen), break check off, the device started.
  host::HeadlessHost h;
  auto m = std::make_unique<pc::Machine>();
  pc::PowerOn(*m, pc::Adapter::Vga, &h);
  kit::Console con{};
  kit::InitConsole(con, *m);
  con.breakCheck = false;
  auto device = std::make_unique<ansi::AnsiDevice>();
  ansi::StartAnsiDevice(con, *device);

  const std::string name = o.file == "-" ? "/dev/stdin" : o.file;
  int handle = -1;
  if (const uint16_t error = pc::DosOpenRead(*m, name, handle); error != 0) {
    std::fprintf(stderr, "packshot: %s: %s\n", o.file.c_str(), DosErrorText(error));
    return 1;
  }
  if (!o.dump && !o.screenOnly) {
    con.scrollListener = RowLeaving;
    con.scrollContext = &transcript;
  }

  if (o.raw) {
    viewer::ClearForFile(con);
    auto chunk = std::make_unique<uint8_t[]>(1 << 16);
    for (;;) {
      size_t got = 0;
      if (const uint16_t error = pc::DosRead(*m, handle, chunk.get(), 1 << 16, got); error != 0) {
        std::fprintf(stderr, "packshot: %s: read error (DOS error %u)\n", o.file.c_str(), error);
        return 1;
      }
      if (got == 0) break;
      ansi::AnsiWrite(con, *device, std::string_view(reinterpret_cast<const char*>(chunk.get()), got));
    }
    pc::DosClose(*m, handle);
  } else {
    pc::DosClose(*m, handle);
    auto file = std::make_unique<kit::TextFile>();
    viewer::WriteFileText(con, *device, *file, name, 0);
    if (file->open()) kit::CloseText(con, *file, kit::IoCheck::Off);
    kit::IoResult(con);
  }
  if (o.closing) viewer::WriteClosingLine(con, *device);
  con.scrollListener = nullptr;

  const uint8_t* screen = pc::SegmentBytes(*m, pc::VisibleSegment(*m));
  if (o.dump) {
    uint8_t tail[3] = {static_cast<uint8_t>(kit::CursorColumn(con)), static_cast<uint8_t>(kit::CursorRow(con)),
                       con.attribute};
    std::fwrite(screen, 1, pc::kScreenBytes, stdout);
    std::fwrite(tail, 1, 3, stdout);
  } else {
    const bool colour = transcript.colour;
    constexpr int kRowBytes = pc::kScreenColumns * 2;
    int rows = pc::kScreenRows;
    if (!o.screenOnly)
      while (rows > 0 && host::RowWidth(screen + (rows - 1) * kRowBytes, false, colour) == 0) --rows;
    for (int y = 0; y < rows; ++y)
      host::AppendRowAsLine(screen + y * kRowBytes, false, colour, transcript.depth, "\n", transcript.text);
    Flush(transcript);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
