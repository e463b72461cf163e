/*
 * Shows fifteen check boxes for fire-type codes and turns the checked ones into the filter of an
 * import. The flags in m_bFlags are the state and the boxes mirror them: TransferDataToWindow
 * copies flags to boxes, TransferDataFromWindow copies them back. OnOK reads the boxes before it
 * closes, so Imports and Filter, which look at the flags alone, see a click only then. Code, id,
 * text, flag and box of one type share an index, so the three tables must keep the same order.
 */
#include "exchange/ui/FireFilterDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>

const std::array<int, CFireFilterDialog::kCodes> CFireFilterDialog::kCode = {
    11, 12, 13, 14, 15, 16, 19, 21, 22, 23, 25, 26, 37, 48, 49};
// Parallel to kCode: code 14 stands fourth there, so its box has the fourth id, 1384. The ids do
// not rise with the codes, so neither can be computed from the other.
const std::array<int, CFireFilterDialog::kCodes> CFireFilterDialog::kId = {
    1021, 1022, 1023, 1384, 1386, 1387, 1388, 1385, 1024, 1025, 1389, 1390, 1391, 1026, 1027};
const std::array<const char*, CFireFilterDialog::kCodes> CFireFilterDialog::kText = {
    "11 - Agency Land /  Agency Suppression",
    "12 - Agency Land / Other Federal Suppression",
    "13 - Agency Land / Non-Federal Suppression",
    "14 - Agency Land / Confine or Contain",
    "15 - Other Land / Agency Suppression / Threat to Agency",
    "16 - Other Land / Agency Suppression - Agreement",
    "19 - Agency Land / Appropriate Management Response",
    "21 - Agency Land / Natural Out / Agency Protection",
    "22 - Agency Land / Natural Out / Other Federal Protection",
    "23 - Agency  Land / Natural Out / Non-Federal Protection",
    "25 -Other Land /  Natural Out / Threat to Agency",
    "26 - Other Land / Natural Out / Agreement",
    "37 - Other Land / Agency Assist",
    "48 - Prescribed Burn / Within Prescription",
    "49 - Prescribed Natural / Within Prescription"};

namespace
{
constexpr int kIdSelectAll = 1507;
constexpr int kIdClearAll = 1508;
} // namespace

CFireFilterDialog::CFireFilterDialog(wxWindow* parent)
    : CBaseDialog(parent, wxID_ANY, "Select Fire Types To Import")
{
    // Set in the flags because the boxes do not exist yet; TransferDataToWindow shows it.
    m_bFlags[0] = true; // code 11
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* boxes = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < kCodes; ++i)
    {
        m_boxes[static_cast<std::size_t>(i)] = new wxCheckBox(
            this, kId[static_cast<std::size_t>(i)], kText[static_cast<std::size_t>(i)]);
        boxes->Add(m_boxes[static_cast<std::size_t>(i)], 0, wxALL, 3);
    }
    top->Add(boxes, 1, wxALL, 6);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxEXPAND | wxALL, 3);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND | wxALL, 3);
    auto* selectAll = new wxButton(this, kIdSelectAll, "Select All");
    buttons->Add(selectAll, 0, wxEXPAND | wxALL, 3);
    buttons->Add(new wxButton(this, kIdClearAll, "Clear All"), 0, wxEXPAND | wxALL, 3);
    top->Add(buttons, 0, wxLEFT, 6);
    FinishLayout(top, nullptr);
    // Select All, not OK, is the default button.
    selectAll->SetDefault();

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(); }, kIdSelectAll);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAll(); }, kIdClearAll);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

// Code 13 is found at index 2 and gives m_bFlags[2]; 17 is not in the table and gives false.
bool CFireFilterDialog::Imports(int code) const
{
    for (int i = 0; i < kCodes; ++i)
        if (kCode[static_cast<std::size_t>(i)] == code)
            return m_bFlags[static_cast<std::size_t>(i)];
    return false;
}

// Matched by code, not by position, so the filter's own table may be in another order. A filter
// code without a check box keeps the value a new FireTypeFilter has.
FireTypeFilter CFireFilterDialog::Filter() const
{
    FireTypeFilter filter;
    for (std::size_t i = 0; i < kCode.size(); ++i)
        for (std::size_t k = 0; k < FireTypeFilter::kCodes.size(); ++k)
            if (FireTypeFilter::kCodes[k] == kCode[i])
                filter.selected[k] = m_bFlags[i];
    return filter;
}

bool CFireFilterDialog::TransferDataToWindow()
{
    for (int i = 0; i < kCodes; ++i)
        m_boxes[static_cast<std::size_t>(i)]->SetValue(m_bFlags[static_cast<std::size_t>(i)]);
    return CBaseDialog::TransferDataToWindow();
}

bool CFireFilterDialog::TransferDataFromWindow()
{
    for (int i = 0; i < kCodes; ++i)
        m_bFlags[static_cast<std::size_t>(i)] = m_boxes[static_cast<std::size_t>(i)]->GetValue();
    return CBaseDialog::TransferDataFromWindow();
}

void CFireFilterDialog::OnSelectAll()
{
    m_bFlags.fill(true);
    TransferDataToWindow();
}

void CFireFilterDialog::OnClearAll()
{
    m_bFlags.fill(false);
    TransferDataToWindow();
}

void CFireFilterDialog::OnOK()
{
    TransferDataFromWindow();
    // EndModal may be called only while the dialog runs modally; otherwise the return code alone
    // is recorded.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}
