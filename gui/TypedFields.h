// The number fields of an option dialog and the texts they showed when the dialog was filled.
//
// A field whose text the user left as it was shown keeps the stored value, whatever it is: also a
// value outside the field's bounds or none at all, which the dialog shows as stored instead of
// clamping it or replacing it by 0. A field the user changed is read by the rule of every typed
// number (rules::ReadTypedField): a number within the field's bounds, else a message that names
// the field and its bounds, after which the dialog stays open and stores nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

class CNumSpinCtrl;
class wxTextCtrl;
class wxWindow;

class CTypedFields
{
public:
    // Adds a text field (or the edit box of a spin control) with its label and bounds; the text it
    // shows now is what "unchanged" means. `bounds` replaces "low to high" in messages.
    void Add(wxTextCtrl* text, const std::string& label, double low, double high, bool whole,
             const std::string& bounds = {});
    void Add(CNumSpinCtrl* spin, const std::string& label, double low, double high, bool whole,
             const std::string& bounds = {});

    // Takes every field's current text as the text shown (after the dialog filled them again).
    void MarkShown();
    void MarkShown(wxTextCtrl* text);
    void MarkShown(CNumSpinCtrl* spin);
    // Takes every field as changed, whatever it shows: after the dialog put values into the
    // fields that are to be stored as shown (standard defaults, say).
    void MarkAllChanged();

    // Whether the user changed the field's text since it was shown.
    bool Changed(const wxTextCtrl* text) const;
    bool Changed(const CNumSpinCtrl* spin) const;

    // Reads a field: true with no value when it is unchanged (the stored value stays), true with
    // the value when a changed text is a number within the bounds; false when it is not, after the
    // message naming the field and its bounds was shown and the field took the focus.
    bool Read(const wxTextCtrl* text, std::optional<double>& value) const;
    bool Read(const CNumSpinCtrl* spin, std::optional<double>& value) const;

    // Reads every field in the order added and stops at the first refused one (its message
    // shown): whether all were taken.
    bool ReadAll() const;

    // The problem of a changed field, or "" (no message shown): for checks before showing one.
    std::string Problem(const wxTextCtrl* text) const;
    // Whether every field would be taken by Read (no message shown).
    bool AllTaken() const;

private:
    struct Field
    {
        wxTextCtrl* text;
        std::string label;
        double low;
        double high;
        bool whole;
        std::string bounds;
        wxString shown;
    };
    const Field* Find(const wxTextCtrl* text) const;
    std::vector<Field> m_fields;
};

// Reads a field that is always taken (not only when changed) by the rule of every typed number
// (rules::ReadTypedField): true with the value when its text is a number within the bounds (a
// whole number where `whole`); false when it is blank, no number, a fraction in a whole-number
// field or outside the bounds, after the message naming the field was shown and the field took
// the focus.
bool ReadTypedBox(wxTextCtrl* text, const std::string& label, double low, double high, bool whole,
                  double& value, const std::string& bounds = {});
bool ReadTypedBox(CNumSpinCtrl* spin, const std::string& label, double low, double high,
                  bool whole, double& value, const std::string& bounds = {});

// Shows a stored text in a box that takes at most `limit` typed characters: a longer stored text
// is shown whole (the box then takes as many characters as it has) instead of being cut.
void ShowStoredText(wxTextCtrl* box, const wxString& text, std::size_t limit);

// Shows a stored value in a number spin with the spin's decimals, or with as many as the value
// needs when those would round it (0.005 in a box of two decimals shows as "0.005", not "0.01"):
// the text shown reads back as the stored value, so that a field left as shown stores what was
// stored. The arrows' position follows the value.
void ShowStoredValue(CNumSpinCtrl* spin, double value);

// A whole-number field with arrows between `low` and `high` that shows `value` as stored (also
// outside the bounds), or nothing for no value: the arrows keep to the bounds, the typed text is
// never clamped.
CNumSpinCtrl* WholeSpin(wxWindow* parent, double low, double high, std::optional<long> value,
                        int id = -1);
// The same with `decimals` places and the arrows' step.
CNumSpinCtrl* DecimalSpin(wxWindow* parent, double low, double high, double step, int decimals,
                          std::optional<double> value, int id = -1);
