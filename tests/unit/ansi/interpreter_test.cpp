// NextParam's cut, the state that outlives a write call, the BEL tone and the stream itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ansi/ansi_device.h"
#include "ansi/cell_output.h"
#include "ansi/interpreter.h"
#include "support/device_fixture.h"

namespace {

using support::DevicePc;

// Fields as the handlers read them, one after another until the parameter text is used up.
TEST(NextParam, ReadsFieldsAndCutsTo16Bits) {
  struct Row {
    std::string text;
    std::vector<int16_t> fields;
  };
  const Row rows[] = {
      {"", {}},
      {"5", {5}},
      {"12;34", {12, 34}},
      {";7", {0, 7}},
      {"7;", {7}},           // a trailing semicolon adds no field
      {";", {0}},
      {";;", {0, 0}},
      {"1;;", {1, 0}},
      {"0000000000000000000000000000042", {42}},
      {"32767;32768;40000", {32767, -32768, -25536}},
      {"65535;65536;65537", {-1, 0, 1}},
      {"2147483647;2147483648", {-1, 0}},
      {"99999999999999999999999999;3", {0, 3}},
      {std::string(254, ';') + "9", [] {
         std::vector<int16_t> v(255, 0);
         v.back() = 9;
         return v;
       }()},
  };
  for (const Row& r : rows) {
    DevicePc pc;
    ansi::Interpreter& state = pc.device->interpreter;
    const std::string input = "\x1B[" + r.text;
    for (const char c : input) ansi::InterpretChar(pc.con, state, static_cast<uint8_t>(c));
    ASSERT_TRUE(state.inSequence) << r.text;
    std::vector<int16_t> read;
    while (ansi::ParamsLeft(state)) read.push_back(ansi::NextParam(state));
    EXPECT_EQ(read, r.fields) << r.text;
    EXPECT_EQ(ansi::NextParam(state), 0) << r.text;  // nothing left reads as 0
  }
}

TEST(Interpreter, SequenceCarriesOverWriteCallsAndFiles) {
  DevicePc pc;
  pc.Write("\x1B");
  pc.Write("[3");
  pc.Write("1mX");
  EXPECT_EQ(pc.Cell(1, 1)[0], 'X');
  EXPECT_EQ(pc.Cell(1, 1)[1], 0x0C);
  // A file that ends inside a sequence: the next output continues it, even after a clear.
  pc.Write("\x1B[1;");
  pc.ClearForFile();
  pc.Write("44mY");
  EXPECT_EQ(pc.Cell(1, 1)[0], 'Y');
  EXPECT_EQ(pc.Cell(1, 1)[1], 0x1F);
  EXPECT_EQ(pc.device->interpreter.prevChar, 'Y');
}

TEST(Interpreter, SavedPositionIsWindowRelative) {
  DevicePc pc;
  kit::SetWindow(pc.con, 11, 6, 80, 25);
  pc.Write("\x1B[3;4H\x1B[s");
  EXPECT_EQ(pc.device->interpreter.savedColumn, 4);
  EXPECT_EQ(pc.device->interpreter.savedRow, 3);
  pc.Write("\x1B[H\x1B[u");
  uint16_t x = 0, y = 0;
  ansi::GetCursor(pc.con, x, y);
  EXPECT_EQ(x, 13);
  EXPECT_EQ(y, 7);
}

TEST(Interpreter, BellIsA440HzToneFor100Ms) {
  DevicePc pc;
  const uint64_t start = pc.host.NowMs();
  pc.Write("\x07");
  ASSERT_EQ(pc.host.tones.size(), 2u);
  EXPECT_EQ(pc.host.tones[0].hz, 440);
  EXPECT_EQ(pc.host.tones[1].hz, 0);
  EXPECT_EQ(pc.host.tones[1].at - pc.host.tones[0].at, 100u);
  EXPECT_GE(pc.host.NowMs() - start, 100u);
  EXPECT_EQ(pc.Column(), 1);  // nothing drawn
  EXPECT_EQ(pc.Cell(1, 1)[0], ' ');
}

TEST(AnsiStream, WriteLineIsCrLfThroughTheInterpreter) {
  DevicePc pc;
  pc.Write("\x1B[25;5H");
  ansi::AnsiWriteLine(pc.con, *pc.device, "ab");
  // The device's own LF: on the bottom row it scrolls.
  EXPECT_EQ(pc.Cell(5, 24)[0], 'a');
  EXPECT_EQ(pc.Column(), 1);
  EXPECT_EQ(pc.Row(), 25);
  EXPECT_EQ(pc.device->output.fill, 0);
}

TEST(AnsiStream, LongWritesPassThroughTheBufferInOrder) {
  DevicePc pc;
  std::string text;
  for (int i = 0; i < 1000; ++i) text += static_cast<char>('a' + i % 26);
  pc.Write(text);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(pc.Cell(i % 80 + 1, i / 80 + 1)[0], 'a' + i % 26) << i;
  EXPECT_EQ(pc.device->output.fill, 0);  // drained by the end of the call
}

TEST(AnsiStream, OpenCloseReadAndHeldErrors) {
  DevicePc pc;
  EXPECT_EQ(pc.device->output.mode, ansi::StreamMode::Output);
  EXPECT_EQ(pc.device->input.mode, ansi::StreamMode::Input);
  uint8_t buffer[8];
  EXPECT_EQ(ansi::ReadStream(pc.device->input, buffer, sizeof buffer), 0u);

  // While the console holds an I/O error every text stream is silent.
  pc.con.heldError = 2;
  pc.Write("A");
  EXPECT_EQ(pc.Cell(1, 1)[0], ' ');
  pc.con.heldError = 0;

  ansi::CloseStream(pc.device->output);
  pc.Write("B");
  EXPECT_EQ(pc.Cell(1, 1)[0], ' ');
  ansi::OpenAppend(pc.device->output);
  pc.Write("C");
  EXPECT_EQ(pc.Cell(1, 1)[0], 'C');
  EXPECT_EQ(pc.Column(), 2);  // closing and opening touched neither screen nor cursor
}

}  // namespace
