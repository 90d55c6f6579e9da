/*
 * Gathers screen rows for a picture: AddPictureRows refuses, by throwing PictureTooTall, any batch
 * that would take the count past kPictureRowLimit before anything is appended, and
 * CollectLeavingRow, as a scroll listener, feeds it one row at a time.
 */
#include "shot/picture_rows.h"

#include "pc/machine.h"

namespace shot {

namespace {
constexpr int kRowBytes = pc::kScreenColumns * 2;
}

void AddPictureRows(PictureRows& picture, const uint8_t* rows, int count) {
  if (picture.rows + count > kPictureRowLimit) throw PictureTooTall{};
  picture.cells.insert(picture.cells.end(), rows, rows + static_cast<size_t>(count) * kRowBytes);
  picture.rows += count;
}

void CollectLeavingRow(void* context, const kit::Console& con) {
  if (con.windowTop != 0) return;
  const pc::Machine& m = *con.pc;
  AddPictureRows(*static_cast<PictureRows*>(context), pc::SegmentBytes(m, pc::VisibleSegment(m)), 1);
}

}  // namespace shot
