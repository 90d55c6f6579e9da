#include "apply/application_record.h"

#include <cstring>
#include <type_traits>

namespace apply {

// The layout checks above make the record's memory the file's bytes; bool is stored as 0 or 1.
static_assert(std::is_trivially_copyable_v<ApplicationRecord>);
static_assert(std::is_standard_layout_v<ApplicationRecord>);

std::array<uint8_t, kApplicationRecordSize> RecordBytes(const ApplicationRecord& record) {
  std::array<uint8_t, kApplicationRecordSize> bytes;
  std::memcpy(bytes.data(), &record, bytes.size());
  return bytes;
}

}  // namespace apply
