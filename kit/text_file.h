// Text files as the programs read them: lines of bytes ending in CR LF (or a lone CR), or on
// request in LF alone, the data ending at the physical end or at a Ctrl-Z.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/console.h"
#include "kit/counted_string.h"
#include "kit/io_result.h"
#include "pc/file_handle.h"

namespace kit {

// Which byte ends a line. The PC's rule: a CR, one LF after it skipped, and a lone LF is an
// ordinary character (to the ANSI device, "down one row, same column"). Unix: an LF, and a CR is
// an ordinary character. Auto: Unix for a file with no CR before its first Ctrl-Z, the PC's rule
// for any other, decided from the file's first block (see DecideLineEnds in text_file.cpp).
enum class LineEnds : uint8_t { Pc, Unix, Auto };

// Move-only: it owns its handle, which is closed when the file is dropped unclosed.
struct TextFile {
  pc::FileHandle handle;
  size_t position, fill;  // within buffer
  bool atEnd;             // physical end reached
  LineEnds lineEnds;      // the rule asked for, read at the first read after each opening
  bool lineEndsKnown;     // whether the open file's rule is decided yet
  bool lfEndsLines;       // the open file's rule: LF (Unix) or CR (the PC's)
  std::array<uint8_t, 16384> buffer;

  bool open() const { return handle.Valid(); }
};

// Opens an existing file for reading as text. A file whose opening failed reads as empty, and
// closing it does nothing, so a caller that fetched the error at once has nothing held after.
void OpenText(Console& con, TextFile& file, std::string_view name, IoCheck check);
// Makes file read from a handle already open (a tool's standard input, say) as OpenText would
// have left it; the file owns the handle from then on.
void AttachText(TextFile& file, pc::FileHandle handle);
// True at the physical end or at a Ctrl-Z; also while an error is held.
bool TextEof(Console& con, TextFile& file, IoCheck check);
// True before a line end (a CR, or an LF under the Unix rule), at the end of the data, and while
// an error is held.
bool TextEol(Console& con, TextFile& file, IoCheck check);
// The next piece of the line: up to n characters, stopping before a line end or a Ctrl-Z.
void ReadText(Console& con, TextFile& file, CountedString<255>& piece, size_t n, IoCheck check);
// Skips past the next line end: a CR and one LF behind it, or under the Unix rule an LF.
void NextLine(Console& con, TextFile& file, IoCheck check);
void CloseText(Console& con, TextFile& file, IoCheck check);

}  // namespace kit
