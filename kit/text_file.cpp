#include "kit/text_file.h"

#include <utility>

#include "pc/dos_files.h"

namespace kit {
namespace {

constexpr uint8_t kCr = 13, kLf = 10, kCtrlZ = 26;

// Reads into the buffer from `from` on; false, with atEnd set, at the end or on an error (which
// is raised).
bool ReadMore(Console& con, TextFile& file, size_t from, IoCheck check) {
  size_t got = 0;
  const uint16_t err = pc::DosRead(file.handle.Owner(), file.handle.Get(), file.buffer.data() + from,
                                   file.buffer.size() - from, got);
  file.fill = from + got;
  if (err != 0) {
    file.atEnd = true;
    FailIo(con, err, check, "ReadText");
    return false;
  }
  if (got == 0) file.atEnd = true;
  return got != 0;
}

// The Auto rule, decided as the file's first block comes in: LF ends the lines when no CR comes
// before the first Ctrl-Z. Art converted to Unix line ends has none at all, and CR LF art has its
// first CR at the end of its first line, a few hundred bytes in, so the first 16 KB block decides
// every real file without reading a large one twice or holding more than the block: a CR first
// seen past the block (a first line over 16 KB long) is shown by the Unix rule, as a character.
// A pipe may hand over less than a block at a time, so the block is read on until it is full, a
// CR or Ctrl-Z shows, or the data ends; a read error there ends the file as any other does.
void DecideLineEnds(Console& con, TextFile& file, IoCheck check) {
  file.lineEndsKnown = true;
  file.lfEndsLines = file.lineEnds == LineEnds::Unix;
  if (file.lineEnds != LineEnds::Auto) return;
  size_t scanned = file.position;
  for (;;) {
    for (; scanned < file.fill; ++scanned) {
      if (file.buffer[scanned] == kCr) return;
      if (file.buffer[scanned] == kCtrlZ) break;
    }
    if (scanned < file.fill || file.fill == file.buffer.size() || file.atEnd) break;
    if (!ReadMore(con, file, file.fill, check)) break;
  }
  file.lfEndsLines = true;
}

// Makes sure a byte is buffered unless the data has ended; false at the physical end. A file
// that is not open (its opening failed) has no data.
bool Fill(Console& con, TextFile& file, IoCheck check) {
  if (!file.open()) return false;
  if (file.position < file.fill) return true;
  if (file.atEnd) return false;
  file.position = 0;
  if (!ReadMore(con, file, 0, check)) return false;
  if (!file.lineEndsKnown) DecideLineEnds(con, file, check);
  return con.heldError == 0;  // a read error while the first block came in ends the file
}

// The byte that ends a line of the open file, once a read has decided it.
uint8_t LineEndOf(const TextFile& file) { return file.lfEndsLines ? kLf : kCr; }

}  // namespace

void OpenText(Console& con, TextFile& file, std::string_view name, IoCheck check) {
  if (IoErrorHeld(con, check, "OpenText")) return;
  if (file.open()) pc::DosClose(file.handle.Owner(), file.handle.Release());
  file.position = file.fill = 0;
  file.atEnd = false;
  file.lineEndsKnown = false;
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
  file.lineEndsKnown = false;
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
  return b == LineEndOf(file) || b == kCtrlZ;
}

void ReadText(Console& con, TextFile& file, CountedString<255>& piece, size_t n, IoCheck check) {
  piece.Clear();
  if (IoErrorHeld(con, check, "ReadText")) return;
  if (n > 255) n = 255;
  while (piece.Length() < n && Fill(con, file, check)) {
    const uint8_t b = file.buffer[file.position];
    if (b == LineEndOf(file) || b == kCtrlZ) break;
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
    if (b == LineEndOf(file)) {
      if (b == kCr && Fill(con, file, check) && file.buffer[file.position] == kLf) ++file.position;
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
