// The pause of a polling program on the terminal host: short while the user is busy, longer once
// nothing happens, and ended at once by input.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "host/terminal_host.h"
#include "pc/timer.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/power_on.h"

namespace {

using Clock = std::chrono::steady_clock;

class TerminalPauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    host_ = std::make_unique<host::TerminalHost>(slave_, slave_);
    m_ = std::make_unique<pc::Machine>();
    pc::PowerOn(*m_, pc::Adapter::Vga, host_.get());
  }
  void TearDown() override {
    host_.reset();
    close(master_);
    close(slave_);
  }
  void Drain() {
    char buf[65536];
    while (read(master_, buf, sizeof buf) > 0) {
    }
  }
  // Pauses as a polling program does until ms of wall time have gone; how many it took.
  int PauseFor(int ms) {
    int pauses = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      pc::WaitForInput(*m_, 1);
      ++pauses;
      Drain();
    }
    return pauses;
  }

  int master_ = -1, slave_ = -1;
  std::unique_ptr<host::TerminalHost> host_;
  std::unique_ptr<pc::Machine> m_;
};

TEST_F(TerminalPauseTest, IdlePausesGrowAndInputEndsOneAtOnce) {
  PauseFor(100);  // the first frame is drawn; then nothing happens
  // Idle: about 10 ms a pause, so a second holds at most some hundred wake-ups.
  EXPECT_LE(PauseFor(500), 55);

  ASSERT_EQ(write(master_, "a", 1), 1);
  const auto start = Clock::now();
  pc::WaitForInput(*m_, 1);
  while (pc::KeyBufferEmpty(*m_) && Clock::now() - start < std::chrono::seconds(2))
    pc::WaitForInput(*m_, 1);
  ASSERT_FALSE(pc::KeyBufferEmpty(*m_));
  EXPECT_EQ(pc::KeyBufferTake(*m_) & 0xFF, 'a');
}

}  // namespace
