#include "fires/ui/CauseCodeDialogs.h"

#include "db/RefSets.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace
{

class CauseGridTable : public wxGridTableBase
{
public:
    explicit CauseGridTable(fires::CauseCodeTable& table) : m_table(table) {}
    int GetNumberRows() override { return m_table.Rows(); }
    int GetNumberCols() override { return m_table.Columns(); }
    wxString GetValue(int row, int col) override
    {
        return wxString::FromUTF8(m_table.GetCell(row, col));
    }
    void SetValue(int row, int col, const wxString& value) override
    {
        try
        {
            m_table.SetCell(row, col, value.utf8_string());
        }
        catch (const std::exception& e)
        {
            platform::ShowError(e.what());
        }
    }
    wxString GetColLabelValue(int col) override
    {
        return fires::CauseCodeTable::Heading(m_table.GetKind(), col);
    }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override
    {
        wxGridCellAttr* attr = wxGridTableBase::GetAttr(row, col, kind);
        if (col == 0 || !m_table.IsUserRow(row))
        {
            if (!attr)
                attr = new wxGridCellAttr;
            else
                attr = attr->Clone();
            attr->SetReadOnly(true);
            attr->SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        }
        else if (const int limit = m_table.MaxLength(col); limit > 0)
        {
            attr = attr ? attr->Clone() : new wxGridCellAttr;
            attr->SetEditor(new wxGridCellTextEditor(static_cast<std::size_t>(limit)));
        }
        return attr;
    }

private:
    fires::CauseCodeTable& m_table;
};

} // namespace

CCauseCodeDialog::CCauseCodeDialog(wxWindow* parent, fires::CauseCodeTable::Kind kind,
                                   CRecordset* set)
    : CBaseDialog(parent, wxID_ANY,
                  kind == fires::CauseCodeTable::Kind::Orva ? "Statistical Cause Codes - ORVA"
                                                            : "Cause Codes - DOI",
                  wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_table(kind, set)
{
    wxBusyCursor busy;
    m_grid = new wxGrid(this, 1039, wxDefaultPosition, wxSize(560, 320));
    m_grid->SetDefaultCellBackgroundColour(*wxWHITE);
    m_grid->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_grid->HideRowLabels();
    m_grid->SetTable(new CauseGridTable(m_table), true);
    SizeColumns();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_NEW, "New"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, IDC_DELETE, "Delete"), 0, wxALL, 4);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALL, 4);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND);
    FinishLayout(sizer, nullptr, m_grid);
    SetEscapeId(wxID_CANCEL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); }, IDC_NEW);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IDC_DELETE);
}

CCauseCodeDialog::~CCauseCodeDialog() = default;

void CCauseCodeDialog::SizeColumns()
{
    const int tenth = m_grid->GetClientSize().x / 10;
    for (int c = 0; c < m_table.Columns(); ++c)
        m_grid->SetColSize(
            c, static_cast<int>(tenth * fires::CauseCodeTable::WidthFactor(m_table.GetKind(), c)));
}

void CCauseCodeDialog::Reload()
{
    m_grid->SetTable(new CauseGridTable(m_table), true);
    SizeColumns();
    m_grid->ForceRefresh();
}

void CCauseCodeDialog::OnNew()
{
    try
    {
        const int row = m_table.AddNew();
        Reload();
        if (row >= 0)
            m_grid->GoToCell(row, 0);
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
    }
}

void CCauseCodeDialog::OnDelete()
{
    const int row = m_grid->GetGridCursorRow();
    if (m_table.Rows() == 0 || !m_table.IsUserRow(row))
        return;
    if (!platform::AskYesNo(m_table.DeleteQuestion(row)))
        return;
    try
    {
        wxBusyCursor busy;
        m_table.DeleteRow(row);
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
    }
    Reload();
}

namespace firesui
{

void EditStatisticalCauses(wxWindow* parent, CDatabase& db)
{
    fires::CStatCauseSet set(&db);
    set.Open();
    {
        CStatCauseDialog dialog(parent, &set);
        dialog.ShowModal();
    }
    set.Close();
}

void EditDOICauses(wxWindow* parent, CDatabase& db)
{
    CDOICauseSet set(&db);
    set.m_strSort = "[GeneralCause],[SpecificCause]";
    set.Open();
    {
        CDOICauseDialog dialog(parent, &set);
        dialog.ShowModal();
    }
    set.Close();
}

} // namespace firesui
