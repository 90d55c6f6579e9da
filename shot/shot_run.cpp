#include "shot/shot_run.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "ansi/ansi_device.h"
#include "host/headless_host.h"
#include "host/shown_text.h"
#include "host/standard_output.h"
#include "kit/console.h"
#include "kit/text_file.h"
#include "pc/file_table.h"
#include "pc/file_handle.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "pc/zip_pack.h"
#include "shot/pack_files.h"
#include "shot/shot_output.h"
#include "viewer/file_display.h"

namespace shot {
namespace {

void Say(const std::string& text) { std::fprintf(stderr, "packshot: %s\n", text.c_str()); }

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

// A read that failed part way, in the words the system uses for it.
std::string ReadErrorText(uint16_t error) {
  switch (error) {
    case pc::kDiskReadError: return std::strerror(EIO);
    case pc::kDosAccessDenied: return std::strerror(EACCES);
    case pc::kDosInvalidHandle: return std::strerror(EBADF);
    case pc::kDosNotEnoughMemory: return std::strerror(ENOMEM);
    default: break;
  }
  return "DOS error " + std::to_string(error);
}

// Sends the open file to the device: as text lines like packview, or every byte as it stands.
// Returns the DOS error of a failed read, 0 when the file was read to its end.
uint16_t ShowOpenFile(pc::Machine& m, kit::Console& con, ansi::AnsiDevice& device, int handle, bool raw) {
  try {
    if (raw) {
      viewer::ClearForFile(con);
      auto chunk = std::make_unique<uint8_t[]>(1 << 16);
      uint16_t error = 0;
      for (;;) {
        size_t got = 0;
        error = pc::DosRead(m, handle, chunk.get(), 1 << 16, got);
        if (error != 0 || got == 0) break;
        ansi::AnsiWrite(con, device, std::string_view(reinterpret_cast<const char*>(chunk.get()), got));
      }
      pc::DosClose(m, handle);
      return error;
    }
    auto file = std::make_unique<kit::TextFile>();
    kit::AttachText(*file, pc::FileHandle(m, handle));
    const uint16_t error = viewer::WriteOpenFileText(con, device, *file, 0);
    if (file->open()) kit::CloseText(con, *file, kit::IoCheck::Off);
    kit::IoResult(con);
    return error;
  } catch (const pc::ProgramEnd& end) {
    // A read error in the middle of a line meets the console's check at the line's end, where
    // packview stops with a run-time error.
    return end.code != 0 ? static_cast<uint16_t>(end.code) : static_cast<uint16_t>(pc::kDiskReadError);
  }
}

}  // namespace

int RunPackshot(const Options& o) {
  if (o.sauce) return PrintSauce(o.file);
  if (o.list) return ListPack(o.file);
  // The cells written raw could send any sequence to the terminal (a crafted file would pick it).
  if (o.dump && host::StandardOutputIsTerminal()) {
    Say("will not write the binary dump to a terminal; redirect it");
    return 1;
  }
  const std::string shownName = host::ShownText(o.file);
  Transcript transcript{};
  if (!o.dump && !o.png) transcript = TranscriptFor(o.colour);

  host::HeadlessHost h;
  auto m = std::make_unique<pc::Machine>();
  kit::Console con{};
  auto device = std::make_unique<ansi::AnsiDevice>();
  viewer::StartForFile(*m, &h, con, *device);

  // FILE is a path of this system, taken as it is; like cat, packshot reads a pipe or a FIFO too,
  // opened once, and - is standard input where it stands.
  const bool standardInput = o.file == "-";
  int handle = -1;
  // A path through a zip pack reads on inside it: the member is unpacked into memory.
  if (std::string archive, inner; !standardInput && pc::SplitAtZip(o.file, archive, inner)) {
    pc::ZipReport why{};
    if (pc::OpenZipMember(*m, archive, inner, handle, why) != 0) {
      Say(shownName + ": " + pc::ZipFaultText(why));
      return 1;
    }
  } else if (const uint16_t error = standardInput ? pc::DosOpenStandardInput(*m, handle) : pc::DosOpenStream(*m, o.file, handle);
             error != 0) {
    Say(shownName + ": " + OpenErrorText(error, standardInput));
    return 1;
  }
  PictureRows picture{};
  if (!o.dump && !o.screenOnly) {
    con.scrollListener = o.png ? CollectLeavingRow : PrintLeavingRow;
    con.scrollContext = o.png ? static_cast<void*>(&picture) : &transcript;
  }
  if (const uint16_t error = ShowOpenFile(*m, con, *device, handle, o.raw); error != 0) {
    Say(shownName + ": read error: " + ReadErrorText(error));
    return 1;
  }
  if (o.closing) viewer::WriteClosingLine(con, *device);
  con.scrollListener = nullptr;

  const uint8_t* screen = pc::SegmentBytes(*m, pc::VisibleSegment(*m));
  if (o.png) return WritePicture(o.picture, picture, screen, o.screenOnly);
  if (o.dump)
    WriteDump(con, screen);
  else
    PrintFinalScreen(transcript, screen, o.screenOnly);
  return 0;
}

}  // namespace shot
