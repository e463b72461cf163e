/*
 * Lists weather stations and edits one of them through a form, leaving the queries, checks and
 * writes to the refdata functions. The list passes the current row's id to the form, then refills
 * itself and reselects the station once the form has ended with OK. The form keeps the loaded
 * record in m_values, builds its controls, spreads the record over them and notes the texts it
 * then shows. On OK the controls are read into a copy of that record, which is checked, saved and
 * announced with RowsChanged before it replaces m_values. A refused value or a database error on
 * saving leaves the form open with m_values as it was.
 */
#include "refdata/ui/StationDialogs.h"

#include "exchange/ui/StationExportDialog.h"

#include "db/Database.h"
#include "db/RowNotices.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/EnableCommands.h"
#include "platform/Platform.h"
#include "refdata/ui/ListGrid.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// The refdata strings are UTF-8, so texts are converted here on their way into a control and by
// Utf8 on their way back. FromUTF8 gives an empty string for bytes that are not valid UTF-8.
wxString Wx(const std::string& text)
{
    return wxString::FromUTF8(text);
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

void ShowDatabaseError(const CDBException& e)
{
    platform::ShowError(e.GetErrorMessage());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Weather Stations

CStationdialog::CStationdialog(wxWindow* parent, CDatabase& db, CCorvathSet* workingSet)
    : CBaseDialog(parent, wxID_ANY, "Weather Stations"), m_db(db), m_pWorkingSet(workingSet)
{
    auto* content = new wxBoxSizer(wxHORIZONTAL);
    m_grid = new CListGrid(this, IDC_GRID, "Station ID", "Station Name", 0.2);
    // Activating a row takes the same path as the Edit button, including its test for a current
    // row.
    m_grid->onActivate = [this] { OnEdit(); };
    content->Add(m_grid, 1, wxEXPAND | wxRIGHT, Margin());

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_edit = new wxButton(this, IDC_EDIT, "Edit");
    m_delete = new wxButton(this, IDC_DELETE, "Delete");
    auto* exportList = new wxButton(this, IDC_EXPORT_LIST, "Export list");
    auto* add = new wxButton(this, IDC_NEW, "New");
    auto* close = new wxButton(this, wxID_OK, "Close");
    m_showAll = new wxCheckBox(this, IDC_SHOW_ALL, "Show All");
    for (wxWindow* w : {static_cast<wxWindow*>(m_edit), static_cast<wxWindow*>(m_delete),
                        static_cast<wxWindow*>(exportList), static_cast<wxWindow*>(add)})
        buttons->Add(w, 0, wxEXPAND | wxBOTTOM, Margin() / 2);
    buttons->AddSpacer(Margin());
    buttons->Add(m_showAll, 0, wxBOTTOM, Margin());
    buttons->AddStretchSpacer();
    buttons->Add(close, 0, wxEXPAND);
    content->Add(buttons, 0, wxEXPAND);

    // The metadata of every station that has observations.
    exportList->Bind(wxEVT_BUTTON,
                     [this](wxCommandEvent&)
                     {
                         CStationExportDialog dialog(this, m_db);
                         dialog.ShowModal();
                     });

    m_edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); });
    m_showAll->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowAll(); });
    // Close carries wxID_OK and there is no Cancel button, so Escape is pointed at the same id and
    // leaves the list as Close does.
    SetEscapeId(wxID_OK);

    // FillList writes to the grid and to the Edit and Delete buttons, so it has to wait until all
    // three exist.
    FinishLayout(content, nullptr, m_grid);
    FillList();
}

void CStationdialog::FillList()
{
    std::vector<std::pair<std::string, std::string>> rows;
    try
    {
        for (const refdata::StationRow& row : refdata::StationListRows(m_db, m_bShowAll))
            rows.emplace_back(row.id, row.name);
    }
    catch (const CDBException&)
    {
        // The grid shows what was read before the error.
    }
    // The rows are gathered first and handed over in one call. With no rows, Edit and Delete are
    // both switched off, while New, Export list and Show All stay usable.
    m_grid->SetRows(rows);
    m_edit->Enable(!rows.empty());
    // Delete may be the button just pressed when the last station disappears, so it is disabled
    // through the helper that looks after the focus rather than by a plain Enable.
    gui::EnableKeepingFocus(m_delete, !rows.empty());
}

void CStationdialog::OnEdit()
{
    const int row = m_grid->CurrentRow();
    if (row < 0)
        return;
    const std::string id = m_grid->Cell(row, 0);
    refdata::StationValues values;
    // The values read here are not used: the call only tells whether the record can be loaded. The
    // editor reads the record again in its constructor.
    if (!refdata::LoadStation(m_db, id, values))
        return;
    CEditStationDialog editor(this, m_db, id, false);
    if (editor.ShowModal() == wxID_OK)
    {
        FillList();
        // The id field is read-only for an existing station, so the id taken before the edit still
        // finds the row after the refill.
        m_grid->SelectKey(id);
    }
}

void CStationdialog::OnNew()
{
    CEditStationDialog editor(this, m_db, std::string(), true);
    if (editor.ShowModal() == wxID_OK)
    {
        FillList();
        // OnOK stores the saved record in the editor's m_values just before it ends with wxID_OK,
        // so the id typed for the new station can be read from there once ShowModal returns.
        m_grid->SelectKey(editor.Values().stationId);
    }
}

void CStationdialog::OnDelete()
{
    const int row = m_grid->CurrentRow();
    if (row < 0)
        return;
    const std::string id = m_grid->Cell(row, 0);
    refdata::StationValues values;
    if (!refdata::LoadStation(m_db, id, values))
        return;
    // The question needs the station's name, which is why the record was loaded first. Only an
    // explicit Yes goes on to the delete; No is the default button.
    if (platform::Get().Message(refdata::DeleteStationQuestion(id, values.name), "Corvath",
                                platform::Buttons::YesNoDefaultNo,
                                platform::Icon::Warning) != platform::Answer::Yes)
        return;
    try
    {
        platform::BusyCursor busy;
        refdata::DeleteStationRecords(m_db, id);
        // The notices come after the delete and inside the try, so a delete that throws announces
        // nothing. The first two tables are announced with the station's id, the seven below
        // without a key.
        for (const char* table : {"WXObs", "cvrUserVals"})
            RowsChanged(&m_db, table, {id});
        for (const char* table : {"cvrSIGCatalog", "cvrSowOptions", "cvrSowThresholds", "cvrInit",
                                  "cvrLFI", "cvrFireOptions", "cvrFireAssociations"})
            RowsChanged(&m_db, table);
    }
    catch (const CDBException& e)
    {
        ShowDatabaseError(e);
    }
    // The refill also runs after an error, so the list follows what the database now holds instead
    // of assuming that the delete took place.
    FillList();
}

// m_bShowAll leads and the check box follows: each call flips the flag, writes it to the box and
// refills the list. A click has already toggled the box, so writing the flag back changes nothing
// then, and a direct call keeps the two in step as well. SetValue sends no check box event, so
// this does not call itself again.
void CStationdialog::OnShowAll()
{
    m_bShowAll = !m_bShowAll;
    m_showAll->SetValue(m_bShowAll);
    FillList();
}

// ---------------------------------------------------------------------------------------------
// Station Information

CEditStationDialog::CEditStationDialog(wxWindow* parent, CDatabase& db,
                                       const std::string& stationId, bool addNew)
    : CBaseDialog(parent, wxID_ANY, "Station Information"), m_db(db), m_bAddNew(addNew)
{
    // The defaults go in first in both modes; for an existing station the stored record is then
    // loaded over them.
    m_values = refdata::NewStationValues();
    if (!addNew)
    {
        try
        {
            refdata::LoadStation(db, stationId, m_values);
        }
        catch (const CDBException& e)
        {
            ShowDatabaseError(e);
        }
    }
    // Build must come first, because Load writes to the controls it creates and then records the
    // texts they show.
    Build();
    Load();
}

// Clearing also drops the selection, so an entry has to be selected again after each call.
void CEditStationDialog::Fill(wxChoice* choice, const std::vector<std::string>& entries)
{
    choice->Clear();
    for (const std::string& entry : entries)
        choice->Append(Wx(entry));
}

// Gives the whole text of the selected entry, from which callers take the leading number or
// letters. An empty string means that nothing is selected.
std::string CEditStationDialog::Chosen(const wxChoice* choice)
{
    const int index = choice->GetSelection();
    return index == wxNOT_FOUND ? std::string() : Utf8(choice->GetString(index));
}

void CEditStationDialog::Build()
{
    const int gap = Margin() / 2;
    // Six columns make three pairs of label and control per row, filled from left to right in the
    // order of the add calls. The 31 pairs give ten full rows and one pair in an eleventh.
    auto* grid = new wxFlexGridSizer(0, 6, gap, Margin());
    auto add = [&](const wxString& label, wxWindow* control)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0, wxEXPAND);
    };
    auto choice = [&](int id)
    { return new wxChoice(this, id, wxDefaultPosition, wxSize(200, -1)); };
    auto text = [&](int id, int limit)
    {
        auto* t = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(200, -1));
        t->SetMaxLength(limit);
        return t;
    };
    auto check = [&](int id) { return new wxCheckBox(this, id, wxString()); };
    auto spin = [&](int id, double low, double high, double step, int decimals, bool trim)
    {
        auto* s = new CNumSpinCtrl(this, id);
        s->SetDecimals(decimals);
        s->SetTrimTrailingZeros(trim);
        s->SetLimits(low, high, step);
        return s;
    };
    auto date = [&](int id)
    {
        auto* t = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(80, -1));
        // Five characters hold the longest month/day, such as 12/31.
        t->SetMaxLength(5);
        t->SetToolTip("Month/day, such as 3/15");
        return t;
    };

    // The controls are created in the order in which Tab should visit them, since wxWidgets takes
    // the Tab order from the order of creation. Moving one of these lines moves the field in that
    // order, while its place on the form comes from the add calls further down.
    m_id = text(IDC_STATION_ID, 6);
    m_name = text(IDC_NAME, 20);
    m_stationType = choice(IDC_STATION_TYPE);
    m_fuelModel = choice(IDC_FUEL_MODEL);
    m_use88 = check(IDC_USE88);
    m_obsAgency = choice(IDC_OBS_AGENCY);
    m_agencyUnit = text(IDC_AGENCY_UNIT, 20);
    // The step of 0.01 degree is coarser than the five decimals the field holds, so a finer
    // position has to be typed.
    m_latitude = spin(IDC_LATITUDE, -90, 90, 0.01, 5, true);
    m_longitude = spin(IDC_LONGITUDE, -180, 180, 0.01, 5, true);
    // Whole numbers: the typed text is what the checks read, never a value the control made of it.
    m_elevation = spin(IDC_ELEVATION, 0, 30000, 1, 0, false);
    m_avgPrecip = spin(IDC_AVG_PRECIP, 0, 200, 0.1, 2, false);
    m_slopePosition = choice(IDC_SLOPE_POSITION);
    m_slopeClass = choice(IDC_SLOPE_CLASS);
    m_state = choice(IDC_STATE);
    m_county = choice(IDC_COUNTY);
    m_aspect = choice(IDC_ASPECT);
    m_climateClass = choice(IDC_CLIMATE_CLASS);
    m_orvaRegion = choice(IDC_ORVA_REGION);
    m_greenUp = date(IDC_GREEN_UP);
    m_freeze = date(IDC_FREEZE);
    m_herbAnnual = check(IDC_HERB_ANNUAL);
    m_fm1Eq10 = check(IDC_FM1_EQ_10);
    m_deciduous = check(IDC_DECIDUOUS);
    m_start1000 = spin(IDC_START1000, 0, 100, 1, 2, false);
    m_kbdi = spin(IDC_KBDI, 0, 800, 1, 0, false);
    m_useDormant = check(IDC_USE_DORMANT);
    m_dormant = date(IDC_DORMANT);
    m_useStick = check(IDC_USE_STICK);
    m_obsHour = choice(IDC_OBS_HOUR);
    m_wrccId = text(IDC_WRCC_ID, 4);
    m_nesdisId = text(IDC_NESDIS_ID, 8);

    add("Station ID:", m_id);
    add("Name:", m_name);
    add("Station Type:", m_stationType);
    add("NFDRS Fuel Model:", m_fuelModel);
    add("Use 88 NFDRS Fuel Model:", m_use88);
    add("Observing Agency:", m_obsAgency);
    add("Agency Unit:", m_agencyUnit);
    add("Latitude (Deg):", m_latitude);
    add("Longitude (Deg):", m_longitude);
    add("Elevation (ft):", m_elevation);
    add("Average Precip: (in):", m_avgPrecip);
    add("Slope Position:", m_slopePosition);
    add("Slope Class:", m_slopeClass);
    add("State:", m_state);
    add("County:", m_county);
    add("Aspect:", m_aspect);
    add("Climate Class:", m_climateClass);
    add("ORVA Region:", m_orvaRegion);
    add("Green Up Date:", m_greenUp);
    add("Earliest Freeze Date:", m_freeze);
    add("Herbs are Annuals:", m_herbAnnual);
    add("FM 1 = FM 10 (88 Only):", m_fm1Eq10);
    add("Deciduous Shrubs (88 Only):", m_deciduous);
    add("Start FM 1000:", m_start1000);
    add("Start KBDI:", m_kbdi);
    add("Use Brush Dormant Date:", m_useDormant);
    add("Brush Dormant Date:", m_dormant);
    add("Use Weighed 10-Hr Sticks", m_useStick);
    add("Regular Scheduled Obs Hour:", m_obsHour);
    add("WRCC ID:", m_wrccId);
    add("NESDIS ID:", m_nesdisId);

    m_state->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnStateChange(); });
    m_climateClass->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnClimateClass(); });
    m_climateClass->Bind(wxEVT_KILL_FOCUS,
                         [this](wxFocusEvent& event)
                         {
                             // Skip lets wxWidgets go on with its own handling of the lost focus,
                             // which this handler would otherwise end. OnClimateClass then runs on
                             // leaving the list even when the entry was not changed.
                             event.Skip();
                             OnClimateClass();
                         });
    m_use88->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableDependents(); });
    m_useDormant->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableDependents(); });
    // The handler does not skip the event, so the dialog's built-in OK handling does not run and
    // the form closes only when OnOK calls EndModal.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);

    // An existing station's id cannot be edited, so the name field takes its place here.
    FinishLayout(grid, StandardButtons(wxOK | wxCANCEL), m_bAddNew ? m_id : m_name);
}

// The order matters: lists are filled before an entry is selected in them, the state is chosen
// before its counties are fetched, and the shown texts are recorded after the last control has
// been set.
void CEditStationDialog::Load()
{
    const refdata::StationValues& v = m_values;
    Fill(m_fuelModel, refdata::FuelModelEntries());
    Fill(m_aspect, refdata::AspectEntries());
    Fill(m_slopePosition, refdata::SlopePositionEntries());
    Fill(m_slopeClass, refdata::SlopeClassEntries());
    Fill(m_climateClass, refdata::ClimateClassEntries());
    Fill(m_orvaRegion, refdata::OrvaRegionEntries());
    Fill(m_obsHour, refdata::ObsHourEntries());
    try
    {
        Fill(m_obsAgency, refdata::ObservingAgencyEntries(m_db));
        Fill(m_stationType, refdata::StationTypeEntries(m_db));
        Fill(m_state, refdata::StateEntries(m_db));
    }
    catch (const CDBException& e)
    {
        ShowDatabaseError(e);
    }

    // These are the starting values of a new station; the branch for an existing one overwrites
    // them. Latitude and longitude get none here and are set further down only when the record has
    // them.
    m_elevation->SetValue(0.0);
    m_avgPrecip->SetValue(0.0);
    m_start1000->SetValue(0.0);
    m_kbdi->SetValue(0.0);
    m_useStick->SetValue(true);
    m_greenUp->ChangeValue(Wx(refdata::MonthDayText(v.greenUp)));
    m_freeze->ChangeValue(Wx(refdata::MonthDayText(v.freeze)));
    m_dormant->ChangeValue(Wx(refdata::MonthDayText(v.dormant)));
    if (m_bAddNew)
    {
        // A new station observes at 13:00 unless another hour is chosen.
        m_obsHour->SetSelection(refdata::FindPrefix(refdata::ObsHourEntries(), "13"));
    }
    else
    {
        // Used where the stored value is compared as text with the start of an entry, while
        // FindCode is used for numeric codes. A value without a matching entry leaves the list
        // unselected, and ReadControls then keeps the stored one.
        auto select =
            [](wxChoice* choice, const std::vector<std::string>& entries, const std::string& prefix)
        { choice->SetSelection(refdata::FindPrefix(entries, prefix)); };
        m_id->ChangeValue(Wx(v.stationId));
        m_id->SetEditable(false);
        m_name->ChangeValue(Wx(v.name));
        m_stationType->SetSelection(
            refdata::FindCode(refdata::StationTypeEntries(m_db), v.stnType));
        select(m_fuelModel, refdata::FuelModelEntries(), v.fuelModel);
        m_use88->SetValue(v.use88);
        m_obsAgency->SetSelection(
            refdata::FindCode(refdata::ObservingAgencyEntries(m_db), v.obsAgy));
        m_agencyUnit->ChangeValue(Wx(v.obsUnit));
        if (v.latitude)
            m_latitude->SetValue(*v.latitude);
        if (v.longitude)
            m_longitude->SetValue(*v.longitude);
        m_elevation->SetValue(static_cast<double>(v.elevation.value_or(0)));
        m_avgPrecip->SetValue(v.avgPrecip);
        select(m_slopePosition, refdata::SlopePositionEntries(), v.slopePosition);
        select(m_slopeClass, refdata::SlopeClassEntries(), std::to_string(v.slopeClass));
        m_state->SetStringSelection(Wx(v.state));
        // FillCounties asks for the counties of the state selected in the list, so it has to
        // follow the selection of the state and precede that of the county.
        FillCounties();
        if (v.county)
        {
            char code[16];
            // The county is matched as text, so its number is padded to three digits: 7 is looked
            // up as 007. A bare 7 would also match the start of a code such as 701.
            std::snprintf(code, sizeof code, "%03ld", *v.county);
            std::vector<std::string> counties;
            for (unsigned i = 0; i < m_county->GetCount(); ++i)
                counties.push_back(Utf8(m_county->GetString(i)));
            m_county->SetSelection(refdata::FindPrefix(counties, code));
        }
        select(m_aspect, refdata::AspectEntries(), v.aspect);
        m_climateClass->SetSelection(
            refdata::FindCode(refdata::ClimateClassEntries(), v.climateClass));
        m_orvaRegion->SetSelection(refdata::FindCode(refdata::OrvaRegionEntries(), v.orvaRegion));
        m_herbAnnual->SetValue(v.herbAnnual);
        m_fm1Eq10->SetValue(v.fm1EqualsFm10);
        m_deciduous->SetValue(v.deciduous);
        m_start1000->SetValue(v.start1000);
        m_kbdi->SetValue(static_cast<double>(v.startKbdi.value_or(0)));
        m_useDormant->SetValue(v.useDormant);
        m_useStick->SetValue(v.useStick);
        if (v.regularHour)
            m_obsHour->SetSelection(refdata::FindCode(refdata::ObsHourEntries(), *v.regularHour));
        m_wrccId->ChangeValue(Wx(v.wrccId));
        m_nesdisId->ChangeValue(Wx(v.nesdisId));
    }
    EnableDependents();
    // The texts are taken from the controls, not from m_values, so an untouched field later
    // compares equal to what it showed. A stored latitude with seven decimals is shown with at
    // most five, and the comparison keeps the fuller number from being replaced by the shortened
    // one on OK.
    m_shownNumbers = NumberTexts();
    for (wxTextCtrl* date : {m_greenUp, m_freeze, m_dormant})
        m_shownDates[date] = date->GetValue();
}

void CEditStationDialog::FillCounties()
{
    // The list is emptied before the query, so an error leaves no counties of the state chosen
    // before.
    m_county->Clear();
    try
    {
        Fill(m_county, refdata::CountyEntries(m_db, Chosen(m_state)));
    }
    catch (const CDBException& e)
    {
        ShowDatabaseError(e);
    }
}

void CEditStationDialog::OnStateChange()
{
    FillCounties();
}

// Replaces whatever Start FM 1000 holds, a typed number included, with the value for the selected
// class; without a selection it does nothing. Load selects the class from code, which sends no
// choice event, so the stored number is not replaced while the form is being filled.
void CEditStationDialog::OnClimateClass()
{
    const std::string entry = Chosen(m_climateClass);
    if (entry.empty())
        return;
    m_start1000->SetValue(refdata::Start1000ForClimateClass(refdata::LeadingCode(entry)));
    Refresh();
}

// Only switches the controls on and off. Their contents stay, and ReadControls reads them whether
// they are enabled or not.
void CEditStationDialog::EnableDependents()
{
    m_fm1Eq10->Enable(m_use88->GetValue());
    m_deciduous->Enable(m_use88->GetValue());
    m_dormant->Enable(m_useDormant->GetValue());
}

// Works from top to bottom and stops at the first refused number or date, so after false `v` is
// partly overwritten. OnOK therefore passes a copy of m_values, which also supplies the values to
// keep.
bool CEditStationDialog::ReadControls(refdata::StationValues& v)
{
    // A list that shows no entry (the stored value is not among its entries, or the list is
    // empty, as the station types and agencies of a new database are) keeps the value in `v`.
    auto code = [](const wxChoice* choice, long kept)
    { return choice->GetSelection() == wxNOT_FOUND ? kept : refdata::LeadingCode(Chosen(choice)); };
    // `n` is the length of the stored letter code at the start of an entry: one letter for fuel
    // model, slope position and aspect, two for the state.
    auto letters = [](const wxChoice* choice, const std::string& kept, std::size_t n)
    { return choice->GetSelection() == wxNOT_FOUND ? kept : Chosen(choice).substr(0, n); };
    v.stationId = Utf8(m_id->GetValue());
    v.name = Utf8(m_name->GetValue());
    v.stnType = code(m_stationType, v.stnType);
    v.fuelModel = letters(m_fuelModel, v.fuelModel, 1);
    v.use88 = m_use88->GetValue();
    v.obsAgy = code(m_obsAgency, v.obsAgy);
    v.obsUnit = Utf8(m_agencyUnit->GetValue());
    // The numbers as typed: a text that is not wholly a number within its field's bounds is
    // refused with a message naming the field, never read from its leading digits. A field left
    // as it was shown keeps the stored value.
    const refdata::StationNumberTexts numbers = NumberTexts();
    if (const std::string message =
            refdata::ReadStationNumbers(numbers, v, m_bAddNew ? nullptr : &m_shownNumbers);
        !message.empty())
    {
        platform::Get().Message(message, "Corvath", platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    v.slopePosition = letters(m_slopePosition, v.slopePosition, 1);
    v.slopeClass = code(m_slopeClass, v.slopeClass);
    v.state = letters(m_state, v.state, 2);
    const std::string county = Chosen(m_county);
    // Unlike the other lists, an unselected county clears the value. Choosing another state
    // refills this list with nothing selected, and the old number would then be paired with the
    // wrong state.
    v.county = county.empty() ? std::nullopt : std::optional<long>(refdata::LeadingCode(county));
    v.aspect = letters(m_aspect, v.aspect, 1);
    v.climateClass = code(m_climateClass, v.climateClass);
    v.orvaRegion = code(m_orvaRegion, v.orvaRegion);
    v.herbAnnual = m_herbAnnual->GetValue();
    v.fm1EqualsFm10 = m_fm1Eq10->GetValue();
    v.deciduous = m_deciduous->GetValue();
    v.useDormant = m_useDormant->GetValue();
    v.useStick = m_useStick->GetValue();
    if (m_obsHour->GetSelection() != wxNOT_FOUND)
        v.regularHour = refdata::LeadingCode(Chosen(m_obsHour));
    v.wrccId = Utf8(m_wrccId->GetValue());
    v.nesdisId = Utf8(m_nesdisId->GetValue());

    struct DateField
    {
        wxTextCtrl* text;
        COleDateTime* date;
        const char* label;
    };
    // Each entry ties a control to the date it fills and the name used in the warning. Load has
    // put the same three controls into m_shownDates, so the at() below finds its key.
    for (const DateField& field : {DateField{m_greenUp, &v.greenUp, "Green Up Date"},
                                   DateField{m_freeze, &v.freeze, "Earliest Freeze Date"},
                                   DateField{m_dormant, &v.dormant, "Brush Dormant Date"}})
    {
        // A date left as it was shown keeps the stored date (no date too).
        if (!m_bAddNew && field.text->GetValue() == m_shownDates.at(field.text))
            continue;
        if (!refdata::ParseMonthDayText(Utf8(field.text->GetValue()), *field.date, *field.date))
        {
            platform::ShowWarning(std::string("Please enter the ") + field.label +
                                  " as month/day, such as 3/15.");
            field.text->SetFocus();
            return false;
        }
    }
    return true;
}

refdata::StationNumberTexts CEditStationDialog::NumberTexts() const
{
    auto typed = [](CNumSpinCtrl* spin) { return Utf8(spin->GetBuddy()->GetValue()); };
    // The texts are given by position, so their order has to match the fields of
    // StationNumberTexts. They come from the edit boxes beside the spin buttons, exactly as typed,
    // so that a text which is no number can still be refused.
    return {typed(m_latitude),  typed(m_longitude), typed(m_elevation),
            typed(m_avgPrecip), typed(m_start1000), typed(m_kbdi)};
}

void CEditStationDialog::OnOK()
{
    // Everything is done on a copy, so a refused or failed attempt leaves m_values as loaded,
    // ready to serve as the old record on the next try.
    refdata::StationValues values = m_values;
    if (!ReadControls(values))
        return;
    try
    {
        const std::string message = refdata::CheckStation(m_db, values, m_bAddNew);
        if (!message.empty())
        {
            platform::Get().Message(message, "Corvath", platform::Buttons::Ok,
                                    platform::Icon::Error);
            return;
        }
        // The busy cursor starts after the check, so a refusal is shown with the normal cursor.
        platform::BusyCursor busy;
        // For an existing station the record as loaded goes along with the new one; a new station
        // has none, so null is passed.
        refdata::SaveStation(m_db, values, m_bAddNew, m_bAddNew ? nullptr : &m_values);
        RowsChanged(&m_db, "WxStation", {values.stationId});
        // Their daily marks and calculated state of weather follow the station's hour, latitude
        // and climate class.
        RowsChanged(&m_db, "WXObs", {values.stationId});
    }
    catch (const CDBException& e)
    {
        ShowDatabaseError(e);
        return;
    }
    // Set only after the save has succeeded, and before EndModal, because the list reads the new
    // station's id through Values() once the dialog has ended.
    m_values = values;
    EndModal(wxID_OK);
}
