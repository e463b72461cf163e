// CNumSpinCtrl: an edit box with spin arrows that steps a floating-point value. The text in the
// edit box is the value: every arrow step starts from what the box shows, so a typed value is
// the starting point of the next step. Limits, step, decimals, trimming and wrapping follow
// NumSpinModel. Pass wxSP_WRAP in the style to wrap at the limits instead of clamping; the Up
// and Down keys in the edit box step like the arrows.
#pragma once

#include "gui/NumSpinModel.h"

#include <wx/panel.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <optional>

class CNumSpinCtrl : public wxPanel
{
public:
    CNumSpinCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0);
    ~CNumSpinCtrl() override;

    // Stores the limits and step; with a non-zero step the arrows' range and position follow
    // (the position from the value in the edit box). The box widens to show the limits whole.
    void SetLimits(double minimum, double maximum, double step);
    void ApplyLimits();
    // Shows value and moves the position to it.
    void SetValue(double value);
    // Shows value; the position is not changed.
    void ShowValue(double value);
    // Moves the arrows' position to value's place between the limits.
    void SetPos(double value);
    // The edit box's text as a number when all of it is one (widgets::ReadWholeValue); none for
    // a blank box and for text that is no number. A dialog takes a field's value by the rule of
    // every typed field (ReadTypedSpin, CTypedFields), which names the field when it refuses it.
    std::optional<double> Value() const;
    // The value the arrows step from: Value(), or 0.0 when the box holds no number.
    double GetValue() const;
    void SetDecimals(int decimals) { m_model.SetDecimals(decimals); }
    void SetTrimTrailingZeros(bool trim) { m_model.SetTrimTrailingZeros(trim); }
    // A printf-style format taking one double; false (and nothing changed) for any other.
    bool SetFormat(const wxString& format) { return m_model.SetFormat(format.ToStdString()); }
    void ClearFormat() { m_model.ClearFormat(); }
    wxString FormatValue(double value) const
    {
        return wxString::FromUTF8(m_model.FormatValue(value));
    }

    void SetWrap(bool wrap) { m_wrap = wrap; }
    bool IsWrapping() const { return m_wrap; }

    // One arrow step (+1 up, -1 down; larger when the arrows accelerate).
    void DoStep(int delta);

    // The edit box ("buddy"): owners bind its text and focus events and move the focus to it.
    wxTextCtrl* GetBuddy() const { return m_text; }
    wxSpinButton* GetSpinButton() const { return m_spin; }
    const widgets::NumSpinModel& Model() const { return m_model; }

    bool Enable(bool enable = true) override;
    // A minimum size never narrower than the box needs to show the widest value of its limits
    // (and what it shows now) whole: a caller's fixed width cannot clip "300" or "30000".
    void SetMinSize(const wxSize& size) override;
    // The narrowest width that shows those values whole, arrows included.
    int ContentWidth() const;
    // Enables or disables the arrows (and the Up and Down keys) alone: the edit box still takes
    // typing.
    void EnableArrows(bool enable);

private:
    void OnSpinUp(wxSpinEvent& event);
    void OnSpinDown(wxSpinEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // The edit box's width for the widest value of the limits (or the text shown now).
    int TextWidth() const;
    // Widens the edit box and the control to that width (never narrows them).
    void FitToLimits();

    widgets::NumSpinModel m_model;
    bool m_wrap = false;
    bool m_arrows = true;
    wxTextCtrl* m_text = nullptr;
    wxSpinButton* m_spin = nullptr;
};
