// The record file: a file of fixed-size records, created or replaced as a whole.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kit/console.h"
#include "kit/io_result.h"
#include "pc/file_handle.h"

namespace kit {

// Move-only: it owns its handle. Dropped before CloseRecordFile, the new file is abandoned and a
// file it was to replace stays as it was.
struct RecordFile {
  pc::FileHandle handle;
  uint16_t size;

  bool open() const { return handle.Valid(); }
};

// Creates or replaces the file; the replaced file stays whole until CloseRecordFile succeeds, and
// survives when a write fails or the program ends before the close.
void CreateRecordFile(Console& con, RecordFile& file, std::string_view name, uint16_t size,
                      IoCheck check);
// Writes one record: record holds exactly the file's record size (anything else is a fault of
// the caller, thrown as std::invalid_argument, since no DOS error describes it).
void WriteRecord(Console& con, RecordFile& file, std::span<const uint8_t> record, IoCheck check);
void CloseRecordFile(Console& con, RecordFile& file, IoCheck check);

}  // namespace kit
