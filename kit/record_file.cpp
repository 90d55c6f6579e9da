/*
 * Writes a file of fixed-size records through the FileHandle held in a RecordFile, in the order
 * create, any number of writes, then close. Each step first checks for a held error and does
 * nothing while one waits, and every DOS failure goes through FailIo. If any error is held when
 * CloseRecordFile runs, the handle is dropped instead of closed.
 */
#include "kit/record_file.h"

#include <stdexcept>
#include <string>

#include "pc/dos_files.h"

namespace kit {

void CreateRecordFile(Console& con, RecordFile& file, std::string_view name, uint16_t size,
                      IoCheck check) {
  if (IoErrorHeld(con, check, "CreateRecordFile")) return;
  file.handle = pc::FileHandle();  // a file still being written is abandoned
  file.size = size;
  int handle = -1;
  const uint16_t err = pc::DosCreate(*con.pc, name, handle);
  if (err != 0) {
    FailIo(con, err, check, "CreateRecordFile");
    return;
  }
  file.handle = pc::FileHandle(*con.pc, handle);
}

void WriteRecord(Console& con, RecordFile& file, std::span<const uint8_t> record, IoCheck check) {
  if (IoErrorHeld(con, check, "WriteRecord")) return;
  if (!file.open()) {
    FailIo(con, pc::kFileNotOpen, check, "WriteRecord");
    return;
  }
  // This check comes after the open test, so a closed file reports kFileNotOpen before any size
  // mismatch is seen.
  if (record.size() != file.size) {
    throw std::invalid_argument("WriteRecord: a record of " + std::to_string(record.size()) +
                                " bytes for a file of " + std::to_string(file.size) + "-byte records");
  }
  const uint16_t err = pc::DosWrite(file.handle.Owner(), file.handle.Get(), record.data(), record.size());
  if (err != 0) FailIo(con, err, check, "WriteRecord");
}

void CloseRecordFile(Console& con, RecordFile& file, IoCheck check) {
  // A write failed or was silenced: the new file is incomplete, so the old one stays.
  if (file.open() && con.heldError != 0) file.handle = pc::FileHandle();
  if (IoErrorHeld(con, check, "CloseRecordFile")) return;
  if (!file.open()) {
    FailIo(con, pc::kFileNotOpen, check, "CloseRecordFile");
    return;
  }
  // Release takes the number out of the handle, so the record reads as not open afterwards even if
  // the close fails.
  const uint16_t err = pc::DosClose(file.handle.Owner(), file.handle.Release());
  if (err != 0) FailIo(con, err, check, "CloseRecordFile");
}

}  // namespace kit
