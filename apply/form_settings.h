// What a group handing out the pack may change in packapp without rebuilding: the upload
// board's telephone number and its new-user password, both shown in the closing notice.
#pragma once

#include <cstddef>
#include <string_view>

#include "kit/counted_string.h"

namespace apply {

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

inline FormSettings DefaultFormSettings() {
  return FormSettings{kit::CountedString<255>(kDefaultBoardPhone),
                      kit::CountedString<255>(kDefaultPassword)};
}

}  // namespace apply
