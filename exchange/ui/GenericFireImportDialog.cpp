/*
 * Lets the user describe a delimited fire file and imports it under one agency.
 * TransferDataToWindow resets the controls and then lays the agency's stored layout and defaults
 * over them. Region, unit and subunit form a chain: each choice fills the list below it and frees
 * that level's check box, and clearing a check box clears everything below. OnImportFireData
 * freezes the controls into a layout, runs the import with it, stores it and ends the dialog; the
 * caller then reads m_nResult and m_result. The file path must be set before the dialog is shown,
 * since the import button displays it.
 */
#include "exchange/ui/GenericFireImportDialog.h"

#include "db/Database.h"
#include "platform/Platform.h"

#include <sqlite3.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Keeps a record id in the client data pointer of a list entry, so nothing is allocated or has to
// be freed. The step through intptr_t allows for a long and a pointer of different sizes; FromData
// reverses it.
void* AsData(long v)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(v));
}
long FromData(void* p)
{
    return static_cast<long>(reinterpret_cast<std::intptr_t>(p));
}
} // namespace

CGenericFireImportDialog::CGenericFireImportDialog(wxWindow* parent, CDatabase& db, long agency)
    : CBaseDialog(parent, wxID_ANY, "Import Generic Fire Data"), m_db(db), m_agency(agency)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, 1371,
                              "Select the Fields you wish to input.\nColumn order will be same as "
                              "order in the Selected Fields list from top to bottom.\nFields "
                              "denoted with an asterisk (*) are mandatory.\nRegion is required "
                              "unless an optional default value is used."),
             0, wxALL, 6);

    top->Add(CreateFieldLists(this, {wxSize(150, 240), true}), 1, wxEXPAND);
    top->Add(CreateFormatBoxes(this, kImportDelimiters, {&m_tab, &m_comma, &m_semicolon}, 3,
                               wxEXPAND | wxALL, m_dates, m_times),
             0);

    auto* defaults = new wxStaticBoxSizer(wxVERTICAL, this, "Optional Default Values");
    auto* grid = new wxFlexGridSizer(3, 4, 4);
    grid->AddGrowableCol(2);
    wxWindow* box = defaults->GetStaticBox();
    // Builds one row of label, check box and list, and stores both controls in the members passed
    // by reference. The rows differ in nothing but label and ids, so they stay aligned in the
    // three-column grid.
    auto addRow =
        [&](const char* label, int checkId, int listId, wxCheckBox*& check, wxChoice*& list)
    {
        grid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        check = new wxCheckBox(box, checkId, "");
        grid->Add(check, 0, wxALIGN_CENTER_VERTICAL);
        list = new wxChoice(box, listId, wxDefaultPosition, wxSize(260, -1));
        grid->Add(list, 1, wxEXPAND);
    };
    addRow("Region:", IDC_USE_REGION, IDC_REGION, m_useRegion, m_region);
    addRow("Unit:", IDC_USE_UNIT, IDC_UNIT, m_useUnit, m_unit);
    addRow("Subunit:", IDC_USE_SUBUNIT, IDC_SUBUNIT, m_useSubunit, m_subunit);
    defaults->Add(grid, 0, wxEXPAND | wxALL, 4);
    top->Add(defaults, 0, wxEXPAND | wxALL, 4);

    top->Add(
        CreateDuplicateRow(
            this,
            "Duplicate checking will be by Fire Number for each year for each Region. If Units are "
            "imported, duplicate checking will be by FireNumber for each year for each Unit.",
            m_overwrite, m_reject),
        0, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_import = new wxButton(this, IDC_IMPORT, "Import Fires from: ...");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    buttons->Add(m_import, 1, wxALL, 4);
    buttons->Add(cancel, 0, wxALL, 4);
    FinishLayout(top, buttons);
    // Cancel is the default button, so the import has to be chosen on purpose.
    cancel->SetDefault();

    // Bound on the dialog by id: the check boxes and lists are children of the static box, and
    // their command events travel up to here.
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseRegion(); }, IDC_USE_REGION);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseUnit(); }, IDC_USE_UNIT);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseSubunit(); }, IDC_USE_SUBUNIT);
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { OnRegionChosen(); }, IDC_REGION);
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { OnUnitChosen(); }, IDC_UNIT);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnImportFireData(); }, IDC_IMPORT);
}

CGenericFireImportDialog::~CGenericFireImportDialog() = default;

// Refills a list with the rows below one parent record; the query must give the id first and the
// name second, with the parent as ?1. Clearing the list also drops its selection, so ChosenId
// gives 0 for it until the user chooses again. After a database error the message is shown and the
// rows read so far are still listed.
void CGenericFireImportDialog::FillChoice(wxChoice* choice, const std::string& sql, long parent)
{
    choice->Clear();
    std::vector<std::pair<std::string, long>> items;
    try
    {
        CStatement st = m_db.Prepare(sql);
        st.Bind(1, static_cast<std::int64_t>(parent));
        while (st.Step())
        {
            // SQLite returns a null pointer for a NULL name, which becomes an empty entry. The
            // text is copied into a string at once because SQLite's pointer does not outlive the
            // next step.
            const unsigned char* t = sqlite3_column_text(st.get(), 1);
            items.emplace_back(t ? reinterpret_cast<const char*>(t) : "",
                               static_cast<long>(sqlite3_column_int64(st.get(), 0)));
        }
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    for (const auto& [name, id] : items)
        choice->Append(wxString::FromUTF8(name), AsData(id));
}

bool CGenericFireImportDialog::TransferDataToWindow()
{
    // The file name from its last folder separator on.
    const std::string path = m_strFilePath.string();
    const std::size_t slash = path.find_last_of('/');
    m_import->SetLabel(wxString::FromUTF8(
        "Import Fires from: ..." + (slash == std::string::npos ? path : path.substr(slash))));

    m_nResult = 0;
    m_nDateFormat = 0;
    m_nTimeFormat = 0;
    // The region list is sorted by name.
    FillChoice(m_region,
               "SELECT [RegionID],[Name] FROM [FireRegions] WHERE [AgencyID] = ?1 ORDER BY [Name]",
               m_agency);
    m_dates[0]->SetValue(true);
    ClearFields();
    for (int i = 0; i < kGenericFireFieldCount; ++i)
        AddField(false, kGenericFireFieldTexts[static_cast<std::size_t>(i)], i);
    m_times[0]->SetValue(true);
    m_comma->SetValue(true);
    m_overwrite->SetValue(true);
    // Setting a check box from code sends no event, so the enabled states are set by hand. Only
    // the region's check box starts enabled; the unit and subunit follow once a region and a unit
    // are chosen.
    m_useRegion->SetValue(false);
    m_useUnit->SetValue(false);
    m_useSubunit->SetValue(false);
    m_useRegion->Enable();
    m_region->Disable();
    m_useUnit->Disable();
    m_unit->Disable();
    m_useSubunit->Disable();
    m_subunit->Disable();

    // The stored layout comes after all the resets above, or they would wipe it out again. Without
    // one, the plain defaults stay.
    GenericFireLayout stored;
    if (ShowStoredLayout([&](GenericFireLayout& layout)
                         { return LoadGenericFireLayout(m_db, m_agency, layout); },
                         m_overwrite, m_reject, stored))
        ShowStoredDefaults(stored);
    // Read back from the buttons because the stored layout may have changed them: 1 rejects
    // duplicates, 0 overwrites.
    m_nDupHandling = m_reject->GetValue() ? 1 : 0;
    return CBaseDialog::TransferDataToWindow();
}

// Works strictly from the top down, as the unit list is empty until OnRegionChosen has filled it
// for the selected region, and the subunit list likewise waits for OnUnitChosen. The handlers are
// called directly because SetSelection sends no event.
void CGenericFireImportDialog::ShowStoredDefaults(const GenericFireLayout& stored)
{
    // The import starts from the defaults stored with the layout: the region, and the unit and
    // subunit below it, checked and chosen as they were. One no longer in its list is left
    // unchecked, and so is everything below it.
    auto select = [](wxChoice* choice, long id)
    {
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            if (FromData(choice->GetClientData(i)) == id)
            {
                choice->SetSelection(static_cast<int>(i));
                return true;
            }
        return false;
    };
    // The order of the conditions matters: select changes the list, so it runs last, and only for
    // a stored region with a real id.
    if (!stored.useRegion || stored.defaultRegionId <= 0 ||
        !select(m_region, stored.defaultRegionId))
        return;
    m_useRegion->SetValue(true);
    m_region->Enable();
    OnRegionChosen();
    if (!stored.useUnit)
        return;
    m_useUnit->SetValue(true);
    m_unit->Enable();
    if (stored.defaultUnitId <= 0 || !select(m_unit, stored.defaultUnitId))
        return;
    OnUnitChosen();
    if (!stored.useSubunit)
        return;
    m_useSubunit->SetValue(true);
    m_subunit->Enable();
    if (stored.defaultSubunitId > 0)
        select(m_subunit, stored.defaultSubunitId);
}

// Checking only opens the list; the unit's check box waits until a region is chosen. Unchecking
// clears the whole chain: the unit box is unchecked and OnUseUnit called by hand, which then takes
// its own unchecked branch and does the same for the subunit.
void CGenericFireImportDialog::OnUseRegion()
{
    if (m_useRegion->GetValue())
    {
        m_region->Enable();
        return;
    }
    m_region->SetSelection(wxNOT_FOUND);
    m_region->Disable();
    m_useUnit->SetValue(false);
    m_useUnit->Disable();
    OnUseUnit();
}

void CGenericFireImportDialog::OnUseUnit()
{
    if (m_useUnit->GetValue())
    {
        m_unit->Enable();
        return;
    }
    m_unit->SetSelection(wxNOT_FOUND);
    m_unit->Disable();
    m_useSubunit->SetValue(false);
    m_useSubunit->Disable();
    OnUseSubunit();
}

void CGenericFireImportDialog::OnUseSubunit()
{
    if (m_useSubunit->GetValue())
    {
        m_subunit->Enable();
        return;
    }
    m_subunit->SetSelection(wxNOT_FOUND);
    m_subunit->Disable();
}

// The units of the old region no longer apply, so the list is refilled and its selection lost,
// while the unit's check box keeps its state. The subunit hung on the old unit and is switched off
// until OnUnitChosen allows it again.
void CGenericFireImportDialog::OnRegionChosen()
{
    m_useUnit->Enable();
    FillChoice(m_unit, "SELECT [UnitID],[Name] FROM [FireUnits] WHERE [RegionID] = ?1",
               ChosenId(m_region));
    m_useSubunit->SetValue(false);
    m_useSubunit->Disable();
    m_subunit->SetSelection(wxNOT_FOUND);
    m_subunit->Disable();
}

// Refills the subunits for the new unit. A checked subunit box stays checked, but its list has no
// selection until the user picks one.
void CGenericFireImportDialog::OnUnitChosen()
{
    m_useSubunit->Enable();
    FillChoice(m_subunit, "SELECT [SubunitID],[Name] FROM [FireSubunits] WHERE [UnitID] = ?1",
               ChosenId(m_unit));
}

// Gives 0 when nothing is chosen, which also keeps the index of -1 away from GetClientData.
long CGenericFireImportDialog::ChosenId(const wxChoice* choice)
{
    const int i = choice->GetSelection();
    if (i == wxNOT_FOUND)
        return 0;
    return FromData(choice->GetClientData(static_cast<unsigned>(i)));
}

GenericFireLayout CGenericFireImportDialog::CurrentLayout() const
{
    GenericFireLayout layout;
    layout.agency = m_agency;
    layout.delimiter = DelimiterIndex();
    layout.dateFormat = m_nDateFormat;
    layout.timeFormat = m_nTimeFormat;
    layout.dupHandling = m_reject->GetValue() ? 1 : 0;
    layout.useRegion = m_useRegion->GetValue();
    const long region = ChosenId(m_region);
    // An unchecked level is stored as -1. A region that is checked but not chosen also gives -1,
    // whereas such a unit or subunit gives 0; ShowStoredDefaults selects nothing for either value.
    layout.defaultRegionId = layout.useRegion && region > 0 ? region : -1;
    layout.useUnit = m_useUnit->GetValue();
    layout.defaultUnitId = layout.useUnit ? ChosenId(m_unit) : -1;
    layout.useSubunit = m_useSubunit->GetValue();
    layout.defaultSubunitId = layout.useSubunit ? ChosenId(m_subunit) : -1;
    layout.fields = SelectedFields();
    return layout;
}

void CGenericFireImportDialog::OnImportFireData()
{
    m_nDupHandling = m_reject->GetValue() ? 1 : 0;
    // One snapshot serves both the import and the storing, so the layout kept is the one the file
    // was read with.
    const GenericFireLayout layout = CurrentLayout();
    m_defaultRegion = layout.defaultRegionId;
    m_nResult = 0;
    // Cleared so that an import that fails halfway does not leave the counts of an earlier one.
    m_result = GenericFireResult();

    Disable();
    {
        platform::BusyCursor busy;
        // The importer is given 0 for an unused unit or subunit where the layout holds -1, so the
        // ids are taken from the lists again.
        GenericFireImport import(m_db, layout);
        import.m_defaultRegion = m_defaultRegion;
        import.m_chosenUnit = layout.useUnit ? ChosenId(m_unit) : 0;
        import.m_chosenSubunit = layout.useSubunit ? ChosenId(m_subunit) : 0;
        // A database error gives the result -1 and is caught here, so the layout below is still
        // stored. Storing has its own handler: its failure is reported but does not change the
        // import's result.
        try
        {
            m_result = import.ImportFile(m_strFilePath, m_pLogFile);
            m_nResult = m_result.Result();
        }
        catch (const CDBException& e)
        {
            platform::ShowError(e.GetErrorMessage());
            m_nResult = -1;
        }
        // The layout is kept also after a cancel.
        try
        {
            SaveGenericFireLayout(m_db, layout);
        }
        catch (const CDBException& e)
        {
            platform::ShowError("The import layout could not be saved:\n" + e.GetErrorMessage());
        }
    }
    // The dialog ends with OK even after a failed import, so the caller must look at m_nResult to
    // tell the outcome.
    Enable();
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}
