/*
 * Visits the screen cells a window covers in one fixed order, and counts, saves or restores them
 * on the way. The buffer holds no coordinates: the n-th group of words belongs to the n-th visited
 * cell. RestoreArea therefore needs the box, shadow flag and video mode that SaveArea had.
 */
#include "kit/window_area.h"

#include "kit/cells.h"
#include "pc/video.h"

namespace kit::detail {
namespace {

template <typename Visit>
void ForEachCovered(Rect box, bool shadow, Visit visit) {
  // Cells off the screen are skipped, so they take no room in the buffer either.
  auto cell = [&](int column, int row) {
    if (column >= 0 && column < pc::Video::kColumns && row >= 0 && row < pc::Video::kRows) {
      visit(column, row);
    }
  };
  for (int row = box.top; row <= box.bottom; ++row) {
    for (int column = box.left; column <= box.right; ++column) cell(column, row);
  }
  if (!shadow) return;
  for (int row = box.top + 1; row <= box.bottom + 1; ++row) cell(box.right + 1, row);
  // Stops at box.right because the strip above already took the corner. A 3 by 3 box gets 3 + 2
  // shadow cells, 14 in all.
  for (int column = box.left + 1; column <= box.right; ++column) cell(column, box.bottom + 1);
}

}  // namespace

int CoveredCells(Rect box, bool shadow) {
  int count = 0;
  ForEachCovered(box, shadow, [&](int, int) { ++count; });
  return count;
}

int SaveWords(Rect box, bool shadow) { return CoveredCells(box, shadow) * WordsPerCell(); }

void SaveArea(Rect box, bool shadow, std::span<uint16_t> save) {
  const size_t per = static_cast<size_t>(WordsPerCell());
  size_t at = 0;
  ForEachCovered(box, shadow, [&](int column, int row) {
    SaveCell(column, row, save.subspan(at, per));
    at += per;
  });
}

void RestoreArea(Rect box, bool shadow, std::span<const uint16_t> save) {
  const size_t per = static_cast<size_t>(WordsPerCell());
  size_t at = 0;
  ForEachCovered(box, shadow, [&](int column, int row) {
    RestoreCell(column, row, save.subspan(at, per));
    at += per;
  });
}

}  // namespace kit::detail
