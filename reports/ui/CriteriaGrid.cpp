/*
 * Shows criteria as editable text rows with a list or text editor per cell; SetRows fills them and
 * Rows reads them back. Beside the cells, m_loaded keeps for a row the value text as shown and the
 * number behind it, matched by row index. OnCellChanged renews that pair after an edit, and
 * RemoveRow drops it with its row. Appended rows have no entry until their value is edited, so
 * m_loaded may be shorter than the grid. Changes to the rows end in LockFirstOperatorCell, because
 * the first row takes no operator.
 */
#include "reports/ui/CriteriaGrid.h"

#include "db/ValueRules.h"
#include "gui/GridEditors.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <cmath>

namespace reports
{
namespace
{
wxString U(const std::string& text)
{
    return wxString::FromUTF8(text);
}
std::string S(const wxString& text)
{
    return text.ToStdString(wxConvUTF8);
}
// The NUL as escape character switches off wxSplit's default backslash escaping.
wxArrayString Split(const char* items)
{
    return wxSplit(items, ',', '\0');
}

// The first row's operator cell: black all over, its text and its selected and current looks
// alike, since that row takes no operator.
class BlackCellRenderer : public wxGridCellStringRenderer
{
public:
    void Draw(wxGrid&, wxGridCellAttr&, wxDC& dc, const wxRect& rect, int, int, bool) override
    {
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
    }
    // Without this override a clone would be a plain string renderer and lose the black look.
    wxGridCellRenderer* Clone() const override { return new BlackCellRenderer; }
};
} // namespace

CCriteriaGrid::CCriteriaGrid(wxWindow* parent, wxWindowID id, const CriteriaGridLook& look,
                             const wxArrayString& variableNames)
    : wxGrid(parent, id, wxDefaultPosition, look.size), m_look(look), m_variableNames(variableNames)
{
    CreateGrid(0, kColumns);
    SetRowLabelSize(0);
    const char* const headings[] = {look.operatorHeading, "Variable", "Category",
                                    "Operator",           "Value",    "Value Type"};
    // Shares of a 25th of widthBase, in column order. They add up to 24, leaving one share free: a
    // base of 500 gives Variable 160 and all columns 480.
    const int widths[] = {3, 8, 3, 3, 3, 4};
    for (int c = 0; c < kColumns; ++c)
    {
        SetColLabelValue(c, headings[c]);
        SetColSize(c, look.widthBase / 25 * widths[c]);
    }
    SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetTabBehaviour(Tab_Wrap);
    gui::RefuseUnlistedText(*this);
    Bind(wxEVT_GRID_CELL_CHANGED, &CCriteriaGrid::OnCellChanged, this);
}

// Tidies a newly typed value and records its exact number, so that rounding on screen does not
// lose digits. Edits in other columns need neither.
void CCriteriaGrid::OnCellChanged(wxGridEvent& event)
{
    event.Skip();
    const int row = event.GetRow();
    if (event.GetCol() != kValue || row < 0 || row >= GetNumberRows())
        return;
    const std::string typed = S(GetCellValue(row, kValue));
    double value = 0;
    if (rules::ReadNumber(typed, value) != rules::Typed::Number || !std::isfinite(value))
        return; // OK names a text that is no number
    // The value with the grid's decimals, or with every digit it was typed with where those
    // decimals would show another number (0.126 never shows as "0.13"), as a stored one shows.
    const wxString shown = wxString::FromUTF8(rules::ShownNumber(value, m_look.valuePrecision));
    // Rows appended since SetRows may lie past the end: with two entries, an edit in row 3 grows
    // the list to four, and row 2 gets an empty entry.
    if (m_loaded.size() <= static_cast<std::size_t>(row))
        m_loaded.resize(static_cast<std::size_t>(row) + 1);
    m_loaded[static_cast<std::size_t>(row)].shownValue = S(shown);
    m_loaded[static_cast<std::size_t>(row)].storedValue = value;
    // Setting a cell from code raises no changed event, so this handler does not call itself.
    SetCellValue(row, kValue, shown);
}

// Editors belong to single cells, so each new row needs its own set. The grid takes over the
// objects and frees them.
void CCriteriaGrid::SetRowEditors(int row)
{
    SetCellEditor(row, kOp, new CListCellEditor(Split("AND,OR")));
    SetCellEditor(row, kVariable, new CListCellEditor(m_variableNames));
    SetCellEditor(row, kCategory, new CListCellEditor(Split(m_look.categories)));
    SetCellEditor(row, kOperator, new CListCellEditor(Split("=,<=,>=,<,>")));
    // A text editor: typed text arrives as typed and OK refuses what is no number with a
    // message (a number editor drops it without a word).
    SetCellEditor(row, kValue, new wxGridCellTextEditor);
    SetCellEditor(row, kValueType, new CListCellEditor(Split("Value,Percentile")));
}

// The entry in m_loaded is left out on purpose of the index rule: the row is last, so no other row
// shifts.
void CCriteriaGrid::AppendRow()
{
    AppendRows(1);
    SetRowEditors(GetNumberRows() - 1);
    LockFirstOperatorCell();
}

void CCriteriaGrid::RemoveRow(int row)
{
    if (row < 0 || row >= GetNumberRows())
        return;
    DeleteRows(row, 1);
    // Keeps the later rows matched with their own numbers: after row 1 goes, the old row 2 must
    // find its entry at index 1.
    if (static_cast<std::size_t>(row) < m_loaded.size())
        m_loaded.erase(m_loaded.begin() + row);
    LockFirstOperatorCell();
}

// Goes over all rows, since a deletion can move a row into first place. That row then loses its
// operator: removing row 0 turns "OR" in the next row into an empty, locked cell.
void CCriteriaGrid::LockFirstOperatorCell()
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    for (int r = 0; r < GetNumberRows(); ++r)
    {
        SetReadOnly(r, kOp, r == 0);
        SetCellBackgroundColour(r, kOp, r == 0 ? *wxBLACK : face);
        SetCellTextColour(r, kOp, r == 0 ? *wxBLACK : GetDefaultCellTextColour());
        SetCellRenderer(r, kOp,
                        r == 0 ? static_cast<wxGridCellRenderer*>(new BlackCellRenderer)
                               : new wxGridCellStringRenderer);
    }
    if (GetNumberRows() > 0)
        SetCellValue(0, kOp, wxString());
    ForceRefresh();
}

// Replaces only the choices of this one row; the text in the cell stays, even if the new list
// lacks it.
void CCriteriaGrid::SetVariableNames(int row, const wxArrayString& names)
{
    if (row < 0 || row >= GetNumberRows())
        return;
    SetCellEditor(row, kVariable, new CListCellEditor(names));
}

// Reads the cells only, so text in an open editor is missing until it is saved.
std::vector<CriteriaRowText> CCriteriaGrid::Rows() const
{
    std::vector<CriteriaRowText> rows;
    for (int r = 0; r < GetNumberRows(); ++r)
    {
        rows.push_back({S(GetCellValue(r, kOp)), S(GetCellValue(r, kVariable)),
                        S(GetCellValue(r, kCategory)), S(GetCellValue(r, kOperator)),
                        S(GetCellValue(r, kValue)), S(GetCellValue(r, kValueType))});
        // Rows without an entry keep the default shownValue and storedValue.
        if (static_cast<std::size_t>(r) < m_loaded.size())
        {
            rows.back().shownValue = m_loaded[static_cast<std::size_t>(r)].shownValue;
            rows.back().storedValue = m_loaded[static_cast<std::size_t>(r)].storedValue;
        }
    }
    return rows;
}

void CCriteriaGrid::SetRows(const std::vector<CriteriaRowText>& rows)
{
    // Taken over whole, which gives each row its entry at once; filling the cells below raises no
    // changed event that would alter it.
    m_loaded = rows;
    if (GetNumberRows() > 0)
        DeleteRows(0, GetNumberRows());
    for (const auto& row : rows)
    {
        AppendRows(1);
        const int r = GetNumberRows() - 1;
        SetRowEditors(r);
        // The texts go in as given, without a check against the lists of the editors.
        SetCellValue(r, kOp, U(row.op));
        SetCellValue(r, kVariable, U(row.variable));
        SetCellValue(r, kCategory, U(row.category));
        SetCellValue(r, kOperator, U(row.valueOp));
        SetCellValue(r, kValue, U(row.value));
        SetCellValue(r, kValueType, U(row.valueType));
    }
    LockFirstOperatorCell();
}

} // namespace reports
