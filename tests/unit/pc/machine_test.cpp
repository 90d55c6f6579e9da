#include <gtest/gtest.h>

#include "host/script_host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

TEST(Machine, PowersOnBlank) {
  host::ScriptHost h;
  auto m = std::make_unique<pc::Machine>();
  pc::PowerOn(*m, pc::Adapter::Vga, &h);
  EXPECT_EQ(pc::VideoMode(*m), 3);
  EXPECT_EQ(host::CharAt(*m, 1, 1), ' ');
  EXPECT_EQ(host::AttributeAt(*m, 80, 25), 0x07);
  EXPECT_TRUE(pc::KeyBufferEmpty(*m));
}
