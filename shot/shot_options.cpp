#include "shot/shot_options.h"

#include <cstdio>
#include <string_view>

#include "host/shown_text.h"
#include "host/standard_output.h"

#ifndef PACK_VERSION
#define PACK_VERSION "0"
#endif

namespace shot {
namespace {

constexpr const char* kUsage =
    "Usage: packshot [--raw] [--closing] [--screen] [--dump] [--color[=WHEN]] FILE\n"
    "       packshot [--raw] [--closing] [--screen] [--ice|--no-ice] [--9px|--8px] --png OUT.png FILE\n"
    "       packshot --sauce FILE\n"
    "       packshot --list PACK.ZIP\n"
    "Shows an ANSI file on a fresh 80x25 PC screen exactly as packview shows it, and prints\n"
    "the rows that scrolled off the top and then the final screen. FILE - reads standard input;\n"
    "FILE may lie in a zip pack: pack.zip/ART/NITECITY.ANS (names inside without regard to case).\n"
    "\n"
    "  --raw          every byte goes to the ANSI device as it is (no text-line handling)\n"
    "  --closing      write packview's closing line and a line end after the file\n"
    "  --screen       print only the final 25 rows\n"
    "  --dump         write the 4000 screen bytes (character, attribute), the cursor's\n"
    "                 column and row (1-based) and the current attribute: 4003 bytes\n"
    "                 (not to a terminal)\n"
    "  --color=WHEN   auto (default), always or never; NO_COLOR turns auto off\n"
    "  --png OUT.png  draw the rows it would print into a PNG picture instead (VGA font, 8x16\n"
    "                 cells; at most 10000 rows, a longer file is refused); --png=OUT.png too\n"
    "  --ice          in the picture, attribute bit 7 is a bright background, not blinking\n"
    "  --9px          in the picture, cells are 9 pixels wide, as the VGA draws them\n"
    "  --no-ice, --8px  the opposite; without either, the file's SAUCE record decides\n"
    "  --sauce        print the file's SAUCE record (title, author, flags, comments...)\n"
    "  --list         print the files of the zip pack PACK.ZIP (or of a folder in it),\n"
    "                 one a line, as they are named after PACK.ZIP/\n"
    "  --help         this text\n"
    "  --version      the version\n";

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

int UsageError(const char* message, std::string_view what) {
  std::fprintf(stderr, "packshot: %s%s\nTry 'packshot --help'.\n", message, host::ShownText(what).c_str());
  return 2;
}

// An option that does nothing in the chosen mode is refused rather than silently ignored, so a
// user who expected it to act learns that it did not.
int RefuseIdleOptions(const Options& o, bool colourGiven) {
  const bool pictureLook = o.picture.ice != Choice::kFromSauce || o.picture.nineDots != Choice::kFromSauce;
  if (pictureLook && !o.png) return UsageError("--ice, --no-ice, --9px and --8px go with --png", "");
  if (colourGiven && (o.dump || o.png || o.sauce || o.list)) return UsageError("--color goes with the printed text only", "");
  if (o.sauce && (o.raw || o.closing || o.screenOnly))
    return UsageError("--sauce reads the record only; --raw, --closing and --screen do not go with it", "");
  if (o.list && (o.raw || o.closing || o.screenOnly))
    return UsageError("--list prints names only; --raw, --closing and --screen do not go with it", "");
  return -1;
}

}  // namespace

int ParseOptions(int argc, char** argv, Options& o) {
  bool optionsEnd = false;
  bool colourGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && a == "--help") {
      host::WriteStandardOutput(kUsage);
      return 0;
    } else if (!optionsEnd && a == "--version") {
      host::WriteStandardOutput(std::string("packshot ") + PACK_VERSION + "\n");
      return 0;
    } else if (!optionsEnd && a == "--raw") {
      o.raw = true;
    } else if (!optionsEnd && a == "--closing") {
      o.closing = true;
    } else if (!optionsEnd && a == "--screen") {
      o.screenOnly = true;
    } else if (!optionsEnd && a == "--dump") {
      o.dump = true;
    } else if (!optionsEnd && (a == "--png" || StartsWith(a, "--png="))) {
      if (a == "--png" && i + 1 == argc) return UsageError("--png needs the picture's file name", "");
      o.picture.out = a == "--png" ? std::string(argv[++i]) : std::string(a.substr(6));
      if (o.picture.out.empty()) return UsageError("--png needs the picture's file name", "");
      o.png = true;
    } else if (!optionsEnd && (a == "--ice" || a == "--no-ice")) {
      o.picture.ice = a == "--ice" ? Choice::kOn : Choice::kOff;
    } else if (!optionsEnd && (a == "--9px" || a == "--8px")) {
      o.picture.nineDots = a == "--9px" ? Choice::kOn : Choice::kOff;
    } else if (!optionsEnd && a == "--sauce") {
      o.sauce = true;
    } else if (!optionsEnd && a == "--list") {
      o.list = true;
    } else if (!optionsEnd && (a == "--color" || a == "--colour")) {
      o.colour = "always";
      colourGiven = true;
    } else if (!optionsEnd && (StartsWith(a, "--color=") || StartsWith(a, "--colour="))) {
      o.colour = std::string(a.substr(a.find('=') + 1));
      colourGiven = true;
      if (o.colour != "auto" && o.colour != "always" && o.colour != "never")
        return UsageError("--color takes auto, always or never, not ", o.colour);
    } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      return UsageError("unknown option ", a);
    } else if (o.haveFile) {
      return UsageError("one FILE only; extra: ", a);
    } else {
      o.file = std::string(a);
      o.haveFile = true;
    }
  }
  if (!o.haveFile) return UsageError("no FILE given", "");
  if (o.dump + o.png + o.sauce + o.list > 1) return UsageError("choose one of --dump, --png, --sauce and --list", "");
  if (o.colour.empty()) o.colour = "auto";
  o.picture.file = o.file;
  return RefuseIdleOptions(o, colourGiven);
}

}  // namespace shot
