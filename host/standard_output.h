// A command-line tool's own streams, for tools that print what the PC shows (packshot): writing
// standard output whole, telling whether it is a terminal, and the one signal such a tool sets.
#pragma once

#include <string_view>

namespace host {

// Standard output could not take what was written (a full disk, a file size limit): errno's value.
struct OutputFailed {
  int error;
};

// Writes all of `bytes` to standard output, retrying after a signal; throws OutputFailed.
void WriteStandardOutput(std::string_view bytes);

// Whether standard output is a terminal (for --color=auto and the dump's refusal).
bool StandardOutputIsTerminal();

// Whether standard error is a terminal (for a progress bar, which only a person watches).
bool StandardErrorIsTerminal();

// Writes all of `bytes` to standard error as one write where it can, so lines from several
// threads do not mix; a failure is ignored (there is nowhere left to report it).
void WriteStandardError(std::string_view bytes);

// Past the file size limit a write then fails and is reported, like a full disk, instead of
// the process being killed by SIGXFSZ.
void IgnoreFileSizeSignal();

}  // namespace host
