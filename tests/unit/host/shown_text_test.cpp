/*
 * Checks, case by case, that ShownText turns control bytes, DEL, C1 controls (as one byte or as
 * UTF-8) and malformed UTF-8 into \xNN text, and doubles backslashes, while well-formed printable
 * UTF-8 passes unchanged.
 */
#include "host/shown_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownText, NothingATerminalWouldActOnIsLeftRaw) {
  const struct {
    // Each escape is lowercase two-digit hex of one byte, so the NUL byte in "a\0b" becomes \x00.
    std::string in, out;
  } cases[] = {
      {"plain name.ans", "plain name.ans"},
      {"\x1b]2;title\x07", "\\x1b]2;title\\x07"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\nnew\x7f", "tab\\x09here\\x0anew\\x7f"},
      {"dir\\file", "dir\\\\file"},
      {"caf\xc3\xa9 \xe2\x94\x80", "caf\xc3\xa9 \xe2\x94\x80"},  // UTF-8 stays readable
      {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},                          // C1 CSI in UTF-8
      {"\x9b" "2J", "\\x9b2J"},                                   // C1 CSI as one byte
      {"\xc3", "\\xc3"},                                          // cut short
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},                        // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                        // surrogate
  };
  // Streaming c.out names the failing case.
  for (const auto& c : cases) EXPECT_EQ(host::ShownText(c.in), c.out) << c.out;
}

}  // namespace
