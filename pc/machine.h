// The emulated PC: plain data that answers the programs' BIOS, port, mouse and DOS calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "file_table.h"

namespace pc {

struct HostPort;

enum class Adapter : uint8_t { Vga, Ega, Cga, Mda };

// Real-mode addresses in low memory (interrupt vector table and BIOS data area).
inline constexpr uint16_t kMouseVector = 0x33 * 4;   // offset word of INT 33h
inline constexpr uint16_t kBdaKeyFlags = 0x417;      // bit 4 Scroll, 5 Num, 6 Caps Lock
inline constexpr uint16_t kBdaKeyHead = 0x41A;
inline constexpr uint16_t kBdaKeyTail = 0x41C;
inline constexpr uint16_t kBdaKeyBuffer = 0x41E;     // 16 words, offsets 1Eh..3Dh from 400h
inline constexpr uint16_t kBdaKeyBufferEnd = 0x43E;
inline constexpr uint16_t kBdaVideoMode = 0x449;
inline constexpr uint16_t kBdaColumns = 0x44A;       // word
inline constexpr uint16_t kBdaCursorPos = 0x450;     // 8 pages x (column, row)
inline constexpr uint16_t kBdaCursorShape = 0x460;   // end line, then start line
inline constexpr uint16_t kBdaActivePage = 0x462;
inline constexpr uint16_t kBdaRowsMinus1 = 0x484;

inline constexpr uint8_t kScrollLockBit = 0x10;
inline constexpr uint8_t kNumLockBit = 0x20;
inline constexpr uint8_t kCapsLockBit = 0x40;

inline constexpr uint16_t kMonoSegment = 0xB000;
inline constexpr uint16_t kColourSegment = 0xB800;
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;

struct MouseState {
  bool installed;            // a driver answers INT 33h
  int16_t x, y;              // pointer in pixels, 8 per text cell
  uint8_t buttons;           // bit 0 left, bit 1 right
  uint16_t presses[2];       // presses since the last function 5 query, per button
  bool read;                 // the program has read the pointer or its buttons (3 or 5)
};

struct Machine {
  std::array<uint8_t, 0x500> low;        // 0000:0000..0000:04FF
  std::array<uint8_t, 0x10000> video;    // B000:0000..B000:FFFF; B800h starts at 8000h
  Adapter adapter;
  MouseState mouse;
  bool breakPending;                      // Ctrl-Break seen, not yet acted on
  bool toneOn;
  uint16_t toneHz;
  uint32_t statusReads;                   // drives the 3DAh retrace cycle
  bool interruptsOff;
  HostPort* host;
  FileTable files;
};


inline uint8_t Peek8(const Machine& m, uint16_t addr) { return m.low[addr]; }
inline uint16_t Peek16(const Machine& m, uint16_t addr) {
  return static_cast<uint16_t>(m.low[addr] | (m.low[addr + 1] << 8));
}
inline void Poke8(Machine& m, uint16_t addr, uint8_t v) { m.low[addr] = v; }
inline void Poke16(Machine& m, uint16_t addr, uint16_t v) {
  m.low[addr] = static_cast<uint8_t>(v);
  m.low[addr + 1] = static_cast<uint8_t>(v >> 8);
}

// The bytes of a video segment (B000h or B800h).
inline uint8_t* SegmentBytes(Machine& m, uint16_t segment) {
  return m.video.data() + (segment == kMonoSegment ? 0 : 0x8000);
}
inline const uint8_t* SegmentBytes(const Machine& m, uint16_t segment) {
  return m.video.data() + (segment == kMonoSegment ? 0 : 0x8000);
}
inline uint8_t VideoMode(const Machine& m) { return m.low[kBdaVideoMode]; }
// The segment the display shows: mode 7 is the monochrome buffer.
inline uint16_t VisibleSegment(const Machine& m) {
  return VideoMode(m) == 7 ? kMonoSegment : kColourSegment;
}

}  // namespace pc
