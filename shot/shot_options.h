// packshot's command line: what to show and how to put it out.
#pragma once

#include <string>

#include "shot/picture_output.h"

namespace shot {

struct Options {
  bool raw, closing, screenOnly, dump, png, sauce;
  bool list;  // --list: the members of a zip pack
  PictureRequest picture;
  std::string colour;  // auto (when empty), always or never
  std::string file;
  bool haveFile;
};

// Reads the arguments into `o`. Returns -1 when the run should go on; otherwise the status to
// end with: 0 after --help or --version was printed, 2 after a usage error was reported.
int ParseOptions(int argc, char** argv, Options& o);

}  // namespace shot
