// Names and options from the command line as they may appear in a message on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace host {

// The bytes with nothing a terminal would act on: control characters (C0, DEL, C1) and bytes
// that form no UTF-8 character as \xHH, a backslash as \\ (so the escapes stay unambiguous);
// printable ASCII and UTF-8 characters as they are.
std::string ShownText(std::string_view bytes);

}  // namespace host
