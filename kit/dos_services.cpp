#include "kit/dos_services.h"

#include "pc/dos.h"
#include "pc/program_end.h"

namespace kit {
namespace {

constexpr uint8_t kCr = 13, kLf = 10, kCtrlZ = 26;

// A failed operation: a run-time error under the automatic check, else held for IoResult.
void Fail(Console& con, uint16_t code, IoCheck check, std::string_view where) {
  if (check == IoCheck::Auto) RunError(con, code, where);
  if (con.heldError == 0) con.heldError = code;
}

// Makes sure a byte is buffered unless the data has ended; false at the physical end.
bool Fill(Console& con, TextFile& file, IoCheck check) {
  if (file.position < file.fill) return true;
  if (file.atEnd) return false;
  size_t got = 0;
  const uint16_t err = pc::DosRead(file.handle, file.buffer.data(), file.buffer.size(), got);
  file.position = 0;
  file.fill = got;
  if (err != 0) {
    file.atEnd = true;
    Fail(con, err, check, "ReadText");
    return false;
  }
  if (got == 0) file.atEnd = true;
  return got != 0;
}

// Text-stream operations on a file that is not open.
bool NotOpen(Console& con, TextFile& file, IoCheck check, std::string_view where) {
  if (file.open) return false;
  Fail(con, pc::kFileNotOpen, check, where);
  return true;
}

}  // namespace

void OpenText(Console& con, TextFile& file, std::string_view name, IoCheck check) {
  if (con.heldError != 0) return;
  if (file.open) pc::DosClose(*con.pc, file.handle);
  file.open = false;
  file.position = file.fill = 0;
  file.atEnd = false;
  int handle = -1;
  const uint16_t err = pc::DosOpenRead(name, handle);
  if (err != 0) {
    Fail(con, err, check, "OpenText");
    return;
  }
  file.handle = handle;
  file.open = true;
}

bool TextEof(Console& con, TextFile& file, IoCheck check) {
  if (con.heldError != 0) return true;
  if (NotOpen(con, file, check, "TextEof")) return true;
  if (!Fill(con, file, check)) return true;
  return file.buffer[file.position] == kCtrlZ;
}

bool TextEol(Console& con, TextFile& file, IoCheck check) {
  if (con.heldError != 0) return true;
  if (NotOpen(con, file, check, "TextEol")) return true;
  if (!Fill(con, file, check)) return true;
  const uint8_t b = file.buffer[file.position];
  return b == kCr || b == kCtrlZ;
}

void ReadText(Console& con, TextFile& file, CountedString<255>& piece, size_t n, IoCheck check) {
  piece.Clear();
  if (con.heldError != 0 || NotOpen(con, file, check, "ReadText")) return;
  if (n > 255) n = 255;
  while (piece.Length() < n && Fill(con, file, check)) {
    const uint8_t b = file.buffer[file.position];
    if (b == kCr || b == kCtrlZ) break;
    piece.Append(b);
    ++file.position;
  }
}

void NextLine(Console& con, TextFile& file, IoCheck check) {
  if (con.heldError != 0 || NotOpen(con, file, check, "NextLine")) return;
  while (Fill(con, file, check)) {
    const uint8_t b = file.buffer[file.position];
    if (b == kCtrlZ) return;
    ++file.position;
    if (b == kCr) {
      if (Fill(con, file, check) && file.buffer[file.position] == kLf) ++file.position;
      return;
    }
  }
}

void CloseText(Console& con, TextFile& file, IoCheck check) {
  if (con.heldError != 0) return;
  if (!file.open) {
    Fail(con, pc::kFileNotOpen, check, "CloseText");
    return;
  }
  file.open = false;
  const uint16_t err = pc::DosClose(*con.pc, file.handle);
  if (err != 0) Fail(con, err, check, "CloseText");
}

void CreateRecordFile(Console& con, RecordFile& file, std::string_view name, uint16_t size,
                      IoCheck check) {
  if (file.open) pc::DosAbandon(*con.pc, file.handle);
  file.open = false;
  file.size = size;
  int handle = -1;
  const uint16_t err = pc::DosCreate(*con.pc, name, handle);
  if (err != 0) {
    Fail(con, err, check, "CreateRecordFile");
    return;
  }
  file.handle = handle;
  file.open = true;
}

void WriteRecord(Console& con, RecordFile& file, const uint8_t* record, IoCheck check) {
  if (!file.open) {
    Fail(con, pc::kFileNotOpen, check, "WriteRecord");
    return;
  }
  const uint16_t err = pc::DosWrite(file.handle, record, file.size);
  if (err != 0) Fail(con, err, check, "WriteRecord");
}

void CloseRecordFile(Console& con, RecordFile& file, IoCheck check) {
  if (!file.open) {
    Fail(con, pc::kFileNotOpen, check, "CloseRecordFile");
    return;
  }
  file.open = false;
  const uint16_t err = pc::DosClose(*con.pc, file.handle);
  if (err != 0) Fail(con, err, check, "CloseRecordFile");
}

uint16_t IoResult(Console& con) {
  const uint16_t err = con.heldError;
  con.heldError = 0;
  return err;
}

CountedString<255> GetEnvVar(std::string_view name) { return CountedString<255>(pc::DosGetEnv(name)); }

void RunProgram(Console& con, std::string_view program, std::string_view tail) {
  // A DOS command tail holds at most 126 characters.
  pc::DosExec(program, tail.substr(0, 126));
  (void)con;
}

uint16_t FindFirstEntry(Console& con, std::string_view name, uint8_t attributeMask) {
  (void)con;
  return pc::DosFindFirst(name.substr(0, 79), attributeMask);
}

void EndProgram(int code) { throw pc::ProgramEnd{code}; }

void RunError(Console& con, uint16_t code, std::string_view where) {
  con.heldError = 0;
  ConsoleWrite(con, "Runtime error ");
  ConsoleWriteNumber(con, code);
  ConsoleWrite(con, " at ");
  ConsoleWrite(con, where);
  ConsoleWrite(con, ".");
  ConsoleWriteLine(con);
  throw pc::ProgramEnd{code};
}

}  // namespace kit
