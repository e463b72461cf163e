/*
 * Remembers the text each number box showed and reads a box as a number only when its text has
 * changed since. Changed, Problem and Read all compare the box with that remembered text, so what
 * counts as an edit depends on when Add and MarkShown were called. Spin controls take part through
 * their edit box. The free functions at the end read a box whatever its history, and fill boxes so
 * that showing a stored value does not alter it.
 */
#include "gui/TypedFields.h"

#include "db/ValueRules.h"
#include "gui/CNumSpinCtrl.h"
#include "platform/Platform.h"

#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

void CTypedFields::Add(wxTextCtrl* text, const std::string& label, double low, double high,
                       bool whole, const std::string& bounds)
{
    // The text is captured here, so the box must be filled before it is added. Only the pointer is
    // kept: the box has to exist as long as the fields are used.
    m_fields.push_back({text, label, low, high, whole, bounds, text->GetValue()});
}

void CTypedFields::Add(CNumSpinCtrl* spin, const std::string& label, double low, double high,
                       bool whole, const std::string& bounds)
{
    Add(spin->GetBuddy(), label, low, high, whole, bounds);
}

void CTypedFields::MarkShown()
{
    for (Field& f : m_fields)
        f.shown = f.text->GetValue();
}

void CTypedFields::MarkShown(wxTextCtrl* text)
{
    for (Field& f : m_fields)
        if (f.text == text)
            f.shown = text->GetValue();
}

void CTypedFields::MarkAllChanged()
{
    // No text the user can type holds this control byte.
    for (Field& f : m_fields)
        f.shown = wxString(wxUniChar(0x1));
}

void CTypedFields::MarkShown(CNumSpinCtrl* spin)
{
    MarkShown(spin->GetBuddy());
}

const CTypedFields::Field* CTypedFields::Find(const wxTextCtrl* text) const
{
    for (const Field& f : m_fields)
        if (f.text == text)
            return &f;
    // A box that was never added counts as unchanged: Changed gives false, Problem no message, and
    // Read succeeds without a value.
    return nullptr;
}

bool CTypedFields::Changed(const wxTextCtrl* text) const
{
    const Field* f = Find(text);
    return f && f->text->GetValue() != f->shown;
}

bool CTypedFields::Changed(const CNumSpinCtrl* spin) const
{
    return Changed(spin->GetBuddy());
}

std::string CTypedFields::Problem(const wxTextCtrl* text) const
{
    const Field* f = Find(text);
    if (!f || f->text->GetValue() == f->shown)
        return {};
    // The number is dropped; only the message matters here.
    double value = 0;
    return rules::ReadTypedField(f->label, f->low, f->high, f->whole,
                                 f->text->GetValue().utf8_string(), value, f->bounds);
}

bool CTypedFields::AllTaken() const
{
    for (const Field& f : m_fields)
        if (!Problem(f.text).empty())
            return false;
    return true;
}

bool CTypedFields::Read(const wxTextCtrl* text, std::optional<double>& value) const
{
    // Emptied first, so that a caller reusing one variable for several fields never sees the
    // previous field's number.
    value.reset();
    const Field* f = Find(text);
    if (!f || f->text->GetValue() == f->shown)
        return true;
    // Read into a local, so that a refused text leaves the caller's value empty.
    double read = 0;
    if (!ReadTypedBox(f->text, f->label, f->low, f->high, f->whole, read, f->bounds))
        return false;
    value = read;
    return true;
}

bool CTypedFields::Read(const CNumSpinCtrl* spin, std::optional<double>& value) const
{
    return Read(spin->GetBuddy(), value);
}

bool CTypedFields::ReadAll() const
{
    std::optional<double> value;
    for (const Field& f : m_fields)
        if (!Read(f.text, value))
            return false;
    return true;
}

bool ReadTypedBox(wxTextCtrl* text, const std::string& label, double low, double high, bool whole,
                  double& value, const std::string& bounds)
{
    const std::string message = rules::ReadTypedField(label, low, high, whole,
                                                      text->GetValue().utf8_string(), value, bounds);
    if (message.empty())
        return true;
    platform::ShowError(message);
    // Focus and selection come after the message is shown, so the next typing replaces the refused
    // text.
    text->SetFocus();
    text->SelectAll();
    return false;
}

bool ReadTypedBox(CNumSpinCtrl* spin, const std::string& label, double low, double high,
                  bool whole, double& value, const std::string& bounds)
{
    return ReadTypedBox(spin->GetBuddy(), label, low, high, whole, value, bounds);
}

void ShowStoredText(wxTextCtrl* box, const wxString& text, std::size_t limit)
{
    // No limit while the text goes in: a box never takes part of a text.
    box->SetMaxLength(0);
    // ChangeValue, unlike SetValue, sends no text event, so filling the box does not look like
    // typing.
    box->ChangeValue(text);
    // With a limit of 10, a stored text of 14 characters sets the limit to 14, and one of 3 leaves
    // it at 10.
    box->SetMaxLength(static_cast<unsigned long>(std::max(limit, text.length())));
}

void ShowStoredValue(CNumSpinCtrl* spin, double value)
{
    // The value goes in through the spin first; the check below then replaces only the text, when
    // rounding has changed it.
    spin->SetValue(value);
    double shown = 0;
    // For example, 1.234 shown as "1.23" reads back as a different number, so the box gets the
    // round-trip text. Values that are not finite skip this, as NaN never compares equal even to
    // itself.
    if (std::isfinite(value) &&
        (rules::ReadNumber(spin->GetBuddy()->GetValue().utf8_string(), shown) !=
             rules::Typed::Number ||
         shown != value))
        spin->GetBuddy()->ChangeValue(wxString::FromUTF8(rules::RoundTripText(value)));
}

CNumSpinCtrl* WholeSpin(wxWindow* parent, double low, double high, std::optional<long> value,
                        int id)
{
    return DecimalSpin(parent, low, high, 1.0, 0,
                       value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt,
                       id);
}

CNumSpinCtrl* DecimalSpin(wxWindow* parent, double low, double high, double step, int decimals,
                          std::optional<double> value, int id)
{
    auto* spin = new CNumSpinCtrl(parent, id);
    spin->SetDecimals(decimals);
    spin->SetTrimTrailingZeros(false);
    spin->SetLimits(low, high, step);
    // Without a value the box is blanked as the last step, so it does not show a 0 that could be
    // taken for a stored one.
    if (value)
        ShowStoredValue(spin, *value);
    else
        spin->GetBuddy()->ChangeValue(wxString());
    return spin;
}
