/*
 * Builds the three-page sheet that edits one row of LFI options and puts the edits back into that
 * row. The sheet opens the record set and hands each page a pointer to it; a page loads its
 * values, shows them and tracks which fields the user changed. An edit marks its page modified and
 * enables the sheet's Apply button. OK and Apply share one path that checks every shown page first
 * and then lets each store its changed columns. After loaded values are shown, the fields must be
 * marked as shown, since that baseline separates untouched fields from typed ones.
 */
#include "engine/ui/LFIPropertySheet.h"

#include "engine/StationOptions.h"
#include "gui/CNumSpinCtrl.h"
#include "platform/Platform.h"

#include <cmath>
#include <limits>
#include <optional>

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
// One labelled number box. The control is created with editId + 1, so the entry 1525 gives a
// control with id 1526.
struct SpinLayout
{
    int editId;
    const char* label;
    double lo, hi, step;
    int decimals;
};

// The order is that of m_spins[0] to m_spins[5] and of the numbers arrays in Values and
// ShowValues; moving an entry here alone would tie a box to another value.
const SpinLayout kRamps[6] = {
    {1525, "Temp Min Index Min (C):", -50, 200, 0.1, 1},
    {1527, "Temp Min Index Max (C):", -50, 200, 0.1, 1},
    {1529, "VPD Index Min:", 0, 10000, 10, 1},
    {1531, "VPD Index Max:", 0, 10000, 10, 1},
    {1533, "Day Length Index Min (sec):", 0, 86400, 10, 1},
    {1535, "Day Length Index Max (sec):", 0, 86400, 10, 1},
};

// Gives the box that lands in m_spins[6 + index]. The caller skips kind 0, so a kind other than 1
// means the woody labels here, and an index beyond 2 gives the minimum moisture.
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
    // Without an open set standing on a row the page keeps the defaults from the initializer list,
    // so m_values is filled either way.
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
        // Messages name the field by its label without the colon: "VPD Index Min:" is registered
        // as "VPD Index Min".
        std::string name = layout.label;
        if (!name.empty() && name.back() == ':')
            name.pop_back();
        m_fields.Add(spin, name, layout.lo, layout.hi, false);
        grid->Add(spin, 0);
        // A text control sends wxEVT_TEXT also when code sets its value, so ShowValues raises
        // m_showing to keep its own writes from counting as edits.
        spin->GetBuddy()->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { SetModified(); });
        return spin;
    };
    for (int i = 0; i < 6; ++i)
        m_spins[i] = addSpin(kRamps[i]);
    grid->Add(new wxStaticText(this, wxID_ANY, "LFI Running Average length (days):"), 0,
              wxALIGN_CENTER_VERTICAL);
    m_days = WholeSpin(this, 1, 90, 21, 1537);
    m_fields.Add(m_days, "LFI Running Average length (days)", 1, 90, true);
    m_days->GetBuddy()->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { SetModified(); });
    grid->Add(m_days, 0);
    // The general page leaves m_spins[6] to m_spins[9] null, which is why the loops over the ten
    // boxes test each pointer.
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

    // Needs every control of the page to exist, as it writes to the boxes, the day count and the
    // radio buttons.
    ShowValues(m_values);
    // What the fields show now is the stored row: left so, each keeps its stored value.
    m_fields.MarkShown();
    m_modified = false;
}

// A value of the page the way it is stored: the typed number of a field the user changed, else
// the value loaded; and which columns the user changed.
LFIPageValues CLFIPage::Values(LFIPageMask* changed) const
{
    // Starting from the loaded values lets a column that is unchanged, or has no box on this page,
    // pass through as it was.
    LFIPageValues v = m_values;
    // This array, kColumn and m_spins run in parallel: box 6 writes MaxGSI and sets mask column 8.
    // Columns 6 and 7 are left to the day count and the VPD usage below.
    double* numbers[10] = {&v.TMinMin,   &v.TMinMax, &v.VPDMin,  &v.VPDMax, &v.DaylenMin,
                           &v.DaylenMax, &v.MaxGSI,  &v.Greenup, &v.MaxFM,  &v.MinFM};
    static constexpr int kColumn[10] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11};
    LFIPageMask mask{};
    for (int i = 0; i < 10; ++i)
        if (m_spins[i] != nullptr)
        {
            std::optional<double> typed;
            // Leaving here keeps the fields already merged and does not write *changed; Apply
            // therefore passes a zeroed mask and calls ReadTyped first.
            if (!m_fields.Read(m_spins[i], typed))
                return v; // refused before (ReadAll)
            if (typed)
            {
                *numbers[i] = *typed;
                mask[kColumn[i]] = true;
            }
        }
    std::optional<double> days;
    if (m_fields.Read(m_days, days) && days)
    {
        v.DaysAvg = static_cast<int>(*days);
        mask[6] = true;
    }
    // The usage counts as changed when it differs from the loaded one, or when a Load button set
    // it: with average loaded and average again in the defaults, column 7 is still marked.
    if (m_vpdChosen || m_vpdAvg->GetValue() != m_values.UseVPDAvg)
    {
        v.UseVPDAvg = m_vpdAvg->GetValue();
        mask[7] = true;
    }
    if (changed)
        *changed = mask;
    return v;
}

// Fills the controls without marking the page modified; the Load buttons, whose values are an
// edit, call SetModified themselves afterwards.
void CLFIPage::ShowValues(const LFIPageValues& v)
{
    m_showing = true;
    const double numbers[10] = {v.TMinMin,   v.TMinMax, v.VPDMin,  v.VPDMax, v.DaylenMin,
                                v.DaylenMax, v.MaxGSI,  v.Greenup, v.MaxFM,  v.MinFM};
    for (int i = 0; i < 10; ++i)
        if (m_spins[i] != nullptr)
            ShowStoredValue(m_spins[i], numbers[i]);
    m_days->SetValue(v.DaysAvg);
    (v.UseVPDAvg ? m_vpdAvg : m_vpdMax)->SetValue(true);
    m_showing = false;
}

LFIPageValues CLFIPage::ControlValues() const
{
    return Values(nullptr);
}

bool CLFIPage::ReadTyped() const
{
    return m_fields.ReadAll();
}

void CLFIPage::SetModified()
{
    if (m_showing)
        return;
    m_modified = true;
    // In a top-level window of another type the cast gives null, and only the page's own flag is
    // set.
    if (auto* sheet = dynamic_cast<CLFIPropertySheet*>(wxGetTopLevelParent(this)))
        sheet->UpdateApply();
}

void CLFIPage::OnLoadStandard(wxCommandEvent&)
{
    ShowValues(LFIPageDefaults(m_kind));
    // Makes Apply store the loaded numbers as if typed. Otherwise a field whose text happens to
    // match the one shown before would keep its old stored value, including decimals the box does
    // not show.
    m_fields.MarkAllChanged();
    m_vpdChosen = true;
    SetModified();
}

void CLFIPage::OnLoadSaved(wxCommandEvent&)
{
    // The page's current entries are already in v when LoadLFISavedDefaults receives it, so
    // ShowValues gets a complete set of values.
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
    m_fields.MarkAllChanged();
    m_vpdChosen = true;
    SetModified();
}

void CLFIPage::OnSaveDefaults(wxCommandEvent&)
{
    if (m_pSet == nullptr || !ReadTyped())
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
    // The sheet's own row has not been written at this point, so the page is marked modified and
    // Apply becomes available to store the same entries there.
    SetModified();
}

// Can be called on its own, so it repeats the checks that ApplyAll has made. The row, the baseline
// and the flags are touched only once both checks have passed.
bool CLFIPage::Apply()
{
    if (!ReadTyped())
        return false;
    LFIPageMask changed{};
    const LFIPageValues v = Values(&changed);
    const std::string message = ValidateLFIPage(m_kind, v);
    if (!message.empty())
    {
        platform::Get().Message(message, "LFI Options");
        return false;
    }
    // Only the columns the user changed are written: the others stay as stored, also one with
    // more decimals than its box shows, a window beyond the arrows or none at all.
    if (m_pSet != nullptr && !m_pSet->IsEOF())
        ApplyLFIPage(*m_pSet, m_kind, v, changed);
    // The accepted values become the new baseline, so a second Apply without further edits passes
    // a mask with no column set.
    m_values = v;
    m_fields.MarkShown();
    m_vpdChosen = false;
    m_modified = false;
    return true;
}

// ---- sheet ----

CLFIPropertySheet::CLFIPropertySheet(const wxString& caption, wxWindow* parent,
                                     CDatabase* pDatabase, const std::string& key)
    : m_pSet(std::make_unique<CLFISet>(pDatabase))
{
    // Comes before the pages are created, because their constructors read the current row.
    OpenLFISheetRow(*m_pSet, key);
    Create(parent, wxID_ANY, caption);
    CreateButtons(wxOK | wxCANCEL | wxAPPLY);
    for (int kind = 0; kind < 3; ++kind)
    {
        // The book control is the parent and destroys the pages; m_pages only refers to them.
        m_pages[kind] = new CLFIPage(GetBookCtrl(), m_pSet.get(), kind);
        GetBookCtrl()->AddPage(m_pages[kind], PageTitle(kind), kind == 0);
    }
    // The page-change handler is bound after the pages are added, so it misses the selection of
    // the first page. Unmarked, that page would be passed over by ApplyAll.
    m_pages[0]->MarkShown();
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED,
                        [this](wxBookCtrlEvent& event)
                        {
                            const int page = event.GetSelection();
                            // The selection can be wxNOT_FOUND, which is -1, so it is tested
                            // before it indexes m_pages.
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

// The pages are destroyed later, by the base class, when m_pSet has already been freed; a page
// must not use its set pointer while being destroyed.
CLFIPropertySheet::~CLFIPropertySheet()
{
    if (m_pSet && m_pSet->IsOpen())
        m_pSet->Close();
}

void CLFIPropertySheet::UpdateApply()
{
    bool modified = false;
    // An entry is null until the constructor has created its page. One modified page is enough to
    // enable the button.
    for (CLFIPage* page : m_pages)
        modified = modified || (page != nullptr && page->IsModified());
    if (wxWindow* apply = FindWindow(wxID_APPLY))
        apply->Enable(modified);
}

// Pages the user never opened are skipped in both loops, so their columns are neither checked nor
// written.
bool CLFIPropertySheet::ApplyAll()
{
    // Every shown page is checked before any is stored, so that a refused value stores nothing.
    for (CLFIPage* page : m_pages)
        if (page->WasShown())
        {
            if (!page->ReadTyped())
            {
                // Kind serves as the page index because the constructor adds the pages in the
                // order of their kinds.
                GetBookCtrl()->SetSelection(page->Kind());
                return false;
            }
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

// A refused value or a database error leaves the sheet open with the entries still in place.
void CLFIPropertySheet::OnOK(wxCommandEvent&)
{
    if (ApplyAll())
        EndModal(wxID_OK);
}

void CLFIPropertySheet::OnApply(wxCommandEvent&)
{
    ApplyAll();
}
