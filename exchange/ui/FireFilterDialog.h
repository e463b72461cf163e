// The "Select Fire Types To Import" dialog (288): fifteen check boxes, one per WFMI fire-type
// code (10 x fire type + protection type); a WFMI import reads only the fires whose code is
// checked. Each dialog starts with only code 11 checked; nothing is remembered between imports.
#pragma once

#include "exchange/FireFileImport.h"
#include "gui/BaseDialog.h"

#include <array>

class wxCheckBox;

class CFireFilterDialog : public CBaseDialog
{
public:
    static constexpr int kCodes = 15;
    // The codes in the order of the check boxes, with their ids and texts.
    static const std::array<int, kCodes> kCode;
    static const std::array<int, kCodes> kId;
    static const std::array<const char*, kCodes> kText;

    explicit CFireFilterDialog(wxWindow* parent);

    // Whether fires of a code (11 ... 49) are imported; false for a code not in the list.
    bool Imports(int code) const;
    // The choice as the readers take it.
    FireTypeFilter Filter() const;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    void OnSelectAll();
    void OnClearAll();
    void OnOK();

    std::array<bool, kCodes> m_bFlags{};
    std::array<wxCheckBox*, kCodes> m_boxes{};
};
