// The part of packview's file display that writes a file through AnsiOutput: the file read by
// the text rules, each piece's characters written one call at a time, each line end through the
// console. packshot runs the same procedures.
#pragma once

#include <cstdint>
#include <string_view>

#include "ansi/ansi_device.h"
#include "kit/console.h"
#include "kit/text_file.h"
#include "pc/machine.h"

namespace viewer {

// The line written after every shown file, 230 bytes: SLAM YOUR KEYBOARD TO CONTINUE between two
// ornaments, in dark grey, magenta, light magenta and white on black.
extern const std::string_view kClosingLine;

// White on black, cleared, the cursor at column 1, row 1: where a file starts.
void ClearForFile(kit::Console& con);

// Opens the file as text (a file that cannot be opened counts as empty, and its error is fetched
// at once), clears the screen white on black, and writes the file to AnsiOutput one character per
// call at a pace of speed ms per character, and a line end to the console after each line. Lines
// end as `lineEnds` says; packview's own display reads a file with no CR before its first Ctrl-Z
// (one converted to Unix line ends) with LF as the line end, and any other by the PC's rules. A key
// waiting stops the display between pieces; the key stays waiting. A read error ends the file:
// while it is held, AnsiOutput and the console write nothing, so the characters of the piece
// being read when it came and that line's end are not shown. Every error is fetched before the
// return and dropped: none stays held, and the caller cannot tell a read error from the end of
// the file. The file stays open for the caller (file.open).
void WriteFileText(kit::Console& con, ansi::AnsiDevice& device, kit::TextFile& file,
                   std::string_view name, uint8_t speed, kit::LineEnds lineEnds = kit::LineEnds::Auto);

// The same display of a file the caller opened (a tool's standard input, a FIFO): the screen
// cleared white on black, then the file written as WriteFileText writes it. Returns the error
// that ended the file early, fetched; 0 when it reached its end or a key stopped it.
uint16_t WriteOpenFileText(kit::Console& con, ansi::AnsiDevice& device, kit::TextFile& file,
                           uint8_t speed, kit::LineEnds lineEnds = kit::LineEnds::Auto);

// The closing line and a line end, to AnsiOutput.
void WriteClosingLine(kit::Console& con, ansi::AnsiDevice& device);

// A fresh PC as packview leaves it just before a file's first character: a VGA, the console
// started (normal attribute 07h from the blank screen), the break check off, the device started.
// The host is the caller's to pick.
void StartForFile(pc::Machine& m, pc::HostPort* host, kit::Console& con, ansi::AnsiDevice& device);

}  // namespace viewer
