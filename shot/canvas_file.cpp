/*
 * Works out a file's format, either from --format or from its SAUCE tail and first bytes, and
 * reads the file whole into a Canvas. Each failure comes back as one line headed by the file's
 * shown name.
 */
#include "shot/canvas_file.h"

#include "host/shown_text.h"
#include "shot/pack_files.h"

namespace shot {

Format FormatOfFile(const std::string& file, bool formatGiven, Format given) {
  if (formatGiven) return given;
  std::string tail, start, error;
  bool seekable = false, more = false;
  Sauce sauce{};
  if (ReadShownFileTail(file, kSauceTailBytes, false, tail, seekable, error) && seekable) sauce = FindSauce(tail);
  // The first bytes are read only when the tail read showed the file can be read again. A failed
  // read leaves them empty, so detection then rests on the record and the name.
  if (seekable && !ReadShownFileStart(file, kSignatureBytes, false, start, more, seekable, error)) start.clear();
  return DetectFormat(start, sauce, file == "-" ? std::string_view() : std::string_view(file));
}

std::string ReadCanvasFile(const std::string& file, Format format, Canvas& canvas) {
  const std::string shownName = host::ShownText(file);
  std::string bytes, error;
  bool more = false, seekable = false;
  if (!ReadShownFileStart(file, kFormatFileLimit, true, bytes, more, seekable, error)) return shownName + ": " + error;
  if (more)
    return shownName + ": larger than " + std::to_string(kFormatFileLimit >> 20) + " MiB; packshot reads " +
           FormatTitle(format) + " files up to that size";
  if (!ReadCanvas(format, bytes, canvas, error)) return shownName + ": " + error;
  return "";
}

}  // namespace shot
