/*
 * Buffers characters written to the device's output stream and hands them, in order, to the ANSI
 * interpreter, which draws them on the console. Every write call first checks that the console
 * holds no I/O error and that the stream is open for output. Characters then collect in the
 * stream's buffer, which is drained when it fills and again before the call returns.
 */
#include "ansi/ansi_device.h"

#include <algorithm>
#include <cstring>

#include "ansi/cell_output.h"

namespace ansi {
namespace {

// With nothing buffered this hands the interpreter zero characters; the fill is reset so the next
// write starts at the front.
void Drain(kit::Console& con, AnsiDevice& device) {
  AnsiStream& out = device.output;
  InterpretChars(con, device.interpreter, out.buffer.data(), out.fill);
  out.fill = 0;
}

bool Writable(const kit::Console& con, const AnsiDevice& device) {
  return con.heldError == 0 && device.output.mode == StreamMode::Output;
}

// Callers keep fill below kStreamBufferSize on entry; draining as soon as it reaches 128 keeps the
// one-byte fill from ever indexing past the buffer.
void Put(kit::Console& con, AnsiDevice& device, uint8_t ch) {
  AnsiStream& out = device.output;
  out.buffer[out.fill++] = ch;
  if (out.fill == kStreamBufferSize) Drain(con, device);
}

}  // namespace

void StartAnsiDevice(kit::Console& con, AnsiDevice& device) {
  OpenOutput(device.output);
  OpenInput(device.input);
  DecideSnow(con);
}

void OpenOutput(AnsiStream& stream) {
  stream.mode = StreamMode::Output;
  stream.fill = 0;
}

void OpenAppend(AnsiStream& stream) { OpenOutput(stream); }

void OpenInput(AnsiStream& stream) {
  stream.mode = StreamMode::Input;
  stream.fill = 0;
}

void CloseStream(AnsiStream& stream) { stream.mode = StreamMode::Closed; }

size_t ReadStream(AnsiStream& stream, uint8_t* destination, size_t count) {
  (void)stream;
  (void)destination;
  (void)count;
  return 0;
}

void AnsiWrite(kit::Console& con, AnsiDevice& device, uint8_t ch) {
  if (!Writable(con, device)) return;
  Put(con, device, ch);
  // The single character reaches the interpreter before the call returns, so none waits in the
  // buffer between calls.
  Drain(con, device);
}

void AnsiWrite(kit::Console& con, AnsiDevice& device, std::string_view text) {
  if (!Writable(con, device)) return;
  AnsiStream& out = device.output;
  while (!text.empty()) {
    // For example, 300 characters into an empty buffer: two 128-character blocks go straight to
    // the interpreter, then the last 44 are copied in and drained at the end.
    if (out.fill == 0 && text.size() >= kStreamBufferSize) {
      // A whole buffer's worth: handed over as it would be once copied in, without the copy.
      InterpretChars(con, device.interpreter, reinterpret_cast<const uint8_t*>(text.data()), kStreamBufferSize);
      text.remove_prefix(kStreamBufferSize);
      continue;
    }
    const size_t n = std::min(text.size(), kStreamBufferSize - out.fill);
    std::memcpy(out.buffer.data() + out.fill, text.data(), n);
    // fill plus n is at most 128, so the byte holds it.
    out.fill = static_cast<uint8_t>(out.fill + n);
    text.remove_prefix(n);
    if (out.fill == kStreamBufferSize) Drain(con, device);
  }
  Drain(con, device);
}

void AnsiWriteLine(kit::Console& con, AnsiDevice& device, std::string_view text) {
  if (!Writable(con, device)) return;
  for (const char c : text) Put(con, device, static_cast<uint8_t>(c));
  Put(con, device, '\r');
  Put(con, device, '\n');
  Drain(con, device);
}

}  // namespace ansi
