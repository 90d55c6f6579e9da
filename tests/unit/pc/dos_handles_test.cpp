// The PC's file handles: only handles of the machine's file table are read or written, so a
// stray number never reaches another descriptor of the process (the terminal, a pipe).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "pc/dos.h"
#include "support/pc_fixture.h"
#include "support/scratch_dir.h"

namespace {

using Pc = support::Pc<>;

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
};

TEST(DosHandles, ReadAndWriteRefuseADescriptorOutsideTheFileTable) {
  Pc p;
  Pipe pipe;
  uint8_t byte = 'x';
  EXPECT_EQ(pc::DosWrite(*p.m, pipe.fds[1], &byte, 1), pc::kDosInvalidHandle);
  // Nothing reached the pipe: put a byte in by hand and see that the PC will not take it either.
  ASSERT_EQ(write(pipe.fds[1], "y", 1), 1);
  size_t got = 99;
  EXPECT_EQ(pc::DosRead(*p.m, pipe.fds[0], &byte, 1, got), pc::kDosInvalidHandle);
  EXPECT_EQ(got, 0u);
  char back = 0;
  ASSERT_EQ(read(pipe.fds[0], &back, 1), 1);
  EXPECT_EQ(back, 'y');  // the first byte in the pipe is still the one written by hand
  EXPECT_EQ(pc::DosRead(*p.m, -1, &byte, 1, got), pc::kDosInvalidHandle);
}

TEST(DosHandles, AClosedHandleIsNoLongerOurs) {
  support::ScratchDir dir;
  const std::string path = dir.Write("A.TXT", "abc");
  Pc p;
  int handle = -1;
  ASSERT_EQ(pc::DosOpenRead(*p.m, path, handle), 0);
  uint8_t buffer[8];
  size_t got = 0;
  EXPECT_EQ(pc::DosRead(*p.m, handle, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(got, 3u);
  ASSERT_EQ(pc::DosClose(*p.m, handle), 0);
  // The number may be handed out again by the system for anything at all.
  EXPECT_EQ(pc::DosRead(*p.m, handle, buffer, sizeof buffer, got), pc::kDosInvalidHandle);
  EXPECT_EQ(pc::DosWrite(*p.m, handle, buffer, 1), pc::kDosInvalidHandle);
}

}  // namespace
