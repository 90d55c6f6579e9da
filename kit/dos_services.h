// DOS services as the programs use them: text files, the record file, the held I/O error,
// environment, running a program, directory search and program end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/console.h"
#include "kit/counted_string.h"
#include "pc/dos.h"

namespace kit {

struct TextFile {
  bool open;
  int handle;
  size_t position, fill;  // within buffer
  bool atEnd;             // physical end reached
  std::array<uint8_t, 16384> buffer;
};

// Opens an existing file for reading as text. A file whose opening failed reads as empty, and
// closing it does nothing, so a caller that fetched the error at once has nothing held after.
void OpenText(Console& con, TextFile& file, std::string_view name, IoCheck check);
// True at the physical end or at a Ctrl-Z; also while an error is held.
bool TextEof(Console& con, TextFile& file, IoCheck check);
// True before a CR, at the end of the data, and while an error is held.
bool TextEol(Console& con, TextFile& file, IoCheck check);
// The next piece of the line: up to n characters, stopping before a CR or a Ctrl-Z.
void ReadText(Console& con, TextFile& file, CountedString<255>& piece, size_t n, IoCheck check);
// Skips past the next CR and one LF behind it.
void NextLine(Console& con, TextFile& file, IoCheck check);
void CloseText(Console& con, TextFile& file, IoCheck check);

struct RecordFile {
  bool open;
  int handle;
  uint16_t size;
};

// Creates or replaces the file; the replaced file stays whole until CloseRecordFile succeeds, and
// survives when a write fails or the program ends before the close.
void CreateRecordFile(Console& con, RecordFile& file, std::string_view name, uint16_t size,
                      IoCheck check);
void WriteRecord(Console& con, RecordFile& file, const uint8_t* record, IoCheck check);
void CloseRecordFile(Console& con, RecordFile& file, IoCheck check);

// The held error, which fetching clears. While one is held, every file operation and
// ConsoleOutput does nothing; one under the automatic check reports it as a run-time error.
uint16_t IoResult(Console& con);

CountedString<255> GetEnvVar(std::string_view name);
void RunProgram(Console& con, std::string_view program, std::string_view tail);
uint16_t FindFirstEntry(Console& con, std::string_view name, uint8_t attributeMask);

// A directory search with what it found: the entry's whole name, attribute bits and size.
struct SearchRec {
  pc::DosSearch search;
  pc::DosDirEntry entry;
};
// DOS find-first and find-next over the host's long names (no 79-character cut): 0 and the
// entry in rec.entry, or the DOS error (18 when no more entries match).
uint16_t FindFirst(Console& con, std::string_view name, uint8_t attributeMask, SearchRec& rec);
uint16_t FindNext(Console& con, SearchRec& rec);

[[noreturn]] void EndProgram(int code);

}  // namespace kit
