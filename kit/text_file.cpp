#include "kit/text_file.h"

#include <utility>

#include "pc/file_table.h"

namespace kit {
namespace {

constexpr uint8_t kCr = 13, kLf = 10, kCtrlZ = 26;

// Makes sure a byte is buffered unless the data has ended; false at the physical end. A file
// that is not open (its opening failed) has no data.
bool Fill(Console& con, TextFile& file, IoCheck check) {
  if (!file.open()) return false;
  if (file.position < file.fill) return true;
  if (file.atEnd) return false;
  size_t got = 0;
  const uint16_t err =
      pc::DosRead(file.handle.Owner(), file.handle.Get(), file.buffer.data(), file.buffer.size(), got);
  file.position = 0;
  file.fill = got;
  if (err != 0) {
    file.atEnd = true;
    FailIo(con, err, check, "ReadText");
    return false;
  }
  if (got == 0) file.atEnd = true;
  return got != 0;
}

}  // namespace

void OpenText(Console& con, TextFile& file, std::string_view name, IoCheck check) {
  if (IoErrorHeld(con, check, "OpenText")) return;
  if (file.open()) pc::DosClose(file.handle.Owner(), file.handle.Release());
  file.position = file.fill = 0;
  file.atEnd = false;
  int handle = -1;
  const uint16_t err = pc::DosOpenRead(*con.pc, name, handle);
  if (err != 0) {
    FailIo(con, err, check, "OpenText");
    return;
  }
  file.handle = pc::FileHandle(*con.pc, handle);
}

void AttachText(TextFile& file, pc::FileHandle handle) {
  if (file.open()) pc::DosClose(file.handle.Owner(), file.handle.Release());
  file.handle = std::move(handle);
  file.position = file.fill = 0;
  file.atEnd = false;
}

bool TextEof(Console& con, TextFile& file, IoCheck check) {
  if (IoErrorHeld(con, check, "TextEof")) return true;
  if (!Fill(con, file, check)) return true;
  return file.buffer[file.position] == kCtrlZ;
}

bool TextEol(Console& con, TextFile& file, IoCheck check) {
  if (IoErrorHeld(con, check, "TextEol")) return true;
  if (!Fill(con, file, check)) return true;
  const uint8_t b = file.buffer[file.position];
  return b == kCr || b == kCtrlZ;
}

void ReadText(Console& con, TextFile& file, CountedString<255>& piece, size_t n, IoCheck check) {
  piece.Clear();
  if (IoErrorHeld(con, check, "ReadText")) return;
  if (n > 255) n = 255;
  while (piece.Length() < n && Fill(con, file, check)) {
    const uint8_t b = file.buffer[file.position];
    if (b == kCr || b == kCtrlZ) break;
    piece.Append(b);
    ++file.position;
  }
}

void NextLine(Console& con, TextFile& file, IoCheck check) {
  if (IoErrorHeld(con, check, "NextLine")) return;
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
  if (IoErrorHeld(con, check, "CloseText")) return;
  if (!file.open()) return;  // its opening failed: nothing to close
  const uint16_t err = pc::DosClose(file.handle.Owner(), file.handle.Release());
  if (err != 0) FailIo(con, err, check, "CloseText");
}

}  // namespace kit
