/*
 * Lets the user choose either one station or group, or a range of record numbers. The picker fills
 * a grid with key and text rows from refdata, refills it when the show-all box changes, and stores
 * the current row's key before closing with OK. The delete dialog reads both ends as whole
 * numbers, has refdata check them and asks for confirmation, then deletes the range itself or
 * leaves that to the caller. Callers read the chosen key or range after ShowModal has returned
 * wxID_OK.
 */
#include "refdata/ui/SelectionDialogs.h"

#include "db/Database.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/TypedFields.h"
#include "platform/Platform.h"
#include "refdata/Pickers.h"
#include "refdata/ui/ListGrid.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <climits>

// ---------------------------------------------------------------------------------------------
// The pickers

CSelPickerDialog::CSelPickerDialog(wxWindow* parent, CDatabase& db, bool withSigs)
    : CBaseDialog(parent, wxID_ANY,
                  withSigs ? "Select SIG or Station" : "Select a weather station..."),
      m_db(db), m_bWithSigs(withSigs)
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    m_grid = new CListGrid(this, IDC_GRID, "Station ID", "Station Name", 1.0 / 3.0);
    m_grid->onActivate = [this] { OnOK(); };
    content->Add(m_grid, 1, wxEXPAND | wxBOTTOM, Margin() / 2);
    m_showAllBox = new wxCheckBox(this, IDC_SHOW_ALL,
                                  withSigs ? "Show all SIGS/Stations" : "Show all stations");
    content->Add(m_showAllBox);
    m_showAllBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowAll(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    FinishLayout(content, StandardButtons(wxOK | wxCANCEL), m_grid);
    // The fill comes last because it writes into m_grid, which must exist by then.
    FillList();
}

// Builds the list anew from m_bShowAll and hands it to the grid in one call. The key goes into
// column 0, which is where OnOK reads it back.
void CSelPickerDialog::FillList()
{
    std::vector<std::pair<std::string, std::string>> rows;
    try
    {
        const auto picked = m_bWithSigs ? refdata::SigStationPickerRows(m_db, m_bShowAll)
                                        : refdata::StationPickerRows(m_db, m_bShowAll);
        for (const refdata::PickerRow& row : picked)
            rows.emplace_back(row.key, row.text);
    }
    catch (const CDBException&)
    {
        // The grid keeps the rows read before the error.
    }
    m_grid->SetRows(rows);
}

// Flips the flag and then sets the box from it, so a direct call works just like a click. SetValue
// sends no checkbox event, so this does not call itself again.
void CSelPickerDialog::OnShowAll()
{
    m_bShowAll = !m_bShowAll;
    m_showAllBox->SetValue(m_bShowAll);
    FillList();
}

void CSelPickerDialog::OnOK()
{
    m_key = m_grid->Cell(m_grid->CurrentRow(), 0);
    EndModal(wxID_OK);
}

CSelStationDialog::CSelStationDialog(wxWindow* parent, CDatabase& db)
    : CSelPickerDialog(parent, db, false)
{
}

CSelSIGStationDialog::CSelSIGStationDialog(wxWindow* parent, CDatabase& db)
    : CSelPickerDialog(parent, db, true)
{
}

// ---------------------------------------------------------------------------------------------
// Delete Records

namespace
{
// The largest end record a user may type: any end past the last record means the last one.
constexpr double kLastRecordTyped = INT_MAX;
} // namespace

CDelRecsDialog::CDelRecsDialog(wxWindow* parent, CRecordset& set, long count, long first,
                               bool deleteRows)
    : CBaseDialog(parent, wxID_ANY, "Delete Records"), m_set(set), m_count(count),
      m_bDelete(deleteRows)
{
    auto* fields = new wxFlexGridSizer(2, Margin() / 2, Margin());
    m_startSpin = new CNumSpinCtrl(this, IDC_START);
    m_endSpin = new CNumSpinCtrl(this, IDC_END);
    fields->Add(new wxStaticText(this, wxID_ANY, "Start Record:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_startSpin);
    fields->Add(new wxStaticText(this, wxID_ANY, "End Record:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_endSpin);
    // Both boxes start on the same record: with 120 records and first = 7 they propose 7 to 7,
    // within limits of 1 to 120. With one record or none there is no range to choose, so the boxes
    // are disabled. A first below 1 proposes nothing.
    for (CNumSpinCtrl* spin : {m_startSpin, m_endSpin})
    {
        spin->SetDecimals(0);
        spin->SetTrimTrailingZeros(true);
        if (count > 1)
            spin->SetLimits(1, static_cast<double>(count), 1);
        if (count <= 1)
            spin->Enable(false);
        if (first >= 1)
            spin->SetValue(static_cast<double>(first));
    }
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    FinishLayout(fields, StandardButtons(wxOK | wxCANCEL), m_startSpin->GetBuddy());
}

void CDelRecsDialog::OnOK()
{
    // Each box is read whole by the rule of every typed number: a blank, "1,000", "12.5" or
    // "abc" is refused by the field's name and nothing is deleted. The start is a record of the
    // set; an end past the last record is taken as the last one.
    double typedStart = 0, typedEnd = 0;
    // std::max keeps the start's range valid for an empty set, as 1 to 1 instead of 1 to 0. When
    // the start is refused, the end is not read, so one message appears at a time.
    if (!ReadTypedBox(m_startSpin, "Start Record", 1, static_cast<double>(std::max(m_count, 1L)),
                      true, typedStart) ||
        !ReadTypedBox(m_endSpin, "End Record", 1, kLastRecordTyped, true, typedEnd))
        return;
    const long start = static_cast<long>(typedStart);
    // Not const, since the check below may lower it: with 120 records, 100 to 999 becomes 100 to
    // 120, and the question then names the range that will really be deleted.
    long end = static_cast<long>(typedEnd);
    const std::string message = refdata::CheckDeleteRange(start, end, m_count);
    if (!message.empty())
    {
        platform::Get().Message(message, "Corvath", platform::Buttons::Ok, platform::Icon::Error);
        return;
    }
    if (platform::Get().Message(refdata::DeleteRangeQuestion(start, end), "Corvath",
                                platform::Buttons::OkCancelDefaultCancel,
                                platform::Icon::Warning) != platform::Answer::Ok)
        return;
    if (m_bDelete)
    {
        try
        {
            // The busy cursor lives only inside the try block, so it is gone before an error
            // message is shown.
            platform::BusyCursor busy;
            refdata::DeleteRecordRange(m_set, start, end);
        }
        catch (const CDBException& e)
        {
            platform::ShowError(e.GetErrorMessage());
            return;
        }
    }
    // Reached only once the deletion has succeeded or has been left to the caller. After a
    // refusal, a cancelled question or a database error, Start() and End() keep their old values
    // and the dialog stays open.
    m_start = start;
    m_end = end;
    EndModal(wxID_OK);
}
