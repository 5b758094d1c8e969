#pragma once
// The one drawing service under every kit operation: cells at absolute 0-based screen
// positions in any display class. In the text modes a cell goes to the adapter (through
// the monochrome mapping when it is on); in the graphics mode it is drawn from the
// selected font into the pixels. Either way the cell drawn is remembered, so that what
// the screen shows can be read back as cells. Positions off the screen are ignored.

#include <cstdint>
#include <span>

#include "kit/draw.h"
#include "kit/state.h"

namespace kit::detail {

// The attribute written in text mode for `attribute` under the current mapping.
uint8_t MappedAttribute(uint8_t attribute);

void PutCell(int column, int row, uint8_t ch, uint8_t attribute);
// Colour exchange of one cell: text swaps the attribute halves, graphics 15 - c.
void ExchangeCell(int column, int row);

// Rectangles (clipped to the screen).
void FillRect(Rect r, uint8_t ch, uint8_t attribute);
void ExchangeRect(Rect r);
// The outline of `r` in frame style `style` (0-15); style 0 draws nothing.
void DrawBox(Rect r, int style, uint8_t attribute);
// The drop shadow of `r`: one column right of it and one row below, blank in attribute 8.
void DrawShadow(Rect r);

// Saving and restoring cells, in words. Text: one word per cell (character, attribute);
// graphics: the cell's 112 pixels packed four to a word, then its remembered cell.
int WordsPerCell();
void SaveCell(int column, int row, std::span<uint16_t> words);
void RestoreCell(int column, int row, std::span<const uint16_t> words);

// Forgets the remembered cells (all blank in attribute 7).
void ResetShownCells();

}  // namespace kit::detail
