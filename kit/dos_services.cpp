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

// While an error is held, file operations do nothing; under the automatic check the held error
// is reported as this operation's failure.
bool Held(Console& con, IoCheck check, std::string_view where) {
  if (con.heldError == 0) return false;
  if (check == IoCheck::Auto) RunError(con, con.heldError, where);
  return true;
}

// Makes sure a byte is buffered unless the data has ended; false at the physical end. A file
// that is not open (its opening failed) has no data.
bool Fill(Console& con, TextFile& file, IoCheck check) {
  if (!file.open) return false;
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

}  // namespace

void OpenText(Console& con, TextFile& file, std::string_view name, IoCheck check) {
  if (Held(con, check, "OpenText")) return;
  if (file.open) pc::DosClose(*con.pc, file.handle);
  file.open = false;
  file.handle = -1;
  file.position = file.fill = 0;
  file.atEnd = false;
  int handle = -1;
  const uint16_t err = pc::DosOpenRead(*con.pc, name, handle);
  if (err != 0) {
    Fail(con, err, check, "OpenText");
    return;
  }
  file.handle = handle;
  file.open = true;
}

bool TextEof(Console& con, TextFile& file, IoCheck check) {
  if (Held(con, check, "TextEof")) return true;
  if (!Fill(con, file, check)) return true;
  return file.buffer[file.position] == kCtrlZ;
}

bool TextEol(Console& con, TextFile& file, IoCheck check) {
  if (Held(con, check, "TextEol")) return true;
  if (!Fill(con, file, check)) return true;
  const uint8_t b = file.buffer[file.position];
  return b == kCr || b == kCtrlZ;
}

void ReadText(Console& con, TextFile& file, CountedString<255>& piece, size_t n, IoCheck check) {
  piece.Clear();
  if (Held(con, check, "ReadText")) return;
  if (n > 255) n = 255;
  while (piece.Length() < n && Fill(con, file, check)) {
    const uint8_t b = file.buffer[file.position];
    if (b == kCr || b == kCtrlZ) break;
    piece.Append(b);
    ++file.position;
  }
}

void NextLine(Console& con, TextFile& file, IoCheck check) {
  if (Held(con, check, "NextLine")) return;
  while (Fill(con, file, check)) {
    const uint8_t b = file.buffer[file.position];
    if (b == kCtrlZ) return;  // the data has ended; the Ctrl-Z stays the end
    ++file.position;
    if (b == kCr) {
      if (Fill(con, file, check) && file.buffer[file.position] == kLf) ++file.position;
      return;
    }
  }
}

void CloseText(Console& con, TextFile& file, IoCheck check) {
  if (Held(con, check, "CloseText")) return;
  if (!file.open) return;  // its opening failed: nothing to close
  file.open = false;
  const uint16_t err = pc::DosClose(*con.pc, file.handle);
  file.handle = -1;
  if (err != 0) Fail(con, err, check, "CloseText");
}

void CreateRecordFile(Console& con, RecordFile& file, std::string_view name, uint16_t size,
                      IoCheck check) {
  if (Held(con, check, "CreateRecordFile")) return;
  if (file.open) pc::DosAbandon(*con.pc, file.handle);
  file.open = false;
  file.handle = -1;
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
  if (Held(con, check, "WriteRecord")) return;
  if (!file.open) {
    Fail(con, pc::kFileNotOpen, check, "WriteRecord");
    return;
  }
  const uint16_t err = pc::DosWrite(file.handle, record, file.size);
  if (err != 0) Fail(con, err, check, "WriteRecord");
}

void CloseRecordFile(Console& con, RecordFile& file, IoCheck check) {
  if (file.open && con.heldError != 0) {
    // A write failed or was silenced: the new file is incomplete, so the old one stays.
    pc::DosAbandon(*con.pc, file.handle);
    file.open = false;
    file.handle = -1;
  }
  if (Held(con, check, "CloseRecordFile")) return;
  if (!file.open) {
    Fail(con, pc::kFileNotOpen, check, "CloseRecordFile");
    return;
  }
  file.open = false;
  const uint16_t err = pc::DosClose(*con.pc, file.handle);
  file.handle = -1;
  if (err != 0) Fail(con, err, check, "CloseRecordFile");
}

uint16_t IoResult(Console& con) {
  const uint16_t err = con.heldError;
  con.heldError = 0;
  return err;
}

CountedString<255> GetEnvVar(std::string_view name) { return CountedString<255>(pc::DosGetEnv(name)); }

void RunProgram(Console& con, std::string_view program, std::string_view tail) {
  (void)con;
  // A DOS command tail holds at most 126 characters; nobody looks at the outcome.
  pc::DosExec(program, tail.substr(0, 126));
}

uint16_t FindFirstEntry(Console& con, std::string_view name, uint8_t attributeMask) {
  (void)con;
  return pc::DosFindFirst(name.substr(0, 79), attributeMask);
}

uint16_t FindFirst(Console& con, std::string_view name, uint8_t attributeMask, SearchRec& rec) {
  (void)con;
  return pc::DosFindFirstEntry(name, attributeMask, rec.search, rec.entry);
}

uint16_t FindNext(Console& con, SearchRec& rec) {
  (void)con;
  return pc::DosFindNextEntry(rec.search, rec.entry);
}

void EndProgram(int code) { throw pc::ProgramEnd{code}; }

}  // namespace kit
