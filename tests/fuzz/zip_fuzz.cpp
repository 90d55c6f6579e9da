// Any bytes as a zip pack: listing it and unpacking its first members must end, within the
// limits, without reading outside what it is given, whatever its directory and data claim.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/zip_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("zip_fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  std::vector<pc::ZipMember> members;
  pc::ZipReport report{};
  if (pc::ListZip("/proc/self/fd/" + std::to_string(fd), members, report)) {
    std::vector<pc::ZipMember> top;
    pc::ZipFolderEntries(members, "", top);
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < members.size() && i < 4; ++i) {
      if (pc::UnpackZipMember(fd, members[i].path, bytes, report) && bytes.size() > pc::kZipUnpackLimit)
        __builtin_trap();
    }
  }
  close(fd);
  return 0;
}
