// The roles an applicant wants to work in, ticked in a list and kept as the record's role bits.
#pragma once

#include <array>
#include <cstdint>

#include "apply/application_record.h"
#include "kit/console.h"
#include "kit/counted_string.h"

namespace apply {

struct RoleEntry {
  uint8_t row, column;
  kit::CountedString<25> name;
};

// In the order of the role bits: entry n is bit n of Roles.
extern const std::array<RoleEntry, 7> kRoleTable;

// What a key does in the selector.
enum class RoleKey : uint8_t { kBeep, kIgnore, kPrevious, kNext, kToggle, kLeave };

// The meaning of a key: its first byte (upper-cased) and, after the zero of an extended key,
// its second byte.
RoleKey ClassifyRoleKey(uint8_t first, uint8_t second);
// The entry after a move, wrapping at both ends.
uint8_t MoveRole(uint8_t current, RoleKey move);

// Shows the role list under the form's top rule, moves a highlight with the cursor keys,
// toggles the highlighted role's bit in record.Roles with Enter and returns at Escape.
void SelectRoles(kit::Console& con, ApplicationRecord& record);

}  // namespace apply
