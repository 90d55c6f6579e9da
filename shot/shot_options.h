// packshot's command line: what to show and how to put it out.
#pragma once

#include <string>
#include <vector>

#include "kit/text_file.h"
#include "shot/format.h"
#include "shot/picture_output.h"

namespace shot {

struct Options {
  bool raw, closing, screenOnly, dump, png, sauce;
  bool list;  // --list: the members of a zip pack
  PictureRequest picture;
  std::string colour;  // auto (when empty), always or never
  kit::LineEnds lineEnds;  // --newline: the PC's CR (pc), LF (unix), or per file (auto, the default)
  std::string file;
  bool haveFile;
  bool formatGiven;  // --format names the file's format; else it is detected
  Format format;

  // A batch (--png-dir): every FILE, then every name of the list, drawn into a folder.
  bool batch;
  std::string pngDir;
  std::vector<std::string> files;
  std::string filesFrom;  // a list of names, "-" standard input; "" none
  bool nullNames;         // the list's names end with a NUL byte, not a line end
  int jobs;               // threads; 0 as many as the cores
};

// How the options say a file is read, for the one file or each of a batch's.
inline ShowRules ShowRulesOf(const Options& o) { return ShowRules{o.raw, o.closing, o.lineEnds}; }

// Reads the arguments into `o`. Returns -1 when the run should go on; otherwise the status to
// end with: 0 after --help or --version was printed, 2 after a usage error was reported.
int ParseOptions(int argc, char** argv, Options& o);

}  // namespace shot
