#pragma once
// The list-and-buttons dialog: turns an open kit window into a form of numbered fields
// (a multi-column scrolling list, push buttons), one of which has the focus, driven by
// keys and the mouse. Polled, not blocking. Errors go, negated, into an argument.

#include <span>
#include <string>

#include "menu/program_data.h"

namespace menu {

void BeginDialog(Int& handle, Int& fieldCount, Int& firstFocus);
// `items` is the caller's array; the list keeps a reference and reads it at each redraw.
void DefineList(Int& field, Int& column, Int& row, Int& columnWidth, Int& rows, Int& visibleColumns,
                Int& firstItem, Int& itemCount, std::span<const std::string> items,
                Int& frameAttribute, Int& barAttribute, Int& textAttribute, Int& options);
void DefineButton(Int& field, Int& column, Int& row, Int& frameStyle, Int& frameAttribute,
                  std::string& text, Int& textAttribute);
void PollDialog(Int& focus, Int& done, Int& value);

}  // namespace menu
