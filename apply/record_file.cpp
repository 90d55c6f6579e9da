/*
 * Checks the typed stem, creates stem + .APP as a one-record file, and writes the record's bytes
 * into it. A refused stem skips creation and takes the same halting path as a failed create.
 */
#include "apply/record_file.h"

#include <string>

#include "kit/io_result.h"
#include "kit/program_end.h"
#include "kit/record_file.h"
#include "pc/dos_error.h"

namespace apply {

bool StemRefused(const kit::CountedString<255>& stem) {
  if (stem.Empty() || stem[0] == '.') return true;
  for (uint8_t ch : stem.View())
    if (ch == '/' || ch == '\\' || ch == 0) return true;
  return false;
}

void WriteApplicationFile(kit::Console& con, const ApplicationRecord& record,
                          const kit::CountedString<255>& stem) {
  const std::string name = stem.Str() + ".APP";
  kit::RecordFile file{};
  // Starting from path-not-found makes a refused stem fail like a DOS error, without touching the
  // disk.
  uint16_t result = pc::kDosPathNotFound;
  if (!StemRefused(stem)) {
    // Creation is checked here through IoResult, so the halting message below can be shown; the
    // write and close that follow use Auto.
    kit::CreateRecordFile(con, file, name, kApplicationRecordSize, kit::IoCheck::Off);
    result = kit::IoResult(con);
  }
  if (result != 0) {
    kit::ClearScreen(con);
    kit::ConsoleWriteLine(con);
    kit::ConsoleWrite(con, "Error creating Application -- halting..");
    kit::ConsoleWriteLine(con);
    kit::EndProgram(0);
  }
  const auto bytes = RecordBytes(record);
  kit::WriteRecord(con, file, bytes, kit::IoCheck::Auto);
  kit::CloseRecordFile(con, file, kit::IoCheck::Auto);
}

}  // namespace apply
