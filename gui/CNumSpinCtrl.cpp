#include "gui/CNumSpinCtrl.h"

#include <wx/sizer.h>

#include <algorithm>

// The arrows are a wxSpinButton kept at position 0 of a wide range, so that both arrows always
// report a press, whatever the value and whether or not the control wraps. The integer position
// that the value has between the limits is kept in the model.
namespace
{
constexpr int kArrowRange = 1 << 15;
}

CNumSpinCtrl::CNumSpinCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    m_wrap = (style & wxSP_WRAP) != 0;
    m_text =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_RIGHT);
    m_spin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_spin->SetRange(-kArrowRange, kArrowRange);
    m_spin->SetValue(0);
    // The arrows need not take the focus: the value lives in the edit box.
    m_spin->DisableFocusFromKeyboard();

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_text, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    SetSizerAndFit(sizer);
    if (size != wxDefaultSize)
        SetSize(size);

    m_spin->Bind(wxEVT_SPIN_UP, &CNumSpinCtrl::OnSpinUp, this);
    m_spin->Bind(wxEVT_SPIN_DOWN, &CNumSpinCtrl::OnSpinDown, this);
    m_text->Bind(wxEVT_KEY_DOWN, &CNumSpinCtrl::OnKeyDown, this);
    ApplyLimits();
}

CNumSpinCtrl::~CNumSpinCtrl() = default;

void CNumSpinCtrl::SetLimits(double minimum, double maximum, double step)
{
    m_model.SetLimits(minimum, maximum, step, GetValue());
    FitToLimits();
}

void CNumSpinCtrl::ApplyLimits()
{
    SetLimits(m_model.Minimum(), m_model.Maximum(), m_model.StepSize());
}

void CNumSpinCtrl::SetValue(double value)
{
    ShowValue(value);
    SetPos(value);
}

void CNumSpinCtrl::ShowValue(double value)
{
    // SetValue (not ChangeValue): owners watch the box's text changes, the program's own too.
    m_text->SetValue(wxString::FromUTF8(m_model.Format(value)));
}

void CNumSpinCtrl::SetPos(double value)
{
    m_model.SetPos(value);
}

std::optional<double> CNumSpinCtrl::Value() const
{
    return widgets::ReadWholeValue(m_text->GetValue().utf8_string());
}

double CNumSpinCtrl::GetValue() const
{
    return Value().value_or(0.0);
}

void CNumSpinCtrl::DoStep(int delta)
{
    const double value = m_model.Step(GetValue(), delta, m_wrap);
    ShowValue(value);
    m_model.SetPos(value);
}

int CNumSpinCtrl::TextWidth() const
{
    wxString widest = m_text->GetValue();
    for (const double limit : {m_model.Minimum(), m_model.Maximum()})
    {
        const wxString text = wxString::FromUTF8(m_model.Format(limit));
        if (text.length() > widest.length())
            widest = text;
    }
    // One character more for the caret.
    return m_text->GetSizeFromTextSize(m_text->GetTextExtent(widest + "0").x).x;
}

int CNumSpinCtrl::ContentWidth() const
{
    return std::max(TextWidth(), m_text->GetBestSize().x) + 2 + m_spin->GetBestSize().x;
}

void CNumSpinCtrl::FitToLimits()
{
    m_text->SetMinSize(wxSize(std::max(TextWidth(), m_text->GetBestSize().x), -1));
    InvalidateBestSize();
    const wxSize min = GetMinSize();
    wxPanel::SetMinSize(wxSize(std::max(min.x, ContentWidth()), min.y));
}

void CNumSpinCtrl::SetMinSize(const wxSize& size)
{
    wxPanel::SetMinSize(
        wxSize(size.x < 0 ? size.x : std::max(size.x, ContentWidth()), size.y));
}

bool CNumSpinCtrl::Enable(bool enable)
{
    const bool changed = wxPanel::Enable(enable);
    m_text->Enable(enable);
    m_spin->Enable(enable && m_arrows);
    return changed;
}

void CNumSpinCtrl::EnableArrows(bool enable)
{
    m_arrows = enable;
    m_spin->Enable(enable && IsThisEnabled());
}

// Each press is one step; vetoing it puts the arrows back at position 0.
void CNumSpinCtrl::OnSpinUp(wxSpinEvent& event)
{
    event.Veto();
    DoStep(1);
}

void CNumSpinCtrl::OnSpinDown(wxSpinEvent& event)
{
    event.Veto();
    DoStep(-1);
}

void CNumSpinCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (!m_arrows)
    {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode())
    {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        DoStep(1);
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        DoStep(-1);
        break;
    default:
        event.Skip();
    }
}
