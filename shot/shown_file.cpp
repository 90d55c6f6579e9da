#include "shot/shown_file.h"

#include <cerrno>
#include <cstring>

#include "host/shown_text.h"
#include "kit/text_file.h"
#include "pc/dos_error.h"
#include "pc/dos_files.h"
#include "pc/file_handle.h"
#include "pc/program_end.h"
#include "pc/zip_pack.h"
#include "viewer/file_display.h"

namespace shot {
namespace {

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
uint16_t ShowOpenFile(pc::Machine& m, kit::Console& con, ansi::AnsiDevice& device, int handle, bool raw,
                      kit::LineEnds lineEnds) {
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
        // The host's chance to stop a long file, as the text path's key test after each character.
        m.host->Service(m, 0);
      }
      pc::DosClose(m, handle);
      return error;
    }
    auto file = std::make_unique<kit::TextFile>();
    kit::AttachText(*file, pc::FileHandle(m, handle));
    const uint16_t error = viewer::WriteOpenFileText(con, device, *file, 0, lineEnds);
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

void StartFilePc(FilePc& pc) {
  pc.machine = std::make_unique<pc::Machine>();
  pc.con = kit::Console{};
  pc.device = std::make_unique<ansi::AnsiDevice>();
  viewer::StartForFile(*pc.machine, &pc.host, pc.con, *pc.device);
}

std::string ShowFile(FilePc& pc, const std::string& file, const ShowRules& rules) {
  // FILE is a path of this system, taken as it is; like cat, packshot reads a pipe or a FIFO too,
  // opened once, and - is standard input where it stands.
  const bool standardInput = file == "-";
  pc::Machine& m = *pc.machine;
  int handle = -1;
  // A path through a zip pack reads on inside it: the member is unpacked into memory.
  if (std::string archive, inner; !standardInput && pc::SplitAtZip(file, archive, inner)) {
    pc::ZipReport why{};
    if (pc::OpenZipMember(m, archive, inner, handle, why) != 0) return host::ShownText(file) + ": " + pc::ZipFaultText(why);
  } else if (const uint16_t error = standardInput ? pc::DosOpenStandardInput(m, handle) : pc::DosOpenStream(m, file, handle);
             error != 0) {
    return host::ShownText(file) + ": " + OpenErrorText(error, standardInput);
  }
  if (const uint16_t error = ShowOpenFile(m, pc.con, *pc.device, handle, rules.raw, rules.lineEnds); error != 0)
    return host::ShownText(file) + ": read error: " + ReadErrorText(error);
  if (rules.closing) viewer::WriteClosingLine(pc.con, *pc.device);
  pc.con.scrollListener = nullptr;
  return "";
}

const uint8_t* FinalScreen(const FilePc& pc) {
  return pc::SegmentBytes(*pc.machine, pc::VisibleSegment(*pc.machine));
}

}  // namespace shot
