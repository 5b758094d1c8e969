#pragma once
// The list's drawing and its moves, shared by its definition and its poll step.

#include "menu/dialog/dialog_state.h"

namespace menu::dialog {

void DrawHighlight(FieldRecord& field);
void RemoveHighlight(FieldRecord& field);
void RedrawList(FieldRecord& field);
// Brings the current item into view by whole columns, redrawing once when the view
// moved (or when `scrolled` says it already did), then draws the highlight and the bar.
void NormaliseView(FieldRecord& field, bool scrolled = false);
// Removes the highlight, makes `item` current (clamped) and normalises.
void MoveTo(FieldRecord& field, int item);
// The page moves: aligned to whole pages, the view starting at the new page.
void PageDown(FieldRecord& field);
void PageUp(FieldRecord& field);
// The scroll bar's track, from the arrow after the left one to the one before the right.
int TrackLength(const FieldRecord& field);
void DrawTrackCell(FieldRecord& field, int position);

}  // namespace menu::dialog
