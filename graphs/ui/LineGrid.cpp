#include "graphs/ui/LineGrid.h"

#include "graphs/GraphOptionPages.h"

#include <wx/colordlg.h>
#include <wx/grid.h>
#include <wx/settings.h>

namespace graphsui
{

wxColour ToColour(std::uint32_t rgb)
{
    return wxColour(static_cast<unsigned char>(rgb & 0xFF),
                    static_cast<unsigned char>((rgb >> 8) & 0xFF),
                    static_cast<unsigned char>((rgb >> 16) & 0xFF));
}

std::uint32_t FromColour(const wxColour& c)
{
    return static_cast<std::uint32_t>(c.Red()) | (static_cast<std::uint32_t>(c.Green()) << 8) |
           (static_cast<std::uint32_t>(c.Blue()) << 16);
}

void SetLineColumns(wxGrid& grid, const wxArrayString& firstChoices)
{
    wxArrayString widths;
    for (int w = 1; w <= 10; ++w)
        widths.Add(wxString::Format("%d", w));
    wxArrayString styles;
    for (const char* s : graphs::kLineStyleNames)
        styles.Add(s);
    const auto column = [&grid](int c, const wxArrayString& items)
    {
        auto* attr = new wxGridCellAttr;
        attr->SetEditor(new wxGridCellChoiceEditor(items, false));
        grid.SetColAttr(c, attr);
    };
    column(0, firstChoices);
    column(2, widths);
    column(3, styles);
    auto* colourColumn = new wxGridCellAttr;
    colourColumn->SetReadOnly(true);
    grid.SetColAttr(kColourColumn, colourColumn);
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
    grid.ForceRefresh();
    return true;
}

} // namespace graphsui
