/*
 * Holds up to ten screen copies. Each is a heap record with the cursor state and a rowCount x 80
 * cell buffer, allocated on the first save into its slot and only after the host grants the
 * memory. SaveToSlot reads the screen and the cursor into a slot. RestoreFromSlot and CopySlotRect
 * write back through CellsToScreen, which clips every run to both the saved cells and one video
 * segment. With the snow flag on, each copy goes a cell at a time through the snow-safe load or
 * store; otherwise it is one memcpy.
 */
#include "kit/saved_screens.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kit/hardware_cursor.h"
#include "pc/display_status.h"
#include "pc/host_port.h"

namespace kit {
namespace {

constexpr int kRowCells = 80;
// The cells one video segment can address; a copy never leaves them.
constexpr int kSegmentCells = 0x8000 / 2;

// Copies count cells from the saved screen's cell index from to the screen's cell index to,
// dropping those that would fall outside either.
void CellsToScreen(pc::Machine& m, const VideoState& video, const SavedScreen& saved, int from,
                   int to, int count) {
  const int savedCells = saved.rowCount * kRowCells;
  // first and last clip the run at both ends. For example, with from = -3, to = 10 and count = 5:
  // first = 3 and last = 5, so two cells copy, from saved index 0 to screen index 13.
  const int first = std::max({0, -from, -to});
  const int last = std::min({count, savedCells - from, kSegmentCells - to});
  if (first >= last) return;
  const uint8_t* source = saved.cells.get() + (from + first) * 2;
  uint8_t* target = pc::SegmentBytes(m, video.screenSegment) + (to + first) * 2;
  if (!video.snowWait) {
    std::memcpy(target, source, static_cast<size_t>(last - first) * 2);
    return;
  }
  for (int i = first; i < last; ++i, source += 2, target += 2)
    pc::SnowSafeStore(m, target, source[0], source[1]);
}

bool Refused(Console& con, size_t bytes) { return !con.pc->host->GrantsMemory(bytes); }

}  // namespace

void InitScreenSlots(const Console& con, ScreenSlots& slots) {
  for (auto& slot : slots.slots) slot.reset();
  slots.slotRows = static_cast<uint8_t>(con.windowBottom - con.windowTop + 1);
}

const SavedScreen* SlotScreen(const ScreenSlots& slots, uint8_t slot) {
  if (slot < 1 || slot > kSlotCount) return nullptr;
  return slots.slots[slot - 1].get();
}

void SaveToSlot(Console& con, const VideoState& video, ScreenSlots& slots, uint8_t slot) {
  if (slot < 1 || slot > kSlotCount) return;
  std::unique_ptr<SavedScreen>& held = slots.slots[slot - 1];
  // A slot saved under a different window height is freed and allocated again at the current size.
  if (held && held->rowCount != slots.slotRows) held.reset();
  if (!held) {
    // The host must grant both the record and its cell buffer before each allocation. A refusal,
    // or a failed nothrow new, leaves the slot empty, and fresh frees whatever was already made.
    if (Refused(con, sizeof(SavedScreen))) return;
    std::unique_ptr<SavedScreen> fresh(new (std::nothrow) SavedScreen{});
    if (!fresh) return;
    const size_t bytes = static_cast<size_t>(slots.slotRows) * kRowCells * 2;
    if (Refused(con, bytes)) return;  // the record goes again with fresh
    fresh->cells.reset(new (std::nothrow) uint8_t[bytes]());
    if (!fresh->cells) return;
    held = std::move(fresh);
  }
  SavedScreen& saved = *held;
  ReadCursorState(con, saved.column, saved.row, saved.top, saved.bottom);
  saved.rowCount = slots.slotRows;

  pc::Machine& m = *con.pc;
  // At most one segment's worth of cells is read, even when the window is taller than that.
  const int bytes = std::min(saved.rowCount * kRowCells, kSegmentCells) * 2;
  const uint8_t* screen = pc::SegmentBytes(m, video.screenSegment);
  if (!video.snowWait) {
    std::memcpy(saved.cells.get(), screen, static_cast<size_t>(bytes));
    return;
  }
  for (int i = 0; i < bytes; i += 2)
    pc::SnowSafeLoad(m, screen + i, saved.cells[i], saved.cells[i + 1]);
}

void RestoreFromSlot(Console& con, const VideoState& video, const ScreenSlots& slots,
                     uint8_t slot) {
  const SavedScreen* saved = SlotScreen(slots, slot);
  if (!saved) return;
  CellsToScreen(*con.pc, video, *saved, 0, 0, saved->rowCount * kRowCells);
  PlaceCursor(con, saved->column, saved->row);
  ShapeCursor(con, video, saved->top, saved->bottom);
}

void CopySlotRect(Console& con, const VideoState& video, const ScreenSlots& slots, uint8_t slot,
                  uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t column, uint8_t row) {
  const SavedScreen* saved = SlotScreen(slots, slot);
  if (!saved || y1 > y2) return;
  // When x2 < x1, width is zero or negative, and CellsToScreen then copies nothing for each row.
  const int width = x2 - x1 + 1;
  for (int i = y1; i <= y2; ++i) {
    const int from = (i - 1) * kRowCells + (x1 - 1);
    // Saved row i lands on screen row row + (i - y1). For example, with y1 = 3 and row = 10, saved
    // row 3 starts at screen cell 9 x 80 + column - 1.
    const int to = (row + i - y1 - 1) * kRowCells + (column - 1);
    CellsToScreen(*con.pc, video, *saved, from, to, width);
  }
}

}  // namespace kit
