#include "engine/ui/CustomInitsDialog.h"

#include "db/ValueRules.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/DateBox.h"
#include "gui/MonthDayCellEditor.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <tuple>

namespace
{
int CurrentYear()
{
    const std::time_t now = platform::Get().Now();
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

wxDateTime ToWx(const COleDateTime& d)
{
    if (!d.IsValid())
        return wxDateTime();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d.GetDay()),
                      static_cast<wxDateTime::Month>(d.GetMonth() - 1), d.GetYear());
}

COleDateTime FromWx(const wxDateTime& d)
{
    if (!d.IsValid())
        return COleDateTime::Null();
    return COleDateTime(d.GetYear(), d.GetMonth() + 1, d.GetDay(), 0, 0, 0);
}

void ShowDbError(const CDBException& e)
{
    platform::ShowWarning(e.GetErrorMessage());
}
} // namespace

// ---- data source ----

CCustomInitsDataSource::CCustomInitsDataSource(CCustomInitSet* pSet) : m_pSet(pSet)
{
    m_count = Count();
}

long CCustomInitsDataSource::Count()
{
    m_current = -1;
    if (m_pSet == nullptr || !m_pSet->IsOpen() || (m_pSet->IsBOF() && m_pSet->IsEOF()))
        return 0;
    long n = 0;
    m_pSet->MoveFirst();
    while (!m_pSet->IsEOF())
    {
        ++n;
        m_pSet->MoveNext();
    }
    m_pSet->MoveFirst();
    m_current = 0;
    return n;
}

void CCustomInitsDataSource::Rebind()
{
    const long before = m_count;
    m_count = Count();
    if (GetView() == nullptr)
        return;
    if (m_count < before)
    {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(m_count),
                                   static_cast<int>(before - m_count));
        GetView()->ProcessTableMessage(message);
    }
    else if (m_count > before)
    {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED,
                                   static_cast<int>(m_count - before));
        GetView()->ProcessTableMessage(message);
    }
    GetView()->ForceRefresh();
}

bool CCustomInitsDataSource::MoveTo(int row)
{
    if (row < 0 || row >= m_count || m_pSet == nullptr || !m_pSet->IsOpen())
        return false;
    if (row != m_current)
    {
        if (row == 0)
            m_pSet->MoveFirst();
        else if (row == m_count - 1)
            m_pSet->MoveLast();
        else if (m_current >= 0)
            m_pSet->Move(row - m_current);
        else
            m_pSet->SetAbsolutePosition(row + 1);
        m_current = row;
    }
    return !m_pSet->IsEOF() && !m_pSet->IsBOF();
}

wxString CCustomInitsDataSource::GetValue(int row, int col)
{
    if (col == kInitColSeparator || !MoveTo(row))
        return wxString();
    return wxString::FromUTF8(CustomInitCellText(*m_pSet, col));
}

void CCustomInitsDataSource::SetValue(int row, int col, const wxString& value)
{
    if (col == kInitColSeparator || !MoveTo(row))
        return;
    try
    {
        WriteCustomInitCell(*m_pSet, col, value.utf8_string());
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
    }
}

wxString CCustomInitsDataSource::GetColLabelValue(int col)
{
    return CustomInitColumnInfoOf(col).heading;
}

// ---- grid ----

CustomInitsCUG::CustomInitsCUG(wxWindow* parent, wxWindowID id)
    : wxGrid(parent, id, wxDefaultPosition, wxSize(640, 220))
{
    SetDefaultCellBackgroundColour(*wxWHITE);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_GRID_TABBING, &CustomInitsCUG::OnTabbing, this);
    Bind(wxEVT_GRID_CELL_CHANGING, &CustomInitsCUG::OnChanging, this);
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             SizeColumns();
             event.Skip();
         });
}

void CustomInitsCUG::Attach(CCustomInitsDataSource* source)
{
    SetTable(source, true);
    HideRowLabels();
    SetColMinimalAcceptableWidth(2);
    SetSelectionMode(wxGridSelectCells);
    for (int col = 0; col < kInitColumns; ++col)
    {
        const CustomInitColumnInfo& info = CustomInitColumnInfoOf(col);
        auto* attr = new wxGridCellAttr;
        if (col == kInitColYear)
            attr->SetReadOnly(true);
        else if (col == kInitColSeparator)
        {
            attr->SetReadOnly(true);
            attr->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        }
        else if (info.date)
            // A day typed as month/day or picked in a calendar of the row's year; the text
            // reaches the check below as it is. (The toolkit's date editor closed as soon as its
            // own text box took the focus, and the day picked in it was never stored.)
            attr->SetEditor(new CMonthDayCellEditor(
                fieldtext::MonthDay,
                [](const wxGrid& grid, int row)
                {
                    long year = 0;
                    return grid.GetCellValue(row, kInitColYear).ToLong(&year)
                               ? static_cast<int>(std::clamp(year, 0L, 9999L))
                               : 0;
                }));
        else if (info.numeric)
            // The text as typed reaches the check (a float editor drops a text that is no
            // number unseen, and rewrites a stored value of more decimals than it shows; a
            // length limit would blank a longer stored value).
            attr->SetEditor(new wxGridCellTextEditor);
        SetColAttr(col, attr);
    }
    SizeColumns();
}

void CustomInitsCUG::SizeColumns()
{
    if (GetTable() == nullptr)
        return;
    const int width = GetClientSize().GetWidth() - 4;
    const int tenth = std::max(20, width / 10);
    for (int col = 0; col < kInitColumns; ++col)
    {
        const int tenths = CustomInitColumnInfoOf(col).widthTenths;
        SetColSize(col, tenths == 0 ? 2 : tenths * tenth);
    }
}

void CustomInitsCUG::OnTabbing(wxGridEvent& event)
{
    const GridCellPos from{GetGridCursorRow(), GetGridCursorCol()};
    const GridCellPos to = event.ShiftDown() ? PreviousCustomInitCell(from, GetNumberRows())
                                             : NextCustomInitCell(from, GetNumberRows());
    SetGridCursor(static_cast<int>(to.row), to.column);
    MakeCellVisible(static_cast<int>(to.row), to.column);
}

void CustomInitsCUG::OnChanging(wxGridEvent& event)
{
    const int row = event.GetRow();
    const int col = event.GetCol();
    std::string reset;
    const std::string message = CheckCustomInitCell(col, event.GetString().utf8_string(), reset);
    if (message.empty())
    {
        event.Skip();
        return;
    }
    // The refused value is not stored, and neither is a default in its place: the cell keeps
    // the stored value.
    event.Veto();
    (void)row, (void)col;
    platform::Get().Message(message, "Custom Yearly Station Inits");
}

// ---- list dialog ----

CCustomInitsDialog::CCustomInitsDialog(wxWindow* parent, const std::string& key,
                                       CCustomInitSet* pSet)
    : CBaseDialog(parent, wxID_ANY, "Custom Yearly Station Inits", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_key(key), m_pSet(pSet)
{
    m_pSet->m_strFilter = CustomInitStationFilter(m_key);
    if (m_pSet->IsOpen())
        m_pSet->Requery();
    else
        m_pSet->Open();
    const bool firstEnabled = !m_pSet->IsEOF() && m_pSet->m_Enabled;

    auto* top = new wxBoxSizer(wxVERTICAL);
    m_enabled = new wxCheckBox(
        this, 1505,
        "Enable the custom yearly inits listed below (if this box is not checked, climate "
        "analysis will run using the normal defaults for this station)");
    m_enabled->SetValue(firstEnabled);
    m_enabled->Bind(wxEVT_CHECKBOX, &CCustomInitsDialog::OnSwitch, this);
    top->Add(m_enabled, 0, wxALL, 8);
    top->Add(new wxStaticText(
                 this, 1506,
                 wxString::Format("Custom Inits for Station: %s", wxString::FromUTF8(m_key))),
             0, wxLEFT | wxRIGHT, 8);
    m_grid = new CustomInitsCUG(this, 1039);
    m_source = new CCustomInitsDataSource(m_pSet);
    m_grid->Attach(m_source);
    top->Add(m_grid, 1, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto addButton =
        [&](int id, const char* label, void (CCustomInitsDialog::*handler)(wxCommandEvent&))
    {
        auto* button = new wxButton(this, id, label);
        button->Bind(wxEVT_BUTTON, handler, this);
        buttons->Add(button, 0, wxRIGHT, 8);
    };
    addButton(1501, "Create New", &CCustomInitsDialog::OnCreate);
    addButton(1502, "Edit / View", &CCustomInitsDialog::OnEdit);
    addButton(1503, "Delete", &CCustomInitsDialog::OnDelete);
    buttons->AddStretchSpacer();
    addButton(wxID_OK, "Close", &CCustomInitsDialog::OnClose);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    m_grid->SizeColumns();
    CentreOnParent();
}

void CCustomInitsDialog::Refresh()
{
    m_pSet->m_strFilter = CustomInitStationFilter(m_key);
    m_pSet->m_strSort = "[Year]";
    m_pSet->Requery();
    m_source->Rebind();
}

long CCustomInitsDialog::SelectedYear() const
{
    const int row = m_grid->GetGridCursorRow();
    if (m_grid->GetNumberRows() == 0 || row < 0 || row >= m_grid->GetNumberRows())
        return -1;
    long year = -1;
    if (!m_grid->GetCellValue(row, kInitColYear).ToLong(&year))
        return -1;
    return year;
}

void CCustomInitsDialog::OnCreate(wxCommandEvent&)
{
    try
    {
        CCustomInitCreateDialog create(this, m_pSet->m_pDatabase, m_key, m_enabled->GetValue());
        if (create.ShowModal() == wxID_OK)
            Refresh();
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
    }
}

void CCustomInitsDialog::OnEdit(wxCommandEvent&)
{
    const long year = SelectedYear();
    if (year < 0)
    {
        platform::Get().Message("Please select a Custom Init to edit.");
        return;
    }
    try
    {
        CCustomInitSet row(m_pSet->m_pDatabase);
        row.m_strFilter = CustomInitYearFilter(m_key, year);
        row.m_strSort = "[Year]";
        row.Open();
        if (row.IsEOF())
        {
            platform::Get().Message("Please select a CustomInit to edit or view.");
            return;
        }
        CCustomInitEditDialog edit(this, m_key, &row);
        if (edit.ShowModal() == wxID_OK)
            Refresh();
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
    }
}

void CCustomInitsDialog::OnDelete(wxCommandEvent&)
{
    const long year = SelectedYear();
    if (year < 0)
    {
        platform::Get().Message("Please select a Custom Init to delete.");
        return;
    }
    try
    {
        CCustomInitSet row(m_pSet->m_pDatabase);
        row.m_strFilter = "(" + CustomInitYearFilter(m_key, year) + ")";
        row.Open();
        if (row.IsEOF())
        {
            platform::Get().Message("Please select a Custom Init to delete.");
            return;
        }
        CCustomInitDeleteConfirmDialog confirm(this, m_key, year, &row);
        if (confirm.ShowModal() == wxID_OK)
            Refresh();
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
    }
}

void CCustomInitsDialog::OnSwitch(wxCommandEvent&)
{
    try
    {
        SetCustomInitsEnabled(*m_pSet, m_key, m_enabled->GetValue());
        m_source->Rebind();
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
    }
}

void CCustomInitsDialog::OnClose(wxCommandEvent&)
{
    if (m_grid->IsCellEditControlEnabled())
        m_grid->SaveEditControlValue();
    try
    {
        SetCustomInitsEnabled(*m_pSet, m_key, m_enabled->GetValue());
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
    }
    EndModal(wxID_OK);
}

// ---- create and edit ----

CCustomInitFormDialog::CCustomInitFormDialog(wxWindow* parent, const wxString& title,
                                             const wxString& okLabel, int minYear, int maxYear,
                                             int year, bool yearRange)
    : CBaseDialog(parent, wxID_ANY, title)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 10);
    auto label = [&](const char* text)
    { grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };
    auto amount = [&](const char* text, double lo, double hi) -> CNumSpinCtrl*
    {
        label(text);
        auto* spin = new CNumSpinCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(110, -1));
        spin->SetDecimals(2);
        spin->SetTrimTrailingZeros(false);
        spin->SetLimits(lo, hi, 1.0);
        grid->Add(spin, 0);
        return spin;
    };
    label("From year:");
    m_fromYear = WholeSpin(this, minYear, maxYear, year, IDC_FROM_YEAR);
    grid->Add(m_fromYear, 0);
    if (yearRange)
    {
        label("to year:");
        m_toYear = WholeSpin(this, minYear, maxYear, year, IDC_TO_YEAR);
        grid->Add(m_toYear, 0);
    }
    label("Green Up Date:");
    m_green = new CDateBox(this, 1147, "Green Up Date");
    grid->Add(m_green, 0);
    m_kbdi = amount("Start KBDI:", 0, 800);
    m_kbdi->SetDecimals(0);
    m_fm1000 = amount("Start FM 1000:", 0, 100);
    label("Start Up Day (Can):");
    m_startUp = new CDateBox(this, 1148, "Start Up Day (Can)");
    grid->Add(m_startUp, 0);
    m_ffmc = amount("FFMC (Can.):", 0, 101);
    m_dmc = amount("DMC (Can.):", 0, 2000);
    m_dc = amount("DC (Can.):", 0, 2000);
    m_fields.Add(m_kbdi, "Start KBDI", 0, 800, true);
    m_fields.Add(m_fm1000, "Start FM 1000", 0, 100, false);
    m_fields.Add(m_ffmc, "FFMC", 0, 101, false);
    m_fields.Add(m_dmc, "DMC", 0, 2000, false);
    m_fields.Add(m_dc, "DC", 0, 2000, false);
    top->Add(grid, 0, wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, okLabel);
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    ok->SetDefault();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();
}

void CCustomInitFormDialog::ShowValues(const CustomInitValues& v)
{
    m_green->SetDate(ToWx(v.greenUp));
    m_startUp->SetDate(ToWx(v.startUpDay));
    m_shownGreen = m_green->Text()->GetValue();
    m_shownStartUp = m_startUp->Text()->GetValue();
    m_kbdi->SetValue(static_cast<double>(v.startKBDI));
    m_fm1000->SetValue(v.start1000);
    m_ffmc->SetValue(v.ffmc);
    m_dmc->SetValue(v.dmc);
    m_dc->SetValue(v.dc);
    m_shownValues = v;
    m_fields.MarkShown();
}

bool CCustomInitFormDialog::ReadValues(CustomInitValues& v, bool keepShown) const
{
    v = m_shownValues;
    // A date left as it was shown keeps the stored date (its year and time too).
    // A date typed is read by the rule of every typed date: text that is no date is refused with
    // a message naming the field.
    for (const auto& [box, shown, value] :
         {std::tuple{m_green, &m_shownGreen, &v.greenUp},
          std::tuple{m_startUp, &m_shownStartUp, &v.startUpDay}})
    {
        if (keepShown && box->Text()->GetValue() == *shown)
            continue;
        wxDateTime date;
        if (!box->Read(date))
            return false;
        if (!keepShown || !value->IsValid() || !date.IsSameDate(ToWx(*value)))
            *value = FromWx(date);
    }
    // The numbers as typed: a text that is not wholly a number within its field's bounds is
    // refused with a message naming the field, never read from its leading digits.
    if (!m_fields.ReadAll())
        return false;
    std::optional<double> typed;
    for (const auto& [spin, value] : {std::pair{m_fm1000, &v.start1000}, std::pair{m_ffmc, &v.ffmc},
                                      std::pair{m_dmc, &v.dmc}, std::pair{m_dc, &v.dc}})
        if (m_fields.Read(spin, typed) && typed)
            *value = *typed;
    if (m_fields.Read(m_kbdi, typed) && typed)
        v.startKBDI = static_cast<long>(*typed);
    return true;
}

bool CCustomInitFormDialog::ReadYear(const CNumSpinCtrl* spin, const char* label, int& year) const
{
    // Text that is no whole number is named here; a whole number outside the years is left to
    // the year checks of the create, which name the years a custom init may have.
    const std::string text = spin->GetBuddy()->GetValue().utf8_string();
    double value = 0;
    if (rules::ReadNumber(text, value) != rules::Typed::Number || !std::isfinite(value) ||
        value != std::trunc(value))
    {
        double unused = 0;
        platform::Get().Message(
            rules::ReadTypedField(label, kFirstCustomInitYear, CurrentYear(), true, text, unused),
            "Create custom yearly init...");
        spin->GetBuddy()->SetFocus();
        spin->GetBuddy()->SelectAll();
        return false;
    }
    year = static_cast<int>(std::clamp(value, -1e6, 1e6));
    return true;
}

CCustomInitCreateDialog::CCustomInitCreateDialog(wxWindow* parent, CDatabase* pDatabase,
                                                 const std::string& key, bool enabled)
    : CCustomInitFormDialog(parent, "Create custom yearly init...", "Create custom init",
                            kFirstCustomInitYear, CurrentYear(),
                            DefaultCustomInitYear(*pDatabase, CurrentYear()), true),
      m_pDatabase(pDatabase), m_key(key), m_bEnabled(enabled)
{
    CustomInitValues v = CustomInitDefaults(*pDatabase, key, COleDateTime(platform::Get().Now()));
    ShowValues(v);
    Bind(wxEVT_BUTTON, &CCustomInitCreateDialog::OnOK, this, wxID_OK);
}

void CCustomInitCreateDialog::OnOK(wxCommandEvent&)
{
    CustomInitValues values;
    if (!ReadValues(values, false))
        return;
    int from = 0, to = 0;
    if (!ReadYear(m_fromYear, "From year", from) || !ReadYear(m_toYear, "to year", to))
        return;
    try
    {
        const std::string message =
            CreateCustomInits(*m_pDatabase, m_key, from, to, CurrentYear(), values, m_bEnabled);
        if (!message.empty())
        {
            platform::Get().Message(message, "Create custom yearly init...");
            return;
        }
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
        return;
    }
    EndModal(wxID_OK);
}

CCustomInitEditDialog::CCustomInitEditDialog(wxWindow* parent, const std::string& key,
                                             CCustomInitSet* pSet)
    : CCustomInitFormDialog(parent, "Edit custom yearly init...", "Save changes",
                            static_cast<int>(pSet->IsEOF() ? kFirstCustomInitYear : pSet->m_Year),
                            static_cast<int>(pSet->IsEOF() ? kFirstCustomInitYear : pSet->m_Year),
                            static_cast<int>(pSet->IsEOF() ? kFirstCustomInitYear : pSet->m_Year),
                            false),
      m_key(key), m_pSet(pSet)
{
    if (!pSet->IsEOF() && !pSet->IsBOF())
        ShowValues(ReadCustomInit(*pSet));
    m_fromYear->Enable(false);
    Bind(wxEVT_BUTTON, &CCustomInitEditDialog::OnOK, this, wxID_OK);
}

int CCustomInitEditDialog::ShowModal()
{
    if (m_pSet->IsEOF() || m_pSet->IsBOF())
    {
        platform::Get().Message("Error: No record(s) to edit.");
        return wxID_CANCEL;
    }
    return CCustomInitFormDialog::ShowModal();
}

void CCustomInitEditDialog::OnOK(wxCommandEvent&)
{
    CustomInitValues values;
    if (!ReadValues(values, true))
        return;
    try
    {
        SaveCustomInit(*m_pSet, m_key, values);
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
        return;
    }
    EndModal(wxID_OK);
}

// ---- delete ----

CCustomInitDeleteConfirmDialog::CCustomInitDeleteConfirmDialog(wxWindow* parent,
                                                               const std::string& key, long year,
                                                               CCustomInitSet* pSet)
    : CBaseDialog(parent, wxID_ANY, "Delete custom yearly init?"), m_key(key), m_year(year),
      m_pSet(pSet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Delete the custom init for year?:"), 0, wxALL, 10);
    top->Add(new wxStaticText(this, 1504, wxString::Format("%ld", year)), 0,
             wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* remove = new wxButton(this, wxID_OK, "Delete");
    buttons->Add(remove, 0, wxRIGHT, 8);
    // Enter keeps the row: the button that deletes is pressed only on purpose.
    auto* keep = new wxButton(this, wxID_CANCEL, "Exit without deleting");
    buttons->Add(keep, 0);
    keep->SetDefault();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    remove->Bind(wxEVT_BUTTON, &CCustomInitDeleteConfirmDialog::OnDelete, this);
    SetSizerAndFit(top);
    CentreOnParent();
    keep->SetFocus();
}

void CCustomInitDeleteConfirmDialog::OnDelete(wxCommandEvent&)
{
    try
    {
        if (!DeleteCustomInit(*m_pSet, m_key, m_year))
        {
            platform::Get().Message("ERROR: Custom Init Year not found.");
            return;
        }
    }
    catch (const CDBException& e)
    {
        ShowDbError(e);
        return;
    }
    platform::Get().Message("Custom Init deleted.");
    EndModal(wxID_OK);
}
