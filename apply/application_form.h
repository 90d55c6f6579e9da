// packapp: the group's title, the questions one at a time, the roles, the file's stem, the
// record file and the closing notice.
#pragma once

#include <string_view>

#include "kit/counted_string.h"
#include "pc/machine.h"

namespace apply {

// What a group handing out the pack may change without rebuilding: the upload board's telephone
// number and its new-user password, both shown in the closing notice.
struct FormSettings {
  kit::CountedString<255> boardPhone;
  kit::CountedString<255> password;
};

inline constexpr std::string_view kDefaultBoardPhone = "(555) 013-4477";
inline constexpr std::string_view kDefaultPassword = "Hollow Fig Breeze";
// Room on the closing notice's rows: the number from column 43 to 80, the password in its
// quotes from column 10 on, so that the cursor still stands behind it on the same row.
inline constexpr size_t kBoardPhoneRoom = 38;
inline constexpr size_t kPasswordRoom = 69;

FormSettings DefaultFormSettings();

// Runs the form on a machine that is on; ends by throwing pc::ProgramEnd.
[[noreturn]] void RunApplicationForm(pc::Machine& m, const FormSettings& settings);

}  // namespace apply
