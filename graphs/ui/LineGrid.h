// The grid shared by the merged-graph and overlay dialogs: one line per row, its first column
// (a variable or a year) chosen from a list, a colour cell picked with the colour dialog, a
// width 1..10 and a line style.
#pragma once

#include <wx/arrstr.h>
#include <wx/colour.h>

#include <cstdint>
#include <string>

class wxGrid;
class wxWindow;

namespace graphsui
{

// A stored colour (red in the low byte, blue in the third) as a toolkit colour and back.
wxColour ToColour(std::uint32_t rgb);
std::uint32_t FromColour(const wxColour& colour);

// The columns' editors: the first column's choices (which also take a typed entry when
// `typedFirst`), the colour column read-only, the widths 1..10 (picked or typed) and the line
// style names. A typed width is checked as the cell changes (CheckTypedNumbers).
void SetLineColumns(wxGrid& grid, const wxArrayString& firstChoices, bool typedFirst = false);

// Checks what is typed into column `col` as the cell is about to change: a whole number from
// `low` to `high` by the number rule, else the message that names the column (`label`) and its
// bounds, and the cell keeps what it held.
void CheckTypedNumbers(wxGrid& grid, int col, const std::string& label, int low, int high);

// The colour column of a line grid.
inline constexpr int kColourColumn = 1;

// Asks for the colour of a row, starting from its cell's colour (the window colour when it has
// none). False when the row is outside the grid or the dialog was cancelled.
bool ChooseLineColour(wxWindow* parent, wxGrid& grid, int row);

} // namespace graphsui
