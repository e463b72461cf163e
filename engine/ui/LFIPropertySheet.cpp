#include "engine/ui/LFIPropertySheet.h"

#include "engine/StationOptions.h"
#include "gui/CNumSpinCtrl.h"
#include "platform/Platform.h"

#include <cmath>
#include <limits>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
struct SpinLayout
{
    int editId;
    const char* label;
    double lo, hi, step;
    int decimals;
};

const SpinLayout kRamps[6] = {
    {1525, "Temp Min Index Min (C):", -50, 200, 0.1, 1},
    {1527, "Temp Min Index Max (C):", -50, 200, 0.1, 1},
    {1529, "VPD Index Min:", 0, 10000, 10, 1},
    {1531, "VPD Index Max:", 0, 10000, 10, 1},
    {1533, "Day Length Index Min (sec):", 0, 86400, 10, 1},
    {1535, "Day Length Index Max (sec):", 0, 86400, 10, 1},
};

SpinLayout MoistureLayout(int kind, int index)
{
    const bool herb = kind == 1;
    switch (index)
    {
    case 0:
        return {1543, "Max GSI (for scaling):", 0, 1, 0.01, 2};
    case 1:
        return {1545, "Greenup Threshold:", 0, 1, 0.01, 2};
    case 2:
        return {1547, herb ? "Max Herb FM:" : "Max Woody FM:", 0, 250, 1, 1};
    default:
        return {1549, herb ? "Min Herb FM:" : "Min Woody FM:", 0, 250, 1, 1};
    }
}

const char* PageTitle(int kind)
{
    return kind == 1 ? "LFI Herb FM Options" : kind == 2 ? "LFI Woody FM Options" : "LFI Options";
}
} // namespace

// ---- page ----

CLFIPage::CLFIPage(wxWindow* parent, CLFISet* pSet, int kind)
    : wxPanel(parent, wxID_ANY), m_pSet(pSet), m_kind(kind), m_values(LFIPageDefaults(kind))
{
    if (m_pSet != nullptr && m_pSet->IsOpen() && !m_pSet->IsEOF())
        m_values = ReadLFIPage(*m_pSet, kind);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    auto addSpin = [&](const SpinLayout& layout) -> CNumSpinCtrl*
    {
        grid->Add(new wxStaticText(this, wxID_ANY, layout.label), 0, wxALIGN_CENTER_VERTICAL);
        auto* spin = new CNumSpinCtrl(this, layout.editId + 1, wxDefaultPosition, wxSize(110, -1));
        spin->SetDecimals(layout.decimals);
        spin->SetTrimTrailingZeros(false);
        spin->SetLimits(layout.lo, layout.hi, layout.step);
        grid->Add(spin, 0);
        spin->GetBuddy()->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { SetModified(); });
        return spin;
    };
    for (int i = 0; i < 6; ++i)
        m_spins[i] = addSpin(kRamps[i]);
    grid->Add(new wxStaticText(this, wxID_ANY, "LFI Running Average length (days):"), 0,
              wxALIGN_CENTER_VERTICAL);
    m_days = new wxSpinCtrl(this, 1537, wxEmptyString, wxDefaultPosition, wxSize(150, -1),
                            wxSP_ARROW_KEYS, 1, 90, 21);
    m_days->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { SetModified(); });
    m_days->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { SetModified(); });
    grid->Add(m_days, 0);
    if (kind != 0)
        for (int i = 0; i < 4; ++i)
            m_spins[6 + i] = addSpin(MoistureLayout(kind, i));
    top->Add(grid, 0, wxALL, 10);

    auto* side = new wxBoxSizer(wxVERTICAL);
    auto* usage = new wxStaticBoxSizer(wxVERTICAL, this, "VPD Usage");
    m_vpdMax = new wxRadioButton(usage->GetStaticBox(), 1522, "VPD Max", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
    m_vpdAvg = new wxRadioButton(usage->GetStaticBox(), 1523, "VPD Avg");
    usage->Add(m_vpdMax, 0, wxALL, 4);
    usage->Add(m_vpdAvg, 0, wxALL, 4);
    m_vpdMax->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetModified(); });
    m_vpdAvg->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetModified(); });
    side->Add(usage, 0, wxEXPAND | wxBOTTOM, 10);
    auto addButton = [&](int id, const char* label, void (CLFIPage::*handler)(wxCommandEvent&))
    {
        auto* button = new wxButton(this, id, label);
        button->Bind(wxEVT_BUTTON, handler, this);
        side->Add(button, 0, wxEXPAND | wxBOTTOM, 6);
    };
    addButton(1521, "Load\nStandard Defaults", &CLFIPage::OnLoadStandard);
    addButton(1524, "Load\nSaved Defaults", &CLFIPage::OnLoadSaved);
    addButton(1539, "Save\nAs Defaults", &CLFIPage::OnSaveDefaults);
    top->Add(side, 0, wxALL, 10);
    SetSizerAndFit(top);

    ShowValues(m_values);
    m_modified = false;
}

void CLFIPage::ShowValues(const LFIPageValues& v)
{
    m_showing = true;
    const double numbers[10] = {v.TMinMin,   v.TMinMax, v.VPDMin,  v.VPDMax, v.DaylenMin,
                                v.DaylenMax, v.MaxGSI,  v.Greenup, v.MaxFM,  v.MinFM};
    for (int i = 0; i < 10; ++i)
        if (m_spins[i] != nullptr)
            m_spins[i]->SetValue(numbers[i]);
    m_days->SetValue(v.DaysAvg);
    (v.UseVPDAvg ? m_vpdAvg : m_vpdMax)->SetValue(true);
    m_showing = false;
}

LFIPageValues CLFIPage::ControlValues() const
{
    LFIPageValues v = LFIPageDefaults(m_kind);
    double* numbers[10] = {&v.TMinMin,   &v.TMinMax, &v.VPDMin,  &v.VPDMax, &v.DaylenMin,
                           &v.DaylenMax, &v.MaxGSI,  &v.Greenup, &v.MaxFM,  &v.MinFM};
    for (int i = 0; i < 10; ++i)
        if (m_spins[i] != nullptr)
        {
            // The edit's text as a whole; anything but a number is not a number, which the
            // page's check refuses with the field's name, instead of reading as 0.
            const wxString text = m_spins[i]->GetBuddy()->GetValue().Strip(wxString::both);
            double value = 0;
            *numbers[i] = text.ToCDouble(&value) && std::isfinite(value)
                              ? value
                              : std::numeric_limits<double>::quiet_NaN();
        }
    v.DaysAvg = m_days->GetValue();
    v.UseVPDAvg = m_vpdAvg->GetValue();
    return v;
}

void CLFIPage::SetModified()
{
    if (m_showing)
        return;
    m_modified = true;
    if (auto* sheet = dynamic_cast<CLFIPropertySheet*>(wxGetTopLevelParent(this)))
        sheet->UpdateApply();
}

void CLFIPage::OnLoadStandard(wxCommandEvent&)
{
    ShowValues(LFIPageDefaults(m_kind));
    SetModified();
}

void CLFIPage::OnLoadSaved(wxCommandEvent&)
{
    LFIPageValues v = ControlValues();
    try
    {
        if (m_pSet != nullptr)
            LoadLFISavedDefaults(*m_pSet->m_pDatabase, m_kind, v);
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
    }
    ShowValues(v);
    SetModified();
}

void CLFIPage::OnSaveDefaults(wxCommandEvent&)
{
    if (m_pSet == nullptr)
        return;
    try
    {
        const std::string message =
            SaveLFIPageAsDefaults(*m_pSet->m_pDatabase, m_kind, ControlValues());
        if (!message.empty())
        {
            platform::Get().Message(message, "LFI Options");
            return;
        }
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
        return;
    }
    SetModified();
}

bool CLFIPage::Apply()
{
    const LFIPageValues v = ControlValues();
    const std::string message = ValidateLFIPage(m_kind, v);
    if (!message.empty())
    {
        platform::Get().Message(message, "LFI Options");
        return false;
    }
    if (m_pSet != nullptr && !m_pSet->IsEOF())
        ApplyLFIPage(*m_pSet, m_kind, v);
    m_modified = false;
    return true;
}

// ---- sheet ----

CLFIPropertySheet::CLFIPropertySheet(const wxString& caption, wxWindow* parent,
                                     CDatabase* pDatabase, const std::string& key)
    : m_pSet(std::make_unique<CLFISet>(pDatabase))
{
    OpenLFISheetRow(*m_pSet, key);
    Create(parent, wxID_ANY, caption);
    CreateButtons(wxOK | wxCANCEL | wxAPPLY);
    for (int kind = 0; kind < 3; ++kind)
    {
        m_pages[kind] = new CLFIPage(GetBookCtrl(), m_pSet.get(), kind);
        GetBookCtrl()->AddPage(m_pages[kind], PageTitle(kind), kind == 0);
    }
    m_pages[0]->MarkShown();
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED,
                        [this](wxBookCtrlEvent& event)
                        {
                            const int page = event.GetSelection();
                            if (page >= 0 && page < 3)
                                m_pages[page]->MarkShown();
                            event.Skip();
                        });
    Bind(wxEVT_BUTTON, &CLFIPropertySheet::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CLFIPropertySheet::OnApply, this, wxID_APPLY);
    LayoutDialog();
    UpdateApply();
    CentreOnParent();
}

CLFIPropertySheet::~CLFIPropertySheet()
{
    if (m_pSet && m_pSet->IsOpen())
        m_pSet->Close();
}

void CLFIPropertySheet::UpdateApply()
{
    bool modified = false;
    for (CLFIPage* page : m_pages)
        modified = modified || (page != nullptr && page->IsModified());
    if (wxWindow* apply = FindWindow(wxID_APPLY))
        apply->Enable(modified);
}

bool CLFIPropertySheet::ApplyAll()
{
    // Every shown page is checked before any is stored, so that a refused value stores nothing.
    for (CLFIPage* page : m_pages)
        if (page->WasShown())
        {
            const std::string message = ValidateLFIPage(page->Kind(), page->ControlValues());
            if (!message.empty())
            {
                GetBookCtrl()->SetSelection(page->Kind());
                platform::Get().Message(message, "LFI Options");
                return false;
            }
        }
    try
    {
        for (CLFIPage* page : m_pages)
            if (page->WasShown() && !page->Apply())
                return false;
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
        return false;
    }
    UpdateApply();
    return true;
}

void CLFIPropertySheet::OnOK(wxCommandEvent&)
{
    if (ApplyAll())
        EndModal(wxID_OK);
}

void CLFIPropertySheet::OnApply(wxCommandEvent&)
{
    ApplyAll();
}
