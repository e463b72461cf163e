/*
 * Runs the calculator's main window: it builds the controls, fills them from the settings record,
 * reads them back as one day's inputs and shows the four indices computed from these. Calculate
 * and the close command both read the boxes through ReadControls, and the inputs last accepted are
 * kept so that closing can fall back on them. Alongside this, nine number boxes are checked on
 * each text change and when the focus leaves them. Those checks share m_failedBox, the box whose
 * complaint is still open, and m_closing, which silences them once the window is ending. Escape
 * ends the window by the same path as closing, but skips the store.
 */
#include "calculator/CMireth2Dlg.h"

#include "calculator/CFMParamsDlg.h"
#include "calculator/CKBDIDIalog.h"
#include "gui/CNumSpinCtrl.h"
#include "platform/Platform.h"

#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace calculator;

namespace
{

// Keeps the order of the span, so an entry's position there is also its position in the drop-down
// list. Select depends on this.
wxArrayString Entries(std::span<const char* const> entries)
{
    wxArrayString list;
    for (const char* entry : entries)
        list.Add(wxString::FromUTF8(entry));
    return list;
}

// The position found in the span is used directly as the list's selection, so the list must have
// been filled from the same span by Entries and must stay unsorted.
void Select(wxChoice* list, std::span<const char* const> entries, const std::string& prefix)
{
    list->SetSelection(FindEntryStartingWith(entries, prefix));
}

// The About box.
class CAboutDlg : public CBaseDialog
{
public:
    explicit CAboutDlg(wxWindow* parent) : CBaseDialog(parent, wxID_ANY, "About Mireth")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Mireth Version 2.1"), 0, wxALL, 15);
        sizer->Add(CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, 10);
        SetSizerAndFit(sizer);
    }
};

} // namespace

CMireth2Dlg::CMireth2Dlg(wxWindow* parent, CalculatorSettings* settings)
    : CBaseDialog(parent, wxID_ANY, "Mireth", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxMINIMIZE_BOX),
      m_settings(settings)
{
    BuildControls();
    ShowSettings();
    // Has to follow ShowSettings, because it takes its state from the Use 88 box, which is only
    // then set from the record.
    EnableModelInputs();

    Bind(wxEVT_CHAR_HOOK, &CMireth2Dlg::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMireth2Dlg::OnCloseWindow, this);
}

CMireth2Dlg::~CMireth2Dlg()
{
    // Set before any child window goes, so that a text or focus event raised during the teardown
    // finds the checks switched off and opens no message.
    m_closing = true;
    // The parameter table keeps its rows in the settings record when it goes.
    if (m_params)
    {
        // The table is a child window of this one. Deleting it here lets it save its rows while
        // this object is still whole, instead of leaving it to the base class's clean-up of
        // children.
        delete m_params;
        m_params = nullptr;
    }
}

// Creates the controls, lays them out in two columns, fits the page to the display and only then
// binds the handlers. The other methods use the control pointers set here without testing them, so
// this must run once, before any of them.
void CMireth2Dlg::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The group boxes lie on a page that scrolls where the display is too small for them all
    // (the buttons stay below it); elsewhere the page is as large as its boxes.
    auto* page = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL);
    // A scrolled window does not scroll in a direction whose rate is zero, so the page needs this
    // for its scroll bars to work.
    page->SetScrollRate(FromDIP(10), FromDIP(10));
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);

    auto grid = []
    {
        auto* g = new wxFlexGridSizer(2, wxSize(8, 4));
        g->AddGrowableCol(1);
        return g;
    };
    // Labels of one column of group boxes share one width, so that their boxes line up.
    std::vector<wxStaticText*> leftLabels, rightLabels;
    // The label helper captures this pointer by reference. Pointing it at rightLabels further down
    // sends every later label to the other list, so the groups of one column must be built
    // together.
    std::vector<wxStaticText*>* column = &leftLabels;
    auto label = [&column](wxWindow* parent, wxFlexGridSizer* g, const char* text)
    {
        auto* l = new wxStaticText(parent, wxID_ANY, text);
        g->Add(l, 0, wxALIGN_CENTER_VERTICAL);
        column->push_back(l);
        return l;
    };
    // Shared set-up of the whole-number boxes: no decimals and arrows that step by 1. ReadControls
    // still takes the raw text, so a typed fraction can reach the checks.
    auto spin = [this](wxWindow* parent, wxFlexGridSizer* g, int id, double low, double high)
    {
        auto* s = new CNumSpinCtrl(parent, id, wxDefaultPosition, wxSize(120, -1));
        s->SetDecimals(0);
        s->SetLimits(low, high, 1.0);
        g->Add(s, 0, wxEXPAND);
        return s;
    };

    // Site.
    auto* siteSizer = new wxStaticBoxSizer(wxVERTICAL, page, "Site");
    wxStaticBox* site = siteSizer->GetStaticBox();
    auto* siteGrid = grid();
    label(site, siteGrid, "Fuel Model:");
    m_fuelModel = new wxChoice(site, ID_FUEL_MODEL, wxDefaultPosition, wxDefaultSize,
                               Entries(FuelModelEntries()));
    siteGrid->Add(m_fuelModel, 0, wxEXPAND);
    label(site, siteGrid, "Slope Class:");
    m_slope = new wxChoice(site, ID_SLOPE, wxDefaultPosition, wxDefaultSize,
                           Entries(SlopeClassEntries()));
    siteGrid->Add(m_slope, 0, wxEXPAND);
    // The grid fills row by row, two cells to a row. This empty cell takes the label's place, so
    // that the check box lands in the second column, under the lists.
    siteGrid->AddSpacer(0);
    m_use88 = new wxCheckBox(site, ID_USE88, "Use 88 Model:", wxDefaultPosition, wxDefaultSize,
                             wxALIGN_RIGHT);
    siteGrid->Add(m_use88, 0);
    siteSizer->Add(siteGrid, 1, wxEXPAND | wxALL, 5);
    left->Add(siteSizer, 0, wxEXPAND | wxBOTTOM, 6);

    // Weather.
    auto* weatherSizer = new wxStaticBoxSizer(wxVERTICAL, page, "Weather");
    wxStaticBox* weather = weatherSizer->GetStaticBox();
    auto* weatherGrid = grid();
    label(weather, weatherGrid, "Temperature:");
    m_temperature =
        spin(weather, weatherGrid, ID_TEMPERATURE, kTemperatureBox.low, kTemperatureBox.high);
    label(weather, weatherGrid, "20' Wind:");
    m_wind = spin(weather, weatherGrid, ID_WIND, kWindSpeedBox.low, kWindSpeedBox.high);
    label(weather, weatherGrid, "SOW:");
    m_sow = new wxChoice(weather, ID_SOW, wxDefaultPosition, wxDefaultSize,
                         Entries(StateOfWeatherEntries()));
    weatherGrid->Add(m_sow, 0, wxEXPAND);
    weatherSizer->Add(weatherGrid, 1, wxEXPAND | wxALL, 5);
    left->Add(weatherSizer, 0, wxEXPAND | wxBOTTOM, 6);

    // Fuel moistures.
    auto* moistSizer = new wxStaticBoxSizer(wxVERTICAL, page, "Fuel Moistures");
    wxStaticBox* moist = moistSizer->GetStaticBox();
    auto* moistGrid = grid();
    label(moist, moistGrid, "1 - Hr FM:");
    m_fm1 = spin(moist, moistGrid, ID_FM1, 1, 65);
    label(moist, moistGrid, "10 - Hr FM:");
    m_fm10 = spin(moist, moistGrid, ID_FM10, 1, 65);
    label(moist, moistGrid, "100 - Hr FM:");
    m_fm100 = spin(moist, moistGrid, ID_FM100, 1, 65);
    label(moist, moistGrid, "1000 - Hr FM:");
    m_fm1000 = spin(moist, moistGrid, ID_FM1000, 1, 65);
    label(moist, moistGrid, "Herb FM:");
    m_fmHerb = spin(moist, moistGrid, ID_FMHERB, 30, 250);
    label(moist, moistGrid, "Woody FM:");
    m_fmWoody = spin(moist, moistGrid, ID_FMWOODY, 50, 200);
    moistSizer->Add(moistGrid, 1, wxEXPAND | wxALL, 5);
    left->Add(moistSizer, 1, wxEXPAND);

    // 1988 model inputs.
    column = &rightLabels;
    auto* modelSizer = new wxStaticBoxSizer(wxVERTICAL, page, "88 Model Inputs");
    m_modelGroup = modelSizer->GetStaticBox();
    auto* modelGrid = grid();
    m_seasonLabel = label(m_modelGroup, modelGrid, "Season:");
    m_season = new wxChoice(m_modelGroup, ID_SEASON, wxDefaultPosition, wxDefaultSize,
                            Entries(SeasonEntries()));
    modelGrid->Add(m_season, 0, wxEXPAND);
    m_greennessLabel = label(m_modelGroup, modelGrid, "Woody Greenness:");
    m_greenness =
        spin(m_modelGroup, modelGrid, ID_GREENNESS, kGreennessBox.low, kGreennessBox.high);
    m_kbdiLabel = label(m_modelGroup, modelGrid, "KBDI:");
    m_kbdi = spin(m_modelGroup, modelGrid, ID_KBDI, kKbdiBox.low, kKbdiBox.high);
    modelGrid->AddSpacer(0);
    m_rainEvent = new wxCheckBox(m_modelGroup, ID_RAIN_EVENT, "Rain Event:", wxDefaultPosition,
                                 wxDefaultSize, wxALIGN_RIGHT);
    modelGrid->Add(m_rainEvent, 0);
    modelGrid->AddSpacer(0);
    m_deciduous = new wxCheckBox(m_modelGroup, ID_DECIDUOUS, "Deciduous Shrubs:", wxDefaultPosition,
                                 wxDefaultSize, wxALIGN_RIGHT);
    modelGrid->Add(m_deciduous, 0);
    modelSizer->Add(modelGrid, 1, wxEXPAND | wxALL, 5);
    right->Add(modelSizer, 0, wxEXPAND | wxBOTTOM, 6);

    // Results.
    auto* resultSizer = new wxStaticBoxSizer(wxVERTICAL, page, "Calculated Indices");
    wxStaticBox* results = resultSizer->GetStaticBox();
    auto* resultGrid = grid();
    // The labels, the ids and m_results share one order. OnCalculate writes SC, ERC, BI and IC to
    // slots 0 to 3 by number, so reordering one means reordering the others.
    const char* resultLabels[] = {"SC:", "ERC:", "BI:", "IC:"};
    const int resultIds[] = {ID_SC, ID_ERC, ID_BI, ID_IC};
    for (int i = 0; i < 4; ++i)
    {
        label(results, resultGrid, resultLabels[i]);
        m_results[i] = new wxTextCtrl(results, resultIds[i], "0", wxDefaultPosition,
                                      wxSize(120, -1), wxTE_READONLY | wxTE_RIGHT);
        resultGrid->Add(m_results[i], 0, wxEXPAND);
    }
    resultSizer->Add(resultGrid, 1, wxEXPAND | wxALL, 5);
    right->Add(resultSizer, 0, wxEXPAND);

    // Each group box has a sizer of its own, which knows nothing of the widths in the next group.
    // The widest label of a column therefore sets the minimum for all its labels: widths of 60, 85
    // and 70 all become 85.
    for (auto* labels : {&leftLabels, &rightLabels})
    {
        int width = 0;
        for (wxStaticText* l : *labels)
            width = std::max(width, l->GetBestSize().GetWidth());
        for (wxStaticText* l : *labels)
            l->SetMinSize(wxSize(width, -1));
    }

    columns->Add(left, 1, wxEXPAND | wxRIGHT, 6);
    columns->Add(right, 1, wxEXPAND);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(columns, 1, wxEXPAND | wxALL, 8);
    page->SetSizer(pageSizer);
    top->Add(page, 1, wxEXPAND);

    // Bottom row. There is no window-manager menu to extend here, so the About box has a
    // button of its own.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* about = new wxButton(this, wxID_HELP, "&About Mireth...");
    buttons->Add(about, 0, wxRIGHT, 20);
    buttons->AddStretchSpacer();
    auto* params = new wxButton(this, ID_FUEL_MODEL_PARAMETERS, "Fuel Model Parameters");
    auto* kbdi = new wxButton(this, ID_KBDI_CALCULATOR, "KBDI Calculator");
    auto* calculate = new wxButton(this, ID_CALCULATE, "Calculate");
    buttons->Add(params, 0, wxRIGHT, 6);
    buttons->Add(kbdi, 0, wxRIGHT, 6);
    buttons->Add(calculate, 0);
    calculate->SetDefault();
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // The page as large as its boxes; on a display too small for the dialog, as large as the
    // display leaves room for beside the buttons and a title bar.
    const wxSize boxes = pageSizer->GetMinSize();
    // A window that lies on no display gives wxNOT_FOUND, and the first display is then used for
    // the measurements.
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // Height of the button row plus the border of 8 beneath it, which the scrolling page must
    // leave free.
    const int below = buttons->GetMinSize().y + 8;
    const int titleBar = FromDIP(40);
    wxSize least = boxes;
    if (least.x > area.width)
        least.x = area.width;
    // For example, boxes 700 high with 40 below them need 740. On an area 600 high, with a title
    // bar of 40, the page is cut to 600 - 40 - 40 = 520 and scrolls. The lower bound of 0 keeps a
    // very small display from giving a negative height.
    if (least.y + below > area.height)
        least.y = std::max(0, area.height - below - titleBar);
    // Must come before SetSizerAndFit, which derives the dialog's size from the minimum sizes of
    // its contents.
    page->SetMinSize(least);
    SetSizerAndFit(top);

    calculate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculate(); });
    kbdi->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnKBDICalculator(); });
    params->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFuelModelParameters(); });
    about->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAbout(); });
    m_use88->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUse88Model(); });
    m_fuelModel->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelchangeFuelModel(); });

    // Each box is paired here with its CheckedBox value, and the pairs must agree with the table
    // in CheckLeftBox. The KBDI box is not watched, so its text is looked at only when
    // ReadControls takes it.
    WatchBox(m_fm1, CheckedBox::Fm1);
    WatchBox(m_fm10, CheckedBox::Fm10);
    WatchBox(m_fm100, CheckedBox::Fm100);
    WatchBox(m_fm1000, CheckedBox::Fm1000);
    WatchBox(m_fmHerb, CheckedBox::FmHerb);
    WatchBox(m_fmWoody, CheckedBox::FmWoody);
    WatchBox(m_temperature, CheckedBox::Temperature);
    WatchBox(m_wind, CheckedBox::WindSpeed);
    WatchBox(m_greenness, CheckedBox::Greenness);
}

// Without a settings record the controls keep the state they were built with.
void CMireth2Dlg::ShowSettings()
{
    if (!m_settings)
        return;
    const CalculatorSettings& s = *m_settings;
    // A zero letter (nothing was selected) matches no entry.
    Select(m_fuelModel, FuelModelEntries(), s.fuelModel ? std::string(1, s.fuelModel) : "");
    // The stored number is turned into text and matched against the start of the entries: slope
    // class 3 looks for an entry that begins with "3".
    Select(m_slope, SlopeClassEntries(), std::to_string(s.slopeClass));
    Select(m_sow, StateOfWeatherEntries(), std::to_string(s.stateOfWeather));
    Select(m_season, SeasonEntries(), std::to_string(s.season));
    m_use88->SetValue(s.use88 != 0);
    m_rainEvent->SetValue(s.rainEvent != 0);
    m_deciduous->SetValue(s.deciduous != 0);
    m_temperature->SetValue(s.temperature);
    m_wind->SetValue(s.windSpeed);
    m_fm1->SetValue(s.fm1);
    m_fm10->SetValue(s.fm10);
    m_fm100->SetValue(s.fm100);
    m_fm1000->SetValue(s.fm1000);
    m_fmHerb->SetValue(s.fmHerb);
    m_fmWoody->SetValue(s.fmWoody);
    m_greenness->SetValue(s.greenness);
    m_kbdi->SetValue(s.kbdi);
}

// Takes a snapshot of the controls without judging it; CheckMainInputs does that for Calculate.
// Disabled boxes are read like the others, so a moisture the chosen fuel model does not use, or an
// input of the 1988 group while that is off, still carries its value.
MainInputs CMireth2Dlg::ReadControls() const
{
    MainInputs in;
    in.fuelModelText = m_fuelModel->GetStringSelection().utf8_string();
    in.slopeText = m_slope->GetStringSelection().utf8_string();
    in.stateOfWeatherText = m_sow->GetStringSelection().utf8_string();
    in.seasonText = m_season->GetStringSelection().utf8_string();
    in.use88 = m_use88->GetValue();
    in.rainEvent = m_rainEvent->GetValue();
    in.deciduous = m_deciduous->GetValue();
    // Each box's text read whole: one that holds no number gives NaN, which Calculate refuses
    // and closing does not store; the same goes for a fraction in a whole-number box.
    const auto number = [](const CNumSpinCtrl* spin)
    { return BoxNumber(spin->GetBuddy()->GetValue().utf8_string()); };
    in.fm1 = number(m_fm1);
    in.fm10 = number(m_fm10);
    in.fm100 = number(m_fm100);
    in.fm1000 = number(m_fm1000);
    in.fmHerb = number(m_fmHerb);
    in.fmWoody = number(m_fmWoody);
    in.temperature = number(m_temperature);
    in.windSpeed = number(m_wind);
    in.greenness = number(m_greenness);
    in.kbdi = number(m_kbdi);
    return in;
}

// Finds the box to put the focus on after a failed check. A field without a number box gives
// nullptr, which the caller has to test for.
CNumSpinCtrl* CMireth2Dlg::Spin(InputField field) const
{
    switch (field)
    {
    case InputField::Fm1:
        return m_fm1;
    case InputField::Fm10:
        return m_fm10;
    case InputField::Fm100:
        return m_fm100;
    case InputField::Fm1000:
        return m_fm1000;
    case InputField::FmHerb:
        return m_fmHerb;
    case InputField::FmWoody:
        return m_fmWoody;
    case InputField::Temperature:
        return m_temperature;
    case InputField::WindSpeed:
        return m_wind;
    case InputField::Greenness:
        return m_greenness;
    case InputField::Kbdi:
        return m_kbdi;
    default:
        return nullptr;
    }
}

void CMireth2Dlg::ShowError(const std::string& message)
{
    platform::Get().Message(message, "Mireth", platform::Buttons::Ok, platform::Icon::Error);
}

void CMireth2Dlg::OnCalculate()
{
    // Calculate takes a box's text only when it is a number as a whole: "8X5" is refused with
    // the box's message, not read as 8.
    const MainInputs inputs = ReadControls();
    if (auto failure = CheckMainInputs(inputs))
    {
        // The results shown stay those of the last day calculated; the refused inputs change
        // nothing until a Calculate takes them.
        ShowError(failure->message);
        // A failure in a field that has no number box shows its message and leaves the focus
        // alone.
        if (CNumSpinCtrl* box = Spin(failure->field))
            box->GetBuddy()->SetFocus();
        return;
    }
    // Kept only once the check has passed, since CloseAndStore writes these values for boxes that
    // no longer hold a usable number.
    m_accepted = inputs;
    m_lastResult = ComputeDay(m_vornex, ToDayValues(inputs));
    m_results[0]->ChangeValue(wxString::Format("%d", m_lastResult.sc));
    // ERC is the one index rounded for display; m_lastResult keeps it unrounded. ChangeValue sets
    // the text without raising a text event.
    m_results[1]->ChangeValue(wxString::Format("%d", RoundHalfUp(m_lastResult.erc)));
    m_results[2]->ChangeValue(wxString::Format("%d", m_lastResult.bi));
    m_results[3]->ChangeValue(wxString::Format("%d", m_lastResult.ic));
}

// Greys the group box, its labels and its inputs together. Only their enabled state changes: the
// values stay in place and are there again when the box is ticked.
void CMireth2Dlg::EnableModelInputs()
{
    const bool on = m_use88->GetValue();
    for (wxWindow* w : std::initializer_list<wxWindow*>{
             m_modelGroup, m_seasonLabel, m_greennessLabel, m_kbdiLabel, m_season, m_greenness,
             m_kbdi, m_rainEvent, m_deciduous})
        w->Enable(on);
}

// Enables the moisture boxes that the selected fuel model uses under the chosen model version. The
// model's letter is the first character of the list entry. With nothing selected, the boxes stay
// as they were.
void CMireth2Dlg::EnableMoistureInputs()
{
    const wxString text = m_fuelModel->GetStringSelection();
    if (text.empty())
        return;
    const auto used =
        MoistureClassesUsed(m_vornex, m_use88->GetValue(), static_cast<char>(text[0].GetValue()));
    // The boxes are matched to the flags by position, so this order must follow that of
    // MoistureClassesUsed. The loop runs to the number of flags, which must not exceed the six
    // boxes listed.
    CNumSpinCtrl* boxes[] = {m_fm1, m_fm10, m_fm100, m_fm1000, m_fmHerb, m_fmWoody};
    for (size_t i = 0; i < used.size(); ++i)
        boxes[i]->Enable(used[i]);
}

// The moisture classes in use depend on the model version as well as on the letter, so both groups
// are refreshed. A change of fuel model affects only the moistures.
void CMireth2Dlg::OnUse88Model()
{
    EnableModelInputs();
    EnableMoistureInputs();
}

void CMireth2Dlg::OnSelchangeFuelModel()
{
    EnableMoistureInputs();
}

// The drought dialog works on the same settings record and stores its own inputs there. Its index
// reaches the KBDI box only through Apply, which is disabled until a Calculate has succeeded, so
// the initial 0 is not copied. Closing it or pressing Escape leaves the box unchanged.
void CMireth2Dlg::OnKBDICalculator()
{
    CKBDIDIalog dialog(this, m_settings);
    if (dialog.ShowModal() == wxID_OK)
        m_kbdi->SetValue(static_cast<double>(dialog.CalculatedKbdi()));
}

// The table is created on first use and then kept. Its close command only hides it, so a later
// call brings back the same window with its rows; Raise covers the case where it is already open
// behind others.
void CMireth2Dlg::OnFuelModelParameters()
{
    if (!m_params)
        m_params = new CFMParamsDlg(this, m_settings);
    m_params->Show();
    m_params->Raise();
}

void CMireth2Dlg::OnAbout()
{
    CAboutDlg about(this);
    about.ShowModal();
}

// Stores in two passes, and their order matters. If Calculate accepted a temperature of 80 and the
// box was then emptied, the first pass writes 80 and the second, reading NaN, leaves it there.
// Where a box holds a usable newer number, the second pass overwrites the older one. Both come
// before EndDialogWindow, which hands control to the owner's callback.
void CMireth2Dlg::CloseAndStore()
{
    // A box that holds no number keeps the value the last Calculate took from it, or the one
    // it was shown at start.
    if (m_settings)
    {
        if (m_accepted)
            StoreMainValues(*m_accepted, *m_settings);
        StoreMainValues(ReadControls(), *m_settings);
    }
    EndDialogWindow();
}

// Common end for closing and for Escape; it stores nothing itself. m_closing is set first because
// ending or hiding the window moves the focus, which would otherwise set off the blank check.
void CMireth2Dlg::EndDialogWindow()
{
    m_closing = true;
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
    // The callback is moved out of m_ended before it is called, so it runs once even if it ends
    // the window again. It is also the last thing done here, so nothing touches the dialog after
    // it returns.
    if (m_ended)
        std::exchange(m_ended, nullptr)();
}

// Only records the callback; it neither shows the window nor waits for it. It must be called
// before the window can end, or EndDialogWindow finds nothing to call. A second call replaces the
// first callback.
void RunAsMainWindow(CMireth2Dlg& dialog, std::function<void()> ended)
{
    dialog.m_ended = std::move(ended);
}

// The window is not destroyed here: CloseAndStore ends the modal loop or hides the window, and the
// object's lifetime stays with its owner.
void CMireth2Dlg::OnCloseWindow(wxCloseEvent&)
{
    CloseAndStore();
}

void CMireth2Dlg::OnCharHook(wxKeyEvent& event)
{
    // Escape in this window cancels: the values typed are not kept. Escape in another window
    // (the parameter table) is that window's own.
    auto* origin = dynamic_cast<wxWindow*>(event.GetEventObject());
    // A key event that names no window as its source is treated as this window's own.
    if (event.GetKeyCode() == WXK_ESCAPE && (!origin || wxGetTopLevelParent(origin) == this))
    {
        EndDialogWindow();
        return;
    }
    // Passes all other keys on. Without this the hook would swallow them and nothing could be
    // typed into the controls.
    event.Skip();
}

// Attaches both checks to the text control inside the spin box. Each handler skips its event
// first, so that the text control still does its own processing; a focus event kept back can upset
// the native control.
void CMireth2Dlg::WatchBox(CNumSpinCtrl* spin, CheckedBox box)
{
    spin->GetBuddy()->Bind(wxEVT_TEXT,
                           [this, spin, box](wxCommandEvent& event)
                           {
                               event.Skip();
                               OnBoxChanged(spin, box);
                           });
    spin->GetBuddy()->Bind(wxEVT_KILL_FOCUS,
                           [this, spin, box](wxFocusEvent& event)
                           {
                               event.Skip();
                               // Checked once the focus has settled, never from inside the focus
                               // change itself. A drop-down list that takes the focus is not
                               // known as the focus window: while this window is still the
                               // active one, the focus went to a control of it all the same.
                               wxWeakRef<wxWindow> to(event.GetWindow());
                               // The call runs later from the event loop, when the window that
                               // took the focus may already be gone. The weak reference then gives
                               // null where a plain pointer would dangle.
                               CallAfter(
                                   [this, spin, box, to]
                                   {
                                       wxWindow* focus = wxWindow::FindFocus();
                                       if (!focus)
                                           focus = to.get();
                                       // The dialog itself stands in for the unknown control. It
                                       // is not the box and its top-level window is this one, so
                                       // it passes the tests in OnBoxLeft and the blank check goes
                                       // ahead.
                                       if (!focus && IsActive())
                                           focus = this;
                                       OnBoxLeft(spin, box, focus);
                                   });
                           });
}

// Judges the text after each change. A complaint makes this the failed box and returns the focus
// to it; acceptable text clears the mark only if it was this box that failed, so typing elsewhere
// does not settle another box's complaint.
void CMireth2Dlg::OnBoxChanged(CNumSpinCtrl* spin, CheckedBox box)
{
    if (m_closing)
        return;
    const std::string text = spin->GetBuddy()->GetValue().utf8_string();
    if (auto message = ChangeCheckMessage(box, text))
    {
        ShowError(*message);
        m_failedBox = spin;
        spin->GetBuddy()->SetFocus();
    }
    else if (m_failedBox == spin)
    {
        m_failedBox = nullptr;
    }
}

// Runs the blank check for a box given by its enum value, with no focus event needed. The value is
// used directly as an index, so the table must follow the order of CheckedBox and cover each value
// passed in.
void CMireth2Dlg::CheckLeftBox(CheckedBox box, wxWindow* newFocus)
{
    CNumSpinCtrl* const spins[] = {m_fm1,     m_fm10,        m_fm100, m_fm1000,   m_fmHerb,
                                   m_fmWoody, m_temperature, m_wind,  m_greenness};
    OnBoxLeft(spins[static_cast<int>(box)], box, newFocus);
}

// Complains when the focus moves from an empty box to elsewhere in this window. While another box
// has an open complaint this one stays silent; otherwise returning the focus to the failed box
// would make the box just left complain in its turn.
void CMireth2Dlg::OnBoxLeft(CNumSpinCtrl* spin, CheckedBox box, wxWindow* focus)
{
    if (m_closing || (m_failedBox && m_failedBox != spin))
        return;
    // Only a move of the focus inside this window counts; another window coming to the front
    // (a message box, another program) is not leaving the box.
    if (!focus || focus == spin->GetBuddy() || wxGetTopLevelParent(focus) != this)
        return;
    // Any text at all settles the matter here, and an open complaint of this box is dropped. What
    // the text says was judged as it changed and is judged again by Calculate.
    if (!spin->GetBuddy()->GetValue().empty())
    {
        if (m_failedBox == spin)
            m_failedBox = nullptr;
        return;
    }
    ShowError(BlankMessage(box));
    // Say Herb FM is emptied and Woody FM clicked: the message appears, Herb FM becomes the failed
    // box and gets the focus back. Woody FM's own loss of focus then finds another box marked and
    // returns at the top.
    m_failedBox = spin;
    spin->GetBuddy()->SetFocus();
}
