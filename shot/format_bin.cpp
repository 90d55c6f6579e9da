// Binary text (BIN): nothing but cells, character then attribute, row after row. Only the SAUCE
// record knows the width (its file type is half of it); without one the drawing is 160 columns
// wide, as the scene's tools save it.
#include "shot/format_readers.h"

namespace shot {
namespace {

constexpr int kDefaultColumns = 160;
enum : size_t { kDataType = 94, kFileType = 95 };

}  // namespace

bool ReadBin(const FormatInput& in, Canvas& c, std::string& error) {
  long columns = kDefaultColumns;
  if (in.sauce->found && SauceByte(*in.sauce, kDataType) == 5) columns = 2L * SauceByte(*in.sauce, kFileType);
  if (columns == 0) {
    error = "binary text's SAUCE record says 0 columns; packshot reads 1 to " + std::to_string(kCanvasColumnLimit);
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(columns) * 2;
  // A last row cut short is kept, blank to its end; an odd last byte has no attribute and goes.
  const long rows = static_cast<long>((in.data.size() / 2 * 2 + rowBytes - 1) / rowBytes);
  if (!CheckSize("binary text", columns, rows, error)) return false;
  SizeCanvas(c, static_cast<int>(columns), static_cast<int>(rows));
  std::copy(in.data.begin(), in.data.begin() + in.data.size() / 2 * 2, c.cells.begin());
  return true;
}

}  // namespace shot
