// The criteria grid of the event locators (daily and hourly): AND/OR, Variable, Category,
// Operator, Value, Value Type, a choice editor in every cell but the value's; the first row's
// operator cell emptied, darkened and read-only.
#pragma once

#include "reports/CriteriaRows.h"

#include <wx/grid.h>

#include <vector>

namespace reports
{

// What sets one locator's grid apart.
struct CriteriaGridLook
{
    wxSize size;                 // the grid's first size
    int widthBase;               // the columns share it in 25ths: 3, 8, 3, 3, 3, 4
    const char* operatorHeading; // the heading of the AND/OR column
    const char* categories;      // the category choices, comma-separated
    int valuePrecision;          // decimals a value is shown with (-1: "%g")
};

// The names of the variables (anything with a UTF-8 `name`) as the grid's choices.
template <class Variable> wxArrayString VariableNames(const std::vector<Variable>& variables)
{
    wxArrayString out;
    for (const auto& v : variables)
        out.Add(wxString::FromUTF8(v.name));
    return out;
}

class CCriteriaGrid : public wxGrid
{
public:
    enum Column
    {
        kOp,
        kVariable,
        kCategory,
        kOperator,
        kValue,
        kValueType,
        kColumns
    };

    CCriteriaGrid(wxWindow* parent, wxWindowID id, const CriteriaGridLook& look,
                  const wxArrayString& variableNames);
    void AppendRow();
    // Deletes a row; the rows after it keep their stored values.
    void RemoveRow(int row);
    // The first row takes no operator: its cell is emptied, blackened and read-only.
    void LockFirstOperatorCell();
    // The variable choices of one row.
    void SetVariableNames(int row, const wxArrayString& names);
    std::vector<CriteriaRowText> Rows() const;
    void SetRows(const std::vector<CriteriaRowText>& rows);

private:
    void SetRowEditors(int row);
    // A number typed into a Value cell is shown as a stored one is ("90" as "90.00"); the row
    // keeps the number as typed, which the text shown stands for from then on.
    void OnCellChanged(wxGridEvent& event);
    CriteriaGridLook m_look;
    wxArrayString m_variableNames;
    std::vector<CriteriaRowText> m_loaded; // the rows as loaded, with their stored values
};

} // namespace reports
