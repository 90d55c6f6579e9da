// packshot: shows an ANSI file exactly as packview's file display does, without the browser,
// and prints the result: the rows that scrolled away and the final screen, or the raw screen.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "ansi/ansi_device.h"
#include "host/headless_host.h"
#include "host/renderer.h"
#include "host/shown_text.h"
#include "kit/console.h"
#include "kit/text_file.h"
#include "pc/dos.h"
#include "pc/file_handle.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "viewer/file_display.h"
#include "viewer/packshot_picture.h"

#ifndef PACK_VERSION
// Builds that do not define PACK_VERSION report version 0 through --version.
#define PACK_VERSION "0"
#endif

namespace {

// Printed by --help through Emit, so a failed write to standard output ends the run as a write
// error instead of passing unnoticed.
constexpr const char* kUsage =
    "Usage: packshot [--raw] [--closing] [--screen] [--dump] [--color[=WHEN]] FILE\n"
    "       packshot [--raw] [--closing] [--screen] [--ice|--no-ice] [--9px|--8px] --png OUT.png FILE\n"
    "       packshot --sauce FILE\n"
    "Shows an ANSI file on a fresh 80x25 PC screen exactly as packview shows it, and prints\n"
    "the rows that scrolled off the top and then the final screen. FILE - reads standard input.\n"
    "\n"
    "  --raw          every byte goes to the ANSI device as it is (no text-line handling)\n"
    "  --closing      write packview's closing line and a line end after the file\n"
    "  --screen       print only the final 25 rows\n"
    "  --dump         write the 4000 screen bytes (character, attribute), the cursor's\n"
    "                 column and row (1-based) and the current attribute: 4003 bytes\n"
    "                 (not to a terminal)\n"
    "  --color=WHEN   auto (default), always or never; NO_COLOR turns auto off\n"
    "  --png OUT.png  draw the rows it would print into a PNG picture instead (VGA font, 8x16\n"
    "                 cells; at most 10000 rows, a longer file is refused); --png=OUT.png too\n"
    "  --ice          in the picture, attribute bit 7 is a bright background, not blinking\n"
    "  --9px          in the picture, cells are 9 pixels wide, as the VGA draws them\n"
    "  --no-ice, --8px  the opposite; without either, the file's SAUCE record decides\n"
    "  --sauce        print the file's SAUCE record (title, author, flags, comments...)\n"
    "  --help         this text\n"
    "  --version      the version\n";

// Run value-initialises this, so every flag and haveFile start false, colour starts as auto, and
// the picture request keeps its initial choices unless --ice, --no-ice, --9px or --8px set them.
struct Options {
  bool raw, closing, screenOnly, dump, png, sauce;
  viewer::PictureRequest picture;
  std::string colour = "auto";
  std::string file;
  bool haveFile;
};

// substr clamps to the string's length, so a shorter s just compares unequal: "--pn" against
// "--png=" compares "--pn" with "--png=".
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Standard output could not take what was written (a full disk, a closed pipe): the run ends there.
struct WriteFailed {
  // The errno of the failed write, or EIO when write returned 0 without setting one.
  int error;
};

// write may take only part of the buffer, so each pass drops the n bytes taken and retries the
// rest. An interrupted call is retried, and any other failure or a zero-byte write throws
// WriteFailed, which main reports.
void Emit(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw WriteFailed{n < 0 ? errno : EIO};
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Every message goes to standard error, so standard output carries only the transcript, the dump
// or the usage text.
void Say(const std::string& text) { std::fprintf(stderr, "packshot: %s\n", text.c_str()); }

// The text waiting for standard output. Run fixes colour and depth before any row arrives; for
// --dump and --png they stay zero and no text is built.
struct Transcript {
  bool colour;
  host::ColourDepth depth;
  std::string text;
};

// Clearing after the write keeps a row from going out twice when a later row triggers the next
// flush.
void Flush(Transcript& t) {
  Emit(t.text);
  t.text.clear();
}

// The console and the device both tell before the window scrolls: its top row is about to leave
// the screen, so it goes out now, and memory stays flat however long the file.
void RowLeaving(void* context, const kit::Console& con) {
  // Only a scroll of a window that starts at the screen's first row pushes a row off the screen; a
  // scroll inside an inner window is ignored.
  if (con.windowTop != 0) return;
  auto& t = *static_cast<Transcript*>(context);
  const pc::Machine& m = *con.pc;
  // The visible segment begins with row 0, the row about to leave, so its first bytes are that
  // row.
  host::AppendRowAsLine(pc::SegmentBytes(m, pc::VisibleSegment(m)), false, t.colour, t.depth, "\n", t.text);
  // Writes happen in batches: the text goes out once it reaches 65536 bytes, not once per row.
  if (t.text.size() >= 1 << 16) Flush(t);
}

// An invalid handle has its own text only for standard input; on a named file it falls through to
// the generic text with the DOS error number.
std::string OpenErrorText(uint16_t error, bool standardInput) {
  switch (error) {
    case pc::kDosFileNotFound: return "no such file";
    case pc::kDosPathNotFound: return "no such directory";
    case pc::kDosAccessDenied: return "cannot be read (access denied, or a directory)";
    case pc::kDosTooManyOpenFiles: return "too many open files";
    case pc::kDosInvalidHandle:
      if (standardInput) return "standard input is closed";
      break;
    default: break;
  }
  return "cannot be read (DOS error " + std::to_string(error) + ")";
}

// Status 2 marks a misuse of the command line, apart from the 1 of a failed run; the offending
// text passes through ShownText before it is printed.
int UsageError(const char* message, std::string_view what) {
  std::fprintf(stderr, "packshot: %s%s\nTry 'packshot --help'.\n", message, host::ShownText(what).c_str());
  return 2;
}

// file is filled in for the caller, so main can still name the file in ReportTooTall after
// PictureTooTall escapes from Run.
int Run(int argc, char** argv, std::string& file) {
  Options o{};
  bool optionsEnd = false;
  // After "--", every argument, even one starting with '-', is taken as FILE.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && a == "--help") {
      Emit(kUsage);
      return 0;
    } else if (!optionsEnd && a == "--version") {
      Emit(std::string("packshot ") + PACK_VERSION + "\n");
      return 0;
    } else if (!optionsEnd && a == "--raw") {
      o.raw = true;
    } else if (!optionsEnd && a == "--closing") {
      o.closing = true;
    } else if (!optionsEnd && a == "--screen") {
      o.screenOnly = true;
    } else if (!optionsEnd && a == "--dump") {
      o.dump = true;
    } else if (!optionsEnd && (a == "--png" || StartsWith(a, "--png="))) {
      if (a == "--png" && i + 1 == argc) return UsageError("--png needs the picture's file name", "");
      // For "--png=OUT.png", substr(6) is what follows "=". An empty name, as in "--png=", is
      // refused on the next line.
      o.picture.out = a == "--png" ? std::string(argv[++i]) : std::string(a.substr(6));
      if (o.picture.out.empty()) return UsageError("--png needs the picture's file name", "");
      o.png = true;
    } else if (!optionsEnd && (a == "--ice" || a == "--no-ice")) {
      o.picture.ice = a == "--ice" ? viewer::Choice::kOn : viewer::Choice::kOff;
    } else if (!optionsEnd && (a == "--9px" || a == "--8px")) {
      o.picture.nineDots = a == "--9px" ? viewer::Choice::kOn : viewer::Choice::kOff;
    } else if (!optionsEnd && a == "--sauce") {
      o.sauce = true;
    } else if (!optionsEnd && (a == "--color" || a == "--colour")) {
      // A bare --color means always, not auto.
      o.colour = "always";
    } else if (!optionsEnd && (StartsWith(a, "--color=") || StartsWith(a, "--colour="))) {
      // find('=') serves both spellings: "--colour=never" yields "never".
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
  // The bools add up as 0 or 1 each, so any two of the three modes together are refused.
  if (o.dump + o.png + o.sauce > 1) return UsageError("choose one of --dump, --png and --sauce", "");
  // --sauce returns before the terminal check, the colour setup and the machine start-up.
  if (o.sauce) return viewer::PrintSauce(o.file);
  o.picture.file = file = o.file;
  // The cells written raw could send any sequence to the terminal (a crafted file would pick it).
  if (o.dump && host::StandardOutputIsTerminal()) {
    Say("will not write the binary dump to a terminal; redirect it");
    return 1;
  }
  const std::string shownName = host::ShownText(o.file);

  Transcript transcript{};
  if (!o.dump && !o.png) {
    const char* noColour = std::getenv("NO_COLOR");
    // "always" overrides NO_COLOR and TERM. "auto" needs a terminal, an unset or empty NO_COLOR
    // and a TERM that DumbTerminal does not reject.
    const bool wanted = o.colour == "always" ||
                        (o.colour == "auto" && host::StandardOutputIsTerminal() && !(noColour && *noColour) &&
                         !host::DumbTerminal(std::getenv("TERM")));
    transcript.colour = wanted;
    transcript.depth = host::ColourDepthFor(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("TMUX"));
  }

  host::HeadlessHost h;
  auto m = std::make_unique<pc::Machine>();
  kit::Console con{};
  auto device = std::make_unique<ansi::AnsiDevice>();
  viewer::StartForFile(*m, &h, con, *device);

  // FILE is a path of this system, taken as it is; like cat, packshot reads a pipe or a FIFO too,
  // opened once, and - is standard input where it stands.
  const bool standardInput = o.file == "-";
  int handle = -1;
  if (const uint16_t error = standardInput ? pc::DosOpenStandardInput(*m, handle) : pc::DosOpenStream(*m, o.file, handle);
      error != 0) {
    Say(shownName + ": " + OpenErrorText(error, standardInput));
    return 1;
  }
  viewer::PictureRows picture{};
  // With --dump or --screen no listener is set, so rows that scroll away are dropped and only the
  // final screen remains.
  if (!o.dump && !o.screenOnly) {
    con.scrollListener = o.png ? viewer::CollectLeavingRow : RowLeaving;
    // The context must match the listener: a PictureRows for CollectLeavingRow, a Transcript for
    // RowLeaving.
    con.scrollContext = o.png ? static_cast<void*>(&picture) : &transcript;
  }

  uint16_t readError = 0;
  try {
    if (o.raw) {
      viewer::ClearForFile(con);
      // A 64 KiB chunk on the heap. Each read's bytes go to the device at once, so memory stays
      // fixed however long the input.
      auto chunk = std::make_unique<uint8_t[]>(1 << 16);
      for (;;) {
        size_t got = 0;
        readError = pc::DosRead(*m, handle, chunk.get(), 1 << 16, got);
        // A count of 0 is the end of the input. A read error stops the loop and is reported after
        // the try.
        if (readError != 0 || got == 0) break;
        ansi::AnsiWrite(con, *device, std::string_view(reinterpret_cast<const char*>(chunk.get()), got));
      }
      pc::DosClose(*m, handle);
    } else {
      auto file = std::make_unique<kit::TextFile>();
      kit::AttachText(*file, pc::FileHandle(*m, handle));
      readError = viewer::WriteOpenFileText(con, *device, *file, 0);
      // Closed only if it is still open, with I/O checking off, so the close cannot end the run.
      if (file->open()) kit::CloseText(con, *file, kit::IoCheck::Off);
      kit::IoResult(con);
    }
  } catch (const pc::ProgramEnd& end) {
    // A read error in the middle of a line meets the console's check at the line's end, where
    // packview stops with a run-time error.
    readError = end.code != 0 ? static_cast<uint16_t>(end.code) : static_cast<uint16_t>(pc::kDiskReadError);
  }
  if (readError != 0) {
    Say(shownName + ": read error (DOS error " + std::to_string(readError) + ")");
    return 1;
  }
  // Written while the listener is still set, so rows this line scrolls off are printed or drawn
  // too.
  if (o.closing) viewer::WriteClosingLine(con, *device);
  // Removed before the final screen is read, so later console work cannot add rows to the output.
  con.scrollListener = nullptr;

  const uint8_t* screen = pc::SegmentBytes(*m, pc::VisibleSegment(*m));
  if (o.png) return viewer::WritePicture(o.picture, picture, screen, o.screenOnly);
  if (o.dump) {
    // 4000 screen bytes, then column, row and attribute, each as one byte: 4003 in all.
    std::string dump(reinterpret_cast<const char*>(screen), pc::kScreenBytes);
    dump += static_cast<char>(kit::CursorColumn(con));
    dump += static_cast<char>(kit::CursorRow(con));
    dump += static_cast<char>(con.attribute);
    Emit(dump);
  } else {
    const bool colour = transcript.colour;
    // 80 columns of character and attribute: 160 bytes per row.
    constexpr int kRowBytes = pc::kScreenColumns * 2;
    int rows = pc::kScreenRows;
    if (!o.screenOnly)
      while (rows > 0 && host::RowWidth(screen + (rows - 1) * kRowBytes, false, colour) == 0) --rows;
    for (int y = 0; y < rows; ++y)
      host::AppendRowAsLine(screen + y * kRowBytes, false, colour, transcript.depth, "\n", transcript.text);
    Flush(transcript);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Past the file size limit a write fails and is reported, like a full disk.
  signal(SIGXFSZ, SIG_IGN);
  // Declared outside the try so the PictureTooTall handler can still name the file.
  std::string file;
  try {
    return Run(argc, argv, file);
  } catch (const viewer::PictureTooTall&) {
    // Stopped as soon as the rows pass the limit, long before the whole file is read.
    viewer::ReportTooTall(file);
  } catch (const WriteFailed& failed) {
    Say(std::string("write error: ") + std::strerror(failed.error));
  } catch (const pc::ProgramEnd& end) {
    Say("ended with code " + std::to_string(end.code));
  } catch (const host::NoInput&) {
    // The file waited for a key, and the headless host has none to give.
    Say("the file waits for a key, and there is no keyboard");
  } catch (const std::bad_alloc&) {
    Say("out of memory");
  } catch (const std::exception& e) {
    Say(host::ShownText(e.what()));
  } catch (...) {
    Say("ended by an unexpected failure");
  }
  // Every caught failure ends with status 1.
  return 1;
}
