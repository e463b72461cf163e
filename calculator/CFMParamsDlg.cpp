#include "calculator/CFMParamsDlg.h"

#include "calculator/core/CalculatorInputs.h"
#include "calculator/core/DayCalculation.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

using namespace calculator;

namespace
{

const char* const kHeadings[20] = {"Fuel\nModel",          "88\nModel",
                                   "1 Hour\nLoading",      "10 Hour\nLoading",
                                   "100 Hour\nLoading",    "1000 Hour\nLoading",
                                   "Herb\nLoading",        "Woody\nLoading",
                                   "Drought\nLoading",     "1 Hour\nSA : Vol",
                                   "10 Hour\nSA : Vol",    "100 Hour\nSA : Vol",
                                   "1000 Hour\nSA : Vol",  "Herb\nSA : Vol",
                                   "Woody\nSA : Vol",      "Heating\n#",
                                   "Moisture\nExtinction", "\nDepth",
                                   "Wind\nFactor",         "Max\nSC"};

} // namespace

FMPViewCUG::FMPViewCUG(wxWindow* parent, wxWindowID id) : wxGrid(parent, id)
{
    CreateGrid(0, 20);
    SetRowLabelSize(0);
    SetColLabelSize(34);
    // Headings of two lines in columns a twelfth of the table wide: a smaller face keeps
    // "1000 Hour" from being cut.
    SetLabelFont(GetLabelFont().Scaled(0.85f).Bold());
    for (int col = 0; col < 20; ++col)
    {
        SetColLabelValue(col, kHeadings[col]);
        auto* attr = new wxGridCellAttr;
        attr->SetReadOnly();
        if (col == 0)
            attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        else if (col == 1)
        {
            attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
            attr->SetRenderer(new wxGridCellBoolRenderer);
        }
        else
            attr->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
        SetColAttr(col, attr);
    }
    EnableEditing(false);
    SetTabBehaviour(Tab_Wrap);
    Bind(wxEVT_KEY_DOWN, &FMPViewCUG::OnKeyDown, this);
}

void FMPViewCUG::SizeColumns()
{
    const int width = GetClientSize().GetWidth() / 12;
    if (width <= 0)
        return;
    for (int col = 0; col < GetNumberCols(); ++col)
        SetColSize(col, width);
}

void FMPViewCUG::AppendModelRow(char letter, bool use88, const std::array<double, 18>& values)
{
    AppendRows(1);
    const int row = GetNumberRows() - 1;
    SetCellValue(row, 0, wxString(wxUniChar(static_cast<unsigned char>(letter))));
    SetCellValue(row, 1, use88 ? "1" : "0");
    for (size_t i = 0; i < values.size(); ++i)
        SetCellValue(row, static_cast<int>(i) + 2, wxString::FromUTF8(FormatParameter(values[i])));
    // The letter and the model flag stay in view when the table scrolls sideways.
    m_leading.Keep(2);
}

void FMPViewCUG::OnKeyDown(wxKeyEvent& event)
{
    // Tab and Shift+Tab walk the cells row by row, wrapping at the row ends.
    if (event.GetKeyCode() == WXK_TAB && GetNumberRows() > 0)
    {
        int row = GetGridCursorRow(), col = GetGridCursorCol();
        if (row < 0 || col < 0)
            row = col = 0;
        else if (event.ShiftDown())
        {
            if (--col < 0)
            {
                col = GetNumberCols() - 1;
                row = row > 0 ? row - 1 : GetNumberRows() - 1;
            }
        }
        else if (++col >= GetNumberCols())
        {
            col = 0;
            row = row + 1 < GetNumberRows() ? row + 1 : 0;
        }
        SetGridCursor(row, col);
        MakeCellVisible(row, col);
        return;
    }
    event.Skip();
}

CFMParamsDlg::CFMParamsDlg(wxWindow* parent, CalculatorSettings* settings)
    : CBaseDialog(parent, wxID_ANY, "Fuel Model Paraneters", wxDefaultPosition, wxSize(900, 420),
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_settings(settings)
{
    auto* selectionSizer = new wxStaticBoxSizer(wxHORIZONTAL, this, "Model Selection");
    wxStaticBox* selection = selectionSizer->GetStaticBox();
    wxArrayString entries;
    for (const char* entry : FuelModelEntries())
        entries.Add(wxString::FromUTF8(entry));
    m_fuelModel = new wxChoice(selection, ID_FUEL_MODEL, wxDefaultPosition, wxDefaultSize, entries);
    m_use88 = new wxCheckBox(selection, ID_USE88, "Use 88 Model:", wxDefaultPosition, wxDefaultSize,
                             wxALIGN_RIGHT);
    selectionSizer->Add(m_fuelModel, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    selectionSizer->Add(m_use88, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* add = new wxButton(this, ID_ADD, "Add To Table");
    auto* remove = new wxButton(this, ID_REMOVE, "Remove Current");
    auto* clear = new wxButton(this, ID_CLEAR, "Clear Table");
    auto* close = new wxButton(this, wxID_OK, "Close");
    close->SetDefault();

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(selectionSizer, 1, wxEXPAND | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(add, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    buttons->Add(remove, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    buttons->Add(clear, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    buttons->Add(close, 0, wxALIGN_CENTER_VERTICAL);
    head->Add(buttons, 0, wxALIGN_BOTTOM | wxBOTTOM, 4);

    m_grid = new FMPViewCUG(this, ID_GRID);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(head, 0, wxEXPAND | wxALL, 7);
    top->Add(m_grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizer(top);
    Layout();
    m_grid->SizeColumns();

    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddToTable(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveCurrent(); });
    clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearTable(); });
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent& event)
         {
             if (event.CanVeto())
                 CloseAndSave();
             else
                 event.Skip();
         });

    if (m_settings)
    {
        const size_t rows = std::min(m_settings->tableModels.size(), m_settings->tableUse88.size());
        for (size_t i = 0; i < rows; ++i)
            AddModelRow(m_settings->tableModels[i], m_settings->tableUse88[i]);
    }
}

CFMParamsDlg::~CFMParamsDlg()
{
    // The rows always reach the settings record before the program writes its file.
    SaveTable();
}

void CFMParamsDlg::AddModelRow(char letter, int flag)
{
    m_grid->AppendModelRow(letter, flag != 0, FuelModelParameters(m_vornex, letter, flag != 0));
}

void CFMParamsDlg::OnAddToTable()
{
    const wxString entry = m_fuelModel->GetStringSelection();
    if (entry.empty())
    {
        platform::Get().Message("Error: No Fuel Model selected!", "Mireth", platform::Buttons::Ok,
                                platform::Icon::Error);
        return;
    }
    AddModelRow(static_cast<char>(entry[0].GetValue()), m_use88->GetValue() ? 1 : 0);
    m_grid->ForceRefresh();
}

void CFMParamsDlg::OnRemoveCurrent()
{
    const int row = m_grid->GetGridCursorRow();
    if (row >= 0 && row < m_grid->GetNumberRows())
        m_grid->DeleteRows(row, 1);
}

void CFMParamsDlg::OnClearTable()
{
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
}

void CFMParamsDlg::CloseAndSave()
{
    SaveTable();
    Hide();
}

void CFMParamsDlg::SaveTable()
{
    if (!m_settings || !m_grid)
        return;
    std::vector<char> models;
    std::vector<int> flags;
    for (int row = 0; row < m_grid->GetNumberRows(); ++row)
    {
        const wxString letter = m_grid->GetCellValue(row, 0);
        models.push_back(letter.empty() ? 0 : static_cast<char>(letter[0].GetValue()));
        // The cell shows the model's flag as the table wrote it, "1" or "0".
        flags.push_back(m_grid->GetCellValue(row, 1) == "1" ? 1 : 0);
    }
    m_settings->SetTable(std::move(models), std::move(flags));
}
