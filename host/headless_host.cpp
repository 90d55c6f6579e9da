#include "host/headless_host.h"

#include <unistd.h>

namespace host {

void HeadlessHost::Service(pc::Machine&, int waitMs) {
  if (waitMs > 0) clock_ += static_cast<uint64_t>(waitMs);
  if (waitMs < 0) throw NoInput{};
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace host
