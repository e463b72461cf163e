/*
 * Sets up and checks the rows of a line-style grid and converts its stored colours. SetLineColumns
 * installs the column editors and hooks CheckTypedNumbers to the width column, so a bad width is
 * refused while the cell changes. ChooseLineColour keeps its result only as the cell's background,
 * so callers read the colour back from there and pack it with FromColour.
 */
#include "graphs/ui/LineGrid.h"

#include "db/ValueRules.h"
#include "graphs/GraphOptionPages.h"
#include "gui/GridEditors.h"
#include "platform/Platform.h"

#include <wx/colordlg.h>
#include <wx/grid.h>
#include <wx/settings.h>

namespace graphsui
{

wxColour ToColour(std::uint32_t rgb)
{
    // 0x00FF8040 gives red 64, green 128 and blue 255. Bits above the third byte are dropped, so
    // FromColour cannot bring them back.
    return wxColour(static_cast<unsigned char>(rgb & 0xFF),
                    static_cast<unsigned char>((rgb >> 8) & 0xFF),
                    static_cast<unsigned char>((rgb >> 16) & 0xFF));
}

std::uint32_t FromColour(const wxColour& c)
{
    return static_cast<std::uint32_t>(c.Red()) | (static_cast<std::uint32_t>(c.Green()) << 8) |
           (static_cast<std::uint32_t>(c.Blue()) << 16);
}

void SetLineColumns(wxGrid& grid, const wxArrayString& firstChoices, bool typedFirst)
{
    wxArrayString widths;
    for (int w = 1; w <= 10; ++w)
        widths.Add(wxString::Format("%d", w));
    wxArrayString styles;
    for (const char* s : graphs::kLineStyleNames)
        styles.Add(s);
    const auto column = [&grid](int c, wxGridCellEditor* editor)
    {
        // A fresh attribute per column: the grid takes over the attribute, and the attribute takes
        // over its editor, so neither is deleted here.
        auto* attr = new wxGridCellAttr;
        attr->SetEditor(editor);
        grid.SetColAttr(c, attr);
    };
    column(0, typedFirst ? new CTypedChoiceCellEditor(firstChoices)
                         : new CListCellEditor(firstChoices));
    column(2, new CTypedChoiceCellEditor(widths));
    column(3, new CListCellEditor(styles));
    auto* colourColumn = new wxGridCellAttr;
    colourColumn->SetReadOnly(true);
    grid.SetColAttr(kColourColumn, colourColumn);
    CheckTypedNumbers(grid, 2, "Width", 1, 10);
    gui::RefuseUnlistedText(grid);
}

void CheckTypedNumbers(wxGrid& grid, int col, const std::string& label, int low, int high)
{
    grid.Bind(wxEVT_GRID_CELL_CHANGING,
              [col, label, low, high](wxGridEvent& event)
              {
                  // Skipped before the column test so that other handlers of the same event still
                  // run.
                  event.Skip();
                  if (event.GetCol() != col)
                      return;
                  double value = 0;
                  // Only the message matters; the parsed number is dropped and the cell keeps its
                  // text.
                  const std::string message = rules::ReadTypedField(
                      label, low, high, true, event.GetString().utf8_string(), value);
                  if (message.empty())
                      return;
                  event.Veto();
                  platform::ShowError(message);
              });
}

bool ChooseLineColour(wxWindow* parent, wxGrid& grid, int row)
{
    if (row < 0 || row >= grid.GetNumberRows())
        return false;
    wxColourData data;
    wxColour start = grid.GetCellBackgroundColour(row, kColourColumn);
    if (!start.IsOk())
        start = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    data.SetColour(start);
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    grid.SetCellBackgroundColour(row, kColourColumn, dialog.GetColourData().GetColour());
    // Setting a cell's background does not repaint the grid by itself.
    grid.ForceRefresh();
    return true;
}

} // namespace graphsui
