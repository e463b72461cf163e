/*
 * Lets the user describe a delimited weather file and imports it, with a default station,
 * observation type and time for what the file lacks. TransferDataToWindow resets the controls,
 * fills the station list and lays the stored layout over them. OnImportWxData turns the controls
 * into a layout and a separate set of defaults, asks for a station if neither the file nor the
 * list gives one, and runs the import. The caller reads m_nResult afterwards. The station list
 * holds display text only, so the id is cut back out of the chosen entry.
 */
#include "exchange/ui/GenericWxImportDialog.h"
#include "exchange/ui/ImportDialog.h"
#include "platform/TextCoding.h"

#include "db/Database.h"
#include "platform/Platform.h"

#include <sqlite3.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

#include <cstdint>
#include <vector>

namespace
{
// SQLite gives a null pointer for a NULL column; it becomes an empty string here.
std::string Text(sqlite3_stmt* st, int i)
{
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}
// "%6.6s - %s" of a station row.
std::string Entry(const std::string& id, const std::string& name)
{
    // The id takes exactly six characters at the front, and OnImportWxData relies on that width to
    // get it back.
    return textcoding::Padded(id, 6, false) + " - " + name;
}
} // namespace

CGenericWxImportDialog::CGenericWxImportDialog(wxWindow* parent, CDatabase& db)
    : CBaseDialog(parent, wxID_ANY, "Import Generic Weather Data"), m_db(db)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, IDC_INSTRUCTIONS,
                              "Select the Fields you wish to input.\nColumn order will be same as "
                              "order in the Selected Fields list from top to bottom.\nFields "
                              "denoted with an * are mandatory."),
             0, wxALL, 6);

    top->Add(CreateFieldLists(this, {wxSize(150, 240), true, wxID_ANY, wxID_ANY, true}), 1,
             wxEXPAND);
    top->Add(CreateFormatBoxes(this, kImportDelimiters, {&m_tab, &m_comma, &m_semicolon}, 3,
                               wxEXPAND | wxALL, m_dates, m_times),
             0);

    auto* defaults = new wxStaticBoxSizer(wxVERTICAL, this, "Optional Default Values");
    wxWindow* box = defaults->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, 4, 4);
    grid->AddGrowableCol(2);
    grid->Add(new wxStaticText(box, wxID_ANY, "StationID:"), 0, wxALIGN_CENTER_VERTICAL);
    m_useStation = new wxCheckBox(box, IDC_USE_STATION, "");
    grid->Add(m_useStation, 0, wxALIGN_CENTER_VERTICAL);
    m_station = new wxChoice(box, IDC_STATION, wxDefaultPosition, wxSize(260, -1));
    grid->Add(m_station, 1, wxEXPAND);
    // Two empty cells fill the label and check box columns, so that the next check box stands
    // under the station list.
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    m_allStations = new wxCheckBox(box, IDC_ALL_STATIONS, "Include All Stations in List");
    grid->Add(m_allStations);
    grid->Add(new wxStaticText(box, wxID_ANY, "Obs Type:"), 0, wxALIGN_CENTER_VERTICAL);
    m_useType = new wxCheckBox(box, IDC_USE_TYPE, "");
    grid->Add(m_useType, 0, wxALIGN_CENTER_VERTICAL);
    m_type = new wxChoice(box, IDC_TYPE);
    m_type->Append("O");
    m_type->Append("R");
    m_type->SetSelection(0);
    grid->Add(m_type);
    grid->Add(new wxStaticText(box, wxID_ANY, "Obs Time:"), 0, wxALIGN_CENTER_VERTICAL);
    m_useTime = new wxCheckBox(box, IDC_USE_TIME, "");
    grid->Add(m_useTime, 0, wxALIGN_CENTER_VERTICAL);
    // The time offered is 13:00; it counts only while its check box is checked.
    m_time = new wxTimePickerCtrl(box, IDC_TIME, wxDateTime(13, 0, 0));
    grid->Add(m_time);
    defaults->Add(grid, 0, wxEXPAND | wxALL, 4);
    top->Add(defaults, 0, wxEXPAND | wxALL, 4);

    top->Add(CreateDuplicateRow(this,
                                "Duplicate checking will be by StationID + Obs Type + Date + Time.",
                                m_overwrite, m_reject),
             0, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_import = new wxButton(this, IDC_IMPORT, "Import Wx Data");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    buttons->Add(m_import, 1, wxALL, 4);
    buttons->Add(cancel, 0, wxALL, 4);
    FinishLayout(top, buttons);

    // Held as a replaceable function; OnImportWxData calls it when no default station is selected,
    // and an empty answer means none was chosen.
    m_chooseStation = [this] { return ChooseImportStation(this, m_db); };

    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheckboxes(); }, IDC_USE_STATION);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheckboxes(); }, IDC_USE_TYPE);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheckboxes(); }, IDC_USE_TIME);
    // Changing the scope rebuilds the list, and with it goes the station selected before.
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { FillStations(); }, IDC_ALL_STATIONS);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnImportWxData(); }, IDC_IMPORT);
}

CGenericWxImportDialog::~CGenericWxImportDialog() = default;

bool CGenericWxImportDialog::TransferDataToWindow()
{
    m_nResult = 0;
    m_nDateFormat = 0;
    m_nTimeFormat = 0;
    m_allStations->SetValue(false);
    // Comes after the scope box is cleared, because FillStations reads that box to pick its query.
    FillStations();
    m_dates[0]->SetValue(true);
    m_times[0]->SetValue(true);
    m_comma->SetValue(true);
    m_overwrite->SetValue(true);
    ClearFields();
    for (int i = 0; i < genericwx::kFieldCount; ++i)
        AddField(false, genericwx::kFieldNames[static_cast<std::size_t>(i)], i);

    genericwx::Layout stored;
    ShowStoredLayout([&](genericwx::Layout& layout) { return genericwx::LoadLayout(m_db, layout); },
                     m_overwrite, m_reject, stored);
    // Taken after the stored layout, which may have switched the two buttons; 1 stands for reject
    // and 0 for overwrite.
    m_nDupHandling = m_reject->GetValue() ? 1 : 0;
    // Values set from code send no event, so the enabled states are brought in line with the check
    // boxes here.
    OnCheckboxes();
    return CBaseDialog::TransferDataToWindow();
}

// Lists either every station or, by default, only those with observations. In the default query
// DISTINCT reduces the many observations of a station to one row, and the join leaves out ids that
// have no station record. After a database error the entries read so far are still shown.
void CGenericWxImportDialog::FillStations()
{
    m_station->Clear();
    std::vector<std::string> entries;
    try
    {
        const char* sql =
            m_allStations->GetValue()
                ? "SELECT [StationID],[Name] FROM [WxStation] ORDER BY [StationID]"
                : "SELECT s.[StationID],s.[Name] FROM (SELECT DISTINCT [StationID] FROM [WXObs]) o "
                  "JOIN [WxStation] s ON s.[StationID] = o.[StationID] ORDER BY s.[StationID]";
        CStatement st = m_db.Prepare(sql);
        while (st.Step())
            entries.push_back(Entry(Text(st.get(), 0), Text(st.get(), 1)));
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    for (const std::string& e : entries)
        m_station->Append(wxString::FromUTF8(e));
}

void CGenericWxImportDialog::OnCheckboxes()
{
    m_station->Enable(m_useStation->GetValue());
    m_type->Enable(m_useType->GetValue());
    m_time->Enable(m_useTime->GetValue());
}

// Covers only the shape of the file and the duplicate handling; the default station, type and time
// are gathered in OnImportWxData.
genericwx::Layout CGenericWxImportDialog::CurrentLayout() const
{
    genericwx::Layout layout;
    layout.delimiter = DelimiterIndex();
    layout.dateFormat = m_nDateFormat;
    layout.timeFormat = m_nTimeFormat;
    layout.dupHandling = m_reject->GetValue() ? 1 : 0;
    layout.fields = SelectedFields();
    return layout;
}

void CGenericWxImportDialog::OnImportWxData()
{
    m_nDupHandling = m_reject->GetValue() ? 1 : 0;
    const genericwx::Layout layout = CurrentLayout();
    genericwx::Defaults defaults;
    bool hasStation = false;
    // If the file has a station column, the whole block below is skipped: the selected default is
    // ignored and no station is asked for.
    for (int f : layout.fields)
        hasStation = hasStation || f == genericwx::fStationId;
    if (!hasStation)
    {
        if (m_useStation->GetValue() && m_station->GetSelection() != wxNOT_FOUND)
            defaults.station =
                m_station->GetString(static_cast<unsigned>(m_station->GetSelection()))
                    .utf8_string();
        // Undoes Entry: "  1234 - Name" is cut to "  1234", and dropping the leading blanks leaves
        // "1234". If no station was selected the text is empty and stays so, which leads to the
        // question below.
        defaults.station = textcoding::FirstCharacters(defaults.station, 6);
        // The entry shows the id right-aligned in six characters.
        const auto first = defaults.station.find_first_not_of(' ');
        defaults.station =
            first == std::string::npos ? std::string() : defaults.station.substr(first);
        if (defaults.station.empty())
            defaults.station = m_chooseStation();
        // Left before m_nResult is reset or the dialog disabled, so the user can go on as if the
        // button had not been pressed.
        if (defaults.station.empty())
            return; // nothing is read; the dialog stays open
    }
    if (m_useType->GetValue() && m_type->GetSelection() != wxNOT_FOUND)
        defaults.obsType =
            m_type->GetString(static_cast<unsigned>(m_type->GetSelection())).utf8_string();
    // The time is written in the time format chosen for the file, without seconds: five past one
    // in the afternoon becomes "13:05" under format 0 and "1305" under the other. Unchecked, the
    // default stays as a new Defaults object has it.
    if (m_useTime->GetValue())
    {
        int h = 0, m = 0, s = 0;
        m_time->GetTime(&h, &m, &s);
        char text[8];
        std::snprintf(text, sizeof text, m_nTimeFormat == 0 ? "%02d:%02d" : "%02d%02d", h, m);
        defaults.obsTime = text;
    }

    m_nResult = 0;
    // The dialog takes no input while the file is read. A database error is caught inside, so
    // Enable below is reached in that case too.
    Disable();
    try
    {
        m_nResult = genericwx::ImportFile(m_db, m_strFilePath, m_pLogFile, layout, defaults,
                                          m_bEnableFuture);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        // Marks a failed import; the dialog still ends with OK, so this value is what tells the
        // caller.
        m_nResult = -1;
    }
    Enable();
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}
