// AnsiOutput: packview's text stream whose every character goes, in order, through the ANSI
// interpreter onto the console's screen. Characters collect in a 128-character buffer that is
// handed over whenever it fills and at the end of every write call, so a write has reached the
// screen before it returns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ansi/interpreter.h"
#include "kit/console.h"

namespace ansi {

enum class StreamMode : uint8_t { Closed, Input, Output };

inline constexpr size_t kStreamBufferSize = 128;

struct AnsiStream {
  StreamMode mode;
  uint8_t fill;
  std::array<uint8_t, kStreamBufferSize> buffer;
};

// The device: its interpreter state, the stream the viewer writes to and the input stream that
// start-up opens beside it.
struct AnsiDevice {
  Interpreter interpreter;
  AnsiStream output;
  AnsiStream input;
};

// Start-up: opens the output stream, then the input stream, then decides the console's snow
// flag (DecideSnow). The interpreter state is left as it is: it starts zeroed with the record.
void StartAnsiDevice(kit::Console& con, AnsiDevice& device);

void OpenOutput(AnsiStream& stream);
void OpenAppend(AnsiStream& stream);  // the same as opening for output
void OpenInput(AnsiStream& stream);
// Marks the stream closed; the screen is not touched.
void CloseStream(AnsiStream& stream);
// Nothing is ever there to read: end of file at once, and no error.
size_t ReadStream(AnsiStream& stream, uint8_t* destination, size_t count);

// Write calls on the output stream. Like every text-stream operation they do nothing while the
// console holds an I/O error, and nothing on a stream not open for output.
void AnsiWrite(kit::Console& con, AnsiDevice& device, uint8_t ch);
void AnsiWrite(kit::Console& con, AnsiDevice& device, std::string_view text);
// The text, then CR LF, which the interpreter carries out like any other characters.
void AnsiWriteLine(kit::Console& con, AnsiDevice& device, std::string_view text = {});

}  // namespace ansi
