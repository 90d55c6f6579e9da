// One file shown on a PC of its own, exactly as packview's file display shows it: the step every
// packshot output starts from, one file at a time or many on several threads (each PC shares
// nothing with another).
#pragma once

#include <memory>
#include <string>

#include "ansi/ansi_device.h"
#include "host/headless_host.h"
#include "kit/console.h"
#include "kit/text_file.h"
#include "pc/machine.h"

namespace shot {

// How the file is read and what follows it.
struct ShowRules {
  bool raw;                // every byte to the device as it stands, no text lines
  bool closing;            // packview's closing line and a line end after the file
  kit::LineEnds lineEnds;  // what ends a text line
};

struct FilePc {
  host::HeadlessHost host;
  std::unique_ptr<pc::Machine> machine;
  kit::Console con;
  std::unique_ptr<ansi::AnsiDevice> device;
};

// Powers on a fresh PC with the screen cleared as for a file. The FilePc must stay where it is
// while it is used: the machine holds its host's address.
void StartFilePc(FilePc& pc);

// Opens `file` ("-": standard input) and shows it by the rules. The console's scroll listener,
// set by the caller, sees every row that leaves. Returns "" or why it failed, after the file's
// shown name. Throws what the listener throws, host::NoInput and host::Stopped.
std::string ShowFile(FilePc& pc, const std::string& file, const ShowRules& rules);

// The screen the file left.
const uint8_t* FinalScreen(const FilePc& pc);

}  // namespace shot
