/*
 * Checks a freshly powered-on PC: video mode 3, a blank top-left cell, attribute 0x07 in the
 * bottom-right cell and an empty key buffer.
 */
#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "support/pc_fixture.h"

TEST(Machine, PowersOnBlank) {
  support::Pc<> p;
  EXPECT_EQ(pc::VideoMode(*p.m), 3);
  EXPECT_EQ(support::CharAt(*p.m, 1, 1), ' ');
  EXPECT_EQ(support::AttributeAt(*p.m, 80, 25), 0x07);
  EXPECT_TRUE(pc::KeyBufferEmpty(*p.m));
}
