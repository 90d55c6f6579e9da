#include "host/headless_host.h"

namespace host {

void HeadlessHost::Service(pc::Machine&, int waitMs) {
  if (waitMs > 0) clock_ += static_cast<uint64_t>(waitMs);
  if (waitMs < 0) throw NoInput{};
}

}  // namespace host
