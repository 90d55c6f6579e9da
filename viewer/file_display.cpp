#include "viewer/file_display.h"
#include "pc/power_on.h"

namespace viewer {
namespace {

constexpr char kEsc = '\x1B';
constexpr uint64_t kMaxLagMs = 100;

// Built from its 24 pieces: each a colour sequence and the characters it colours.
constexpr char kClosingBytes[] = {
    kEsc, '[', '0', ';', '1', ';', '3', '0', 'm', '\xF9', '\xC4',
    kEsc, '[', '0', ';', '3', '5', 'm', '\xFE',
    kEsc, '[', '0', ';', '1', ';', '3', '5', 'm', '\xDD', ' ',
    kEsc, '[', '0', ';', '1', ';', '3', '0', 'm', 'S',
    kEsc, '[', '0', ';', '3', '5', 'm', 'L',
    kEsc, '[', '0', ';', '1', ';', '3', '5', 'm', 'A',
    kEsc, '[', '0', ';', '1', 'm', 'M', ' ',
    kEsc, '[', '0', ';', '1', ';', '3', '0', 'm', 'Y',
    kEsc, '[', '0', ';', '3', '5', 'm', 'O',
    kEsc, '[', '0', ';', '1', ';', '3', '5', 'm', 'U',
    kEsc, '[', '0', ';', '1', 'm', 'R', ' ',
    kEsc, '[', '0', ';', '1', ';', '3', '0', 'm', 'K',
    kEsc, '[', '0', ';', '3', '5', 'm', 'E',
    kEsc, '[', '0', ';', '1', ';', '3', '5', 'm', 'Y',
    kEsc, '[', '0', ';', '1', 'm', 'B', 'O', 'A', 'R', 'D', ' ',
    kEsc, '[', '0', ';', '3', '5', 'm', 'T',
    kEsc, '[', '0', ';', '1', ';', '3', '5', 'm', 'O', ' ',
    kEsc, '[', '0', ';', '1', ';', '3', '0', 'm', 'C',
    kEsc, '[', '0', ';', '3', '5', 'm', 'O',
    kEsc, '[', '0', ';', '1', ';', '3', '5', 'm', 'N',
    kEsc, '[', '0', ';', '1', 'm', 'T', 'I', 'N', 'U', 'E', ' ',
    kEsc, '[', '0', ';', '1', ';', '3', '5', 'm', '\xDE',
    kEsc, '[', '0', ';', '3', '5', 'm', '\xFE',
    kEsc, '[', '0', ';', '1', ';', '3', '0', 'm', '\xC4', '\xF9',
};
static_assert(sizeof kClosingBytes == 230);

}  // namespace

const std::string_view kClosingLine(kClosingBytes, sizeof kClosingBytes);

void ClearForFile(kit::Console& con) {
  kit::SetForeground(con, 15);
  kit::SetBackground(con, 0);
  kit::ClearScreen(con);
}

namespace {

void WriteLines(kit::Console& con, ansi::AnsiDevice& device, kit::TextFile& file, uint8_t speed) {
  constexpr kit::IoCheck kOff = kit::IoCheck::Off;
  bool stop = false;
  kit::CountedString<255> piece;
  // Paced against a running deadline, not by a fixed wait after each character, so the time a
  // character takes to interpret and show does not add to its pause: N characters take N x speed
  // ms. A display held up for long (the terminal stopped) resumes its pace instead of rushing.
  uint64_t due = speed > 0 ? kit::ClockMs(con) : 0;
  while (!kit::TextEof(con, file, kOff) && !stop) {
    while (!kit::TextEol(con, file, kOff) && !stop) {
      kit::ReadText(con, file, piece, 255, kOff);
      for (size_t i = 0; i < piece.Length(); ++i) {
        ansi::AnsiWrite(con, device, piece[i]);
        if (kit::KeyWaiting(con)) stop = true;
        if (speed > 0) {
          due += speed;
          const uint64_t now = kit::ClockMs(con);
          if (now > due + kMaxLagMs) due = now;
          kit::WaitUntilMs(con, due);
        }
      }
    }
    kit::NextLine(con, file, kOff);
    kit::ConsoleWriteLine(con);
  }
}

}  // namespace

void WriteFileText(kit::Console& con, ansi::AnsiDevice& device, kit::TextFile& file,
                   std::string_view name, uint8_t speed, kit::LineEnds lineEnds) {
  file.lineEnds = lineEnds;
  kit::OpenText(con, file, name, kit::IoCheck::Off);
  const bool opened = kit::IoResult(con) == 0 && file.open();
  ClearForFile(con);
  if (!opened) return;
  WriteLines(con, device, file, speed);
  kit::IoResult(con);
}

uint16_t WriteOpenFileText(kit::Console& con, ansi::AnsiDevice& device, kit::TextFile& file,
                           uint8_t speed, kit::LineEnds lineEnds) {
  file.lineEnds = lineEnds;  // read at the file's first read, below
  ClearForFile(con);
  WriteLines(con, device, file, speed);
  return kit::IoResult(con);
}

void WriteClosingLine(kit::Console& con, ansi::AnsiDevice& device) {
  ansi::AnsiWriteLine(con, device, kClosingLine);
}

void StartForFile(pc::Machine& m, pc::HostPort* host, kit::Console& con, ansi::AnsiDevice& device) {
  pc::PowerOn(m, pc::Adapter::Vga, host);
  kit::InitConsole(con, m);
  con.breakCheck = false;
  ansi::StartAnsiDevice(con, device);
}

}  // namespace viewer
