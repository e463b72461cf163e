#include "calculator/CKBDIDIalog.h"

#include "calculator/core/CalculatorInputs.h"
#include "calculator/core/DayCalculation.h"
#include "gui/CNumSpinCtrl.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace calculator;

CKBDIDIalog::CKBDIDIalog(wxWindow* parent, CalculatorSettings* settings)
    : CBaseDialog(parent, wxID_ANY, "KBDI Calculator"), m_settings(settings)
{
    // The dialog's values before the settings are read.
    int prevKbdi = 0, maxTemp = 0;
    double rainfall = 0, cumPrecip = 0, annualPrecip = 0;
    if (m_settings)
    {
        prevKbdi = m_settings->prevKbdi;
        cumPrecip = m_settings->cumPrecip;
        annualPrecip = m_settings->annualPrecip;
        rainfall = m_settings->rainfall;
        maxTemp = m_settings->maxTemp;
    }

    auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
    grid->AddGrowableCol(1);
    auto row = [&](const char* label, int id, double high, double step, int decimals, double value)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* spin = new CNumSpinCtrl(this, id, wxDefaultPosition, wxSize(120, -1));
        spin->SetDecimals(decimals);
        // Precipitation keeps its two decimals ("0.50", not "0.5").
        spin->SetTrimTrailingZeros(decimals == 0);
        spin->SetLimits(0, high, step);
        spin->SetValue(value);
        grid->Add(spin, 0, wxEXPAND);
        return spin;
    };
    m_prevKbdi = row("Previous Day's KBDI:", ID_PREV_KBDI, kPrevKbdiBox.high, 1, 0, prevKbdi);
    m_rainfall = row("Current Day's Rainfall:", ID_RAINFALL, kRainfallBox.high, 0.1, 2, rainfall);
    m_maxTemp = row("Max Temperature:", ID_MAX_TEMP, kMaxTempBox.high, 1, 0, maxTemp);
    m_cumPrecip = row("Cumulative Precip:", ID_CUM_PRECIP, kCumPrecipBox.high, 0.1, 2, cumPrecip);
    m_annualPrecip = row("Average Annual Precip:", ID_ANNUAL_PRECIP, kAnnualPrecipBox.high, 0.1, 2,
                         annualPrecip);
    grid->Add(new wxStaticText(this, wxID_ANY, "Calculated KBDI:"), 0, wxALIGN_CENTER_VERTICAL);
    m_result = new wxTextCtrl(this, ID_RESULT, wxEmptyString, wxDefaultPosition, wxSize(120, -1),
                              wxTE_READONLY | wxTE_RIGHT);
    grid->Add(m_result, 0, wxEXPAND);

    auto* calculate = new wxButton(this, ID_CALCULATE, "Calculate");
    m_apply = new wxButton(this, wxID_OK, "Apply");
    m_apply->SetDefault();
    m_apply->Disable();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(calculate, 0, wxRIGHT, 6);
    buttons->Add(m_apply, 0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    calculate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculate(); });
    m_apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseAndStore(); });
    Bind(wxEVT_CHAR_HOOK, &CKBDIDIalog::OnCharHook, this);
}

// A box of the drought calculator and the input it holds.
struct CKBDIDIalog::Box
{
    CNumSpinCtrl* spin;
    const char* name; // as its label and its messages name it
    double KbdiInputs::*input;
    const WholeBox* whole; // the box of a whole number; none for a decimal one
    double low, high;      // the bounds its arrows keep to, which a typed number keeps to too
};

namespace
{
// The message of a number beyond the box's bounds; none within them.
std::optional<std::string> Outside(const CKBDIDIalog::Box& box, double value)
{
    return OutsideMessage(box.name, box.low, box.high, value);
}
} // namespace

std::array<CKBDIDIalog::Box, 5> CKBDIDIalog::Boxes() const
{
    return {{
        {m_prevKbdi, kPrevKbdiBox.name, &KbdiInputs::prevKbdi, &kPrevKbdiBox, kPrevKbdiBox.low,
         kPrevKbdiBox.high},
        {m_rainfall, kRainfallBox.name, &KbdiInputs::rainfall, nullptr, kRainfallBox.low,
         kRainfallBox.high},
        {m_maxTemp, kMaxTempBox.name, &KbdiInputs::maxTemp, &kMaxTempBox, kMaxTempBox.low,
         kMaxTempBox.high},
        {m_cumPrecip, kCumPrecipBox.name, &KbdiInputs::cumPrecip, nullptr, kCumPrecipBox.low,
         kCumPrecipBox.high},
        {m_annualPrecip, kAnnualPrecipBox.name, &KbdiInputs::annualPrecip, nullptr,
         kAnnualPrecipBox.low, kAnnualPrecipBox.high},
    }};
}

void CKBDIDIalog::OnCalculate()
{
    // Every box read whole; the first that holds no number (an empty one included), or a
    // fraction where a whole number belongs, is named and nothing is computed.
    KbdiInputs in;
    for (const Box& box : Boxes())
    {
        auto message =
            ReadNamedBox(box.name, box.spin->GetBuddy()->GetValue().utf8_string(), in.*box.input);
        if (!message && box.whole)
            message = FractionMessage(*box.whole, in.*box.input);
        if (!message)
            message = Outside(box, in.*box.input);
        if (message)
        {
            platform::Get().Message(*message, "Mireth", platform::Buttons::Ok,
                                    platform::Icon::Error);
            box.spin->GetBuddy()->SetFocus();
            return;
        }
    }
    m_accepted = in;
    m_calculated = ComputeKbdi(m_vornex, in);
    m_result->ChangeValue(wxString::Format("%ld", m_calculated));
    m_apply->Enable();
}

void CKBDIDIalog::StoreInputs()
{
    if (!m_settings)
        return;
    // A box that holds no number, a fraction where a whole number belongs, or a number beyond
    // the box's bounds keeps the value the last Calculate took from it, or the one it was shown
    // at start.
    const auto store = [this](const KbdiInputs& in)
    {
        const auto boxes = Boxes();
        const auto within = [&](int i) { return !Outside(boxes[i], in.*boxes[i].input); };
        if (within(0))
            StoreBoxValue(in.prevKbdi, kPrevKbdiBox, m_settings->prevKbdi);
        if (within(3))
            StoreBoxValue(in.cumPrecip, m_settings->cumPrecip);
        if (within(4))
            StoreBoxValue(in.annualPrecip, m_settings->annualPrecip);
        if (within(1))
            StoreBoxValue(in.rainfall, m_settings->rainfall);
        if (within(2))
            StoreBoxValue(in.maxTemp, kMaxTempBox, m_settings->maxTemp);
    };
    if (m_accepted)
        store(*m_accepted);
    const auto number = [](const CNumSpinCtrl* spin)
    { return BoxNumber(spin->GetBuddy()->GetValue().utf8_string()); };
    store({number(m_rainfall), number(m_maxTemp), number(m_cumPrecip), number(m_prevKbdi),
           number(m_annualPrecip)});
}

void CKBDIDIalog::OnApply()
{
    if (!m_apply->IsEnabled())
        return;
    StoreInputs();
    EndWith(wxID_OK);
}

void CKBDIDIalog::CloseAndStore()
{
    StoreInputs();
    EndWith(wxID_CANCEL);
}

void CKBDIDIalog::EndWith(int code)
{
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}

void CKBDIDIalog::OnCharHook(wxKeyEvent& event)
{
    // Escape cancels without keeping the inputs.
    if (event.GetKeyCode() == WXK_ESCAPE)
    {
        EndWith(wxID_CANCEL);
        return;
    }
    event.Skip();
}
