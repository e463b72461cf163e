/*
 * Imports user variable values from a delimited text file. The Selected Fields list stands for the
 * file's columns from left to right: the add, remove and move handlers edit it, and OnStationMode
 * adds or takes away its StationID entry. OnImport turns the list and the other controls into
 * uservals::ImportOptions, runs the import with the dialog disabled, writes the log and shows the
 * summary. An entry's client data tells variables from fixed columns, so it has to travel with the
 * text. The dialog stays open after an import, ready for another file.
 */
#include "exchange/ui/UserImportDialog.h"
#include "platform/PlainFile.h"

#include "db/Database.h"
#include "db/StationSets.h"
#include "engine/TempReport.h"
#include "exchange/ui/ImportDialog.h"
#include "gui/core/AppState.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

#include "gui/ListMoves.h"
#include <sqlite3.h>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <ctime>
#include <fstream>
#include <sstream>

namespace
{
// Item data of the fixed items: none; of a variable: its number + 1 (0 stays "no data").
constexpr std::intptr_t kFixed = 0;
} // namespace

// Builds and binds the controls first and reads the database last. A database error is therefore
// told in a message, and the dialog still opens with whatever was read up to then.
CUserImportDialog::CUserImportDialog(wxWindow* parent, CDatabase& db)
    : CBaseDialog(parent, wxID_ANY, "Import User Variables"), m_db(db)
{
    m_showDone = [](CImportDoneDialog& done) { done.ShowModal(); };

    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(new wxStaticText(this, wxID_ANY, "Import File:"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_file = new wxTextCtrl(this, IDC_FILE, "", wxDefaultPosition, wxSize(360, -1));
    fileRow->Add(m_file, 1, wxEXPAND | wxRIGHT, 4);
    fileRow->Add(new wxButton(this, IDC_BROWSE, ">>>", wxDefaultPosition, wxSize(50, -1)));

    auto* delimiters = new wxStaticBoxSizer(wxVERTICAL, this, "Field Delimiters ");
    m_comma = new wxCheckBox(delimiters->GetStaticBox(), IDC_COMMA, "Comma");
    m_space = new wxCheckBox(delimiters->GetStaticBox(), IDC_SPACE, "Space");
    m_tab = new wxCheckBox(delimiters->GetStaticBox(), IDC_TAB, "Tab");
    m_semicolon = new wxCheckBox(delimiters->GetStaticBox(), IDC_SEMICOLON, "Semicolon ");
    for (wxCheckBox* c : {m_comma, m_space, m_tab, m_semicolon})
        delimiters->Add(c, 0, wxALL, 2);

    auto* dates = new wxStaticBoxSizer(wxVERTICAL, this, "Date Format");
    const char* layouts[] = {"MM/DD/YYYY", "MMDDYYYY", "YYYYMMDD"};
    const int dateIds[] = {IDC_DATE0, IDC_DATE1, IDC_DATE2};
    for (int i = 0; i < 3; ++i)
    {
        // wxRB_GROUP on the first button joins the three into one group. The index is also the
        // dateFormat that OnImport passes on: 0 for MM/DD/YYYY, 1 for MMDDYYYY, 2 for YYYYMMDD.
        m_date[i] = new wxRadioButton(dates->GetStaticBox(), dateIds[i], layouts[i],
                                      wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        dates->Add(m_date[i], 0, wxALL, 2);
    }
    m_date[0]->SetValue(true);

    auto* stationBox = new wxStaticBoxSizer(wxVERTICAL, this, "StationID");
    // A second wxRB_GROUP starts a new group, so choosing a station mode does not clear the date
    // format.
    m_each = new wxRadioButton(stationBox->GetStaticBox(), IDC_EACH_RECORD, "Read with each record",
                               wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_single = new wxRadioButton(stationBox->GetStaticBox(), IDC_SINGLE_STATION, "Single Station");
    // Without the read-only style the box accepts typed text, so the station need not be one of
    // the listed ids.
    m_station = new wxComboBox(stationBox->GetStaticBox(), IDC_STATION, "", wxDefaultPosition,
                               wxDefaultSize, 0, nullptr, wxCB_DROPDOWN | wxCB_SORT);
    stationBox->Add(m_each, 0, wxALL, 2);
    stationBox->Add(m_single, 0, wxALL, 2);
    stationBox->Add(m_station, 0, wxEXPAND | wxALL, 2);
    m_each->SetValue(true);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    options->Add(delimiters, 0, wxEXPAND | wxRIGHT, 6);
    options->Add(dates, 0, wxEXPAND | wxRIGHT, 6);
    options->Add(stationBox, 1, wxEXPAND);

    m_available = new wxListBox(this, IDC_AVAILABLE, wxDefaultPosition, wxSize(150, 180));
    m_selected = new wxListBox(this, IDC_SELECTED, wxDefaultPosition, wxSize(150, 180));
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    middle->Add(new wxButton(this, IDC_ADD, ">>>>"), 0, wxEXPAND | wxBOTTOM, 4);
    middle->Add(new wxButton(this, IDC_REMOVE, "<<<<"), 0, wxEXPAND | wxBOTTOM, 4);
    middle->Add(new wxButton(this, IDC_SELECT_ALL, "Select All"), 0, wxEXPAND);
    middle->AddStretchSpacer();
    auto* order = new wxBoxSizer(wxVERTICAL);
    order->AddStretchSpacer();
    const struct
    {
        int id;
        wxArtID art;
        const char* tip;
    } arrows[] = {{IDC_TOP, wxART_GOTO_FIRST, "Top"},
                  {IDC_UP, wxART_GO_UP, "Up"},
                  {IDC_DOWN, wxART_GO_DOWN, "Down"},
                  {IDC_BOTTOM, wxART_GOTO_LAST, "Bottom"}};
    for (const auto& a : arrows)
    {
        auto* b = new wxBitmapButton(this, a.id, wxArtProvider::GetBitmap(a.art, wxART_BUTTON));
        b->SetToolTip(a.tip);
        order->Add(b, 0, wxBOTTOM, 4);
    }
    order->AddStretchSpacer();
    auto* availableCol = new wxBoxSizer(wxVERTICAL);
    availableCol->Add(new wxStaticText(this, wxID_ANY, "Available Fields"));
    availableCol->Add(m_available, 1, wxEXPAND);
    auto* selectedCol = new wxBoxSizer(wxVERTICAL);
    selectedCol->Add(new wxStaticText(this, wxID_ANY, "Selected Fields"));
    selectedCol->Add(m_selected, 1, wxEXPAND);
    auto* fields = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, wxID_ANY, "Import File Record Fields");
    heading->SetFont(heading->GetFont().Bold());
    fields->Add(heading, 0, wxBOTTOM, 4);
    fields->Add(new wxStaticText(this, wxID_ANY,
                                 "Select the Fields you wish to import.\nColumn order should be "
                                 "same as order in the Selected Fields list from top to bottom"),
                0, wxBOTTOM, 6);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(availableCol, 1, wxEXPAND);
    lists->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    lists->Add(selectedCol, 1, wxEXPAND);
    lists->Add(order, 0, wxEXPAND | wxLEFT, 6);
    fields->Add(lists, 1, wxEXPAND);

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(fileRow, 0, wxEXPAND | wxBOTTOM, 8);
    content->Add(options, 0, wxEXPAND | wxBOTTOM, 8);
    content->Add(fields, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, IDC_IMPORT, "Import"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CLOSE, "Close"));
    FinishLayout(content, buttons, m_file);
    // No button here has wxID_CANCEL, so Escape is tied to Close.
    SetEscapeId(wxID_CLOSE);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnStationMode(false); }, IDC_EACH_RECORD);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnStationMode(true); }, IDC_SINGLE_STATION);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IDC_ADD);
    Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnAdd(); }, IDC_AVAILABLE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, IDC_REMOVE);
    Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnRemove(); }, IDC_SELECTED);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(); }, IDC_SELECT_ALL);
    // The four arrow buttons share OnMove: -1 is up, 1 down, 0 top and 2 bottom.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(-1); }, IDC_UP);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(1); }, IDC_DOWN);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(0); }, IDC_TOP);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(2); }, IDC_BOTTOM);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); }, IDC_IMPORT);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); }, wxID_CLOSE);

    // The variables, then the two fixed columns; the stations of the station table.
    try
    {
        // Preparing a SELECT on a missing table would fail, so a database without user variables
        // just leaves the available list empty.
        if (m_db.TableExists("cvrUserVars"))
        {
            CStatement vars = m_db.Prepare(
                "SELECT [Variable Name],[UserVarID] FROM [cvrUserVars] ORDER BY rowid");
            while (vars.Step())
            {
                // SQLite returns a null pointer for a NULL column; such a name becomes an empty
                // text.
                const unsigned char* name = sqlite3_column_text(vars.get(), 0);
                wxString text = wxString::FromUTF8(name ? reinterpret_cast<const char*>(name) : "");
                text.Trim();
                // The number is cast into the pointer value itself, so no memory stands behind the
                // client data and nothing has to free it.
                m_available->Append(text, reinterpret_cast<void*>(static_cast<std::intptr_t>(
                                              sqlite3_column_int64(vars.get(), 1) + 1)));
            }
        }
        // The combo box sorts its entries, so the order in which the stations are read does not
        // matter.
        CSIGStationSet stations(&m_db);
        stations.Open();
        for (; !stations.IsEOF(); stations.MoveNext())
            m_station->Append(wxString::FromUTF8(stations.m_StationID).Trim());
        stations.Close();
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    // Added after the catch, so the fixed columns are present even when reading failed. Both
    // entries and the disabled station box match the "Read with each record" mode set above.
    m_selected->Append("StationID", reinterpret_cast<void*>(kFixed));
    m_selected->Append("Date", reinterpret_cast<void*>(kFixed));
    m_station->Enable(false);
}

void CUserImportDialog::OnBrowse()
{
    wxFileDialog dialog(this, "Open", corvath::AppState().DialogFolder().string(), "",
                        "Ascii Text Files (*.txt;*.asc)|*.txt;*.asc|All Files (*.*)|*.*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // A cancelled dialog returns before this, which leaves both the file name and the remembered
    // folder as they were.
    m_file->SetValue(dialog.GetPath());
    corvath::AppState().SetLastFolder(dialog.GetPath().utf8_string());
}

// Keeps the StationID entry in step with the mode: with a single station the id comes from the
// combo box, so the file has no such column. Looking for the entry first means that a repeated
// call neither adds a second one nor deletes a missing one. Switching to single and back puts
// StationID at the end of the list, whatever place it had before.
void CUserImportDialog::OnStationMode(bool single)
{
    m_station->Enable(single);
    const int at = m_selected->FindString("StationID", true);
    if (single && at != wxNOT_FOUND)
        m_selected->Delete(static_cast<unsigned>(at));
    else if (!single && at == wxNOT_FOUND)
        m_selected->Append("StationID", reinterpret_cast<void*>(kFixed));
}

// Runs for the button and for a double click. With nothing selected GetSelection gives -1, which
// is passed on as it is, so MoveListEntry has to cope with it.
void CUserImportDialog::OnAdd()
{
    gui::MoveListEntry(m_available, m_selected, m_available->GetSelection());
}

void CUserImportDialog::OnRemove()
{
    const int at = m_selected->GetSelection();
    // The index is tested first because GetClientData needs a valid one.
    if (at < 0 || reinterpret_cast<std::intptr_t>(m_selected->GetClientData(at)) == kFixed)
        return; // "StationID" and "Date" stay
    gui::MoveListEntry(m_selected, m_available, at);
}

void CUserImportDialog::OnSelectAll()
{
    // The loop ends because each move is expected to take entry 0 out of the available list; a
    // move that left it there would repeat forever.
    while (m_available->GetCount() > 0)
        gui::MoveListEntry(m_available, m_selected, 0);
}

void CUserImportDialog::OnMove(int where)
{
    const int current = m_selected->GetSelection();
    const int count = static_cast<int>(m_selected->GetCount());
    if (current < 0)
        return;
    // The target is held within the list. With 5 entries and the last one (4) selected, down gives
    // min(4, 5) = 4, which equals the current place, so nothing happens.
    const int target = where == -1  ? std::max(0, current - 1)
                       : where == 1 ? std::min(count - 1, current + 1)
                       : where == 0 ? 0
                                    : count - 1;
    if (target == current)
        return;
    wxBusyCursor busy;
    // Text and data are fetched before Delete removes them. The target needs no correction for the
    // removed entry: moving 1 to 3 in a, b, c, d leaves a, c, d, and inserting at 3 gives a, c, d,
    // b.
    void* data = m_selected->GetClientData(static_cast<unsigned>(current));
    const wxString text = m_selected->GetString(static_cast<unsigned>(current));
    m_selected->Delete(static_cast<unsigned>(current));
    m_selected->Insert(text, static_cast<unsigned>(target), data);
    m_selected->SetSelection(target);
}

// Returns false when a check or a database error stops it, and true once the import has run, even
// if its log could not be written. The checks stop at the first failure with one message, before
// anything is stored.
bool CUserImportDialog::OnImport()
{
    const bool single = m_single->GetValue();
    uservals::ImportOptions options;
    options.file = std::filesystem::path(m_file->GetValue().utf8_string());
    if (m_file->GetValue().Trim().Trim(false).empty())
    {
        platform::ShowError("File Name can not be blank.");
        return false;
    }
    if (single && m_station->GetValue().Trim().empty())
    {
        platform::ShowError("Select a StationID.");
        return false;
    }
    // The boxes are independent, so several delimiters can apply at once; comma and tab together
    // give a string of two characters.
    if (m_comma->GetValue())
        options.delimiters += ',';
    if (m_space->GetValue())
        options.delimiters += ' ';
    if (m_tab->GetValue())
        options.delimiters += '\t';
    if (m_semicolon->GetValue())
        options.delimiters += ';';
    if (options.delimiters.empty())
    {
        platform::ShowError("Select field delimeter.");
        return false;
    }
    // The count includes the fixed entries: Date alone for a single station, StationID and Date
    // otherwise. One variable more makes the minimum 2 or 3.
    if (static_cast<int>(m_selected->GetCount()) < (single ? 2 : 3))
    {
        platform::ShowError("No import variables selected.");
        return false;
    }
    for (unsigned i = 0; i < m_selected->GetCount(); ++i)
    {
        // List order becomes column order. A variable is passed as its number in text, so client
        // data 8 gives "7", and the fixed entries by name. The data is tested before the caption,
        // so a variable that happens to be called Date is still treated as a variable.
        const auto data = reinterpret_cast<std::intptr_t>(m_selected->GetClientData(i));
        if (data != kFixed)
            options.columns.push_back(std::to_string(data - 1));
        else
            options.columns.push_back(m_selected->GetString(i) == "Date" ? "ObsDate" : "StationID");
    }
    for (int i = 0; i < 3; ++i)
        if (m_date[i]->GetValue())
            options.dateFormat = i;
    if (single)
        options.singleStation = m_station->GetValue().Trim().utf8_string();

    // Opened just to learn whether the file can be read, before a log is begun and the dialog
    // disabled. The importer gets the path, not this handle.
    std::FILE* probe = platform::OpenPlainForReading(options.file);
    if (!probe)
    {
        // errno is read right after the failed open, before another call can change it.
        platform::ShowError(errno == platform::kNotPlainFile
                                ? platform::NotPlainFileText(options.file, false)
                                : "Error opening file:\n" + options.file.string());
        return false;
    }
    std::fclose(probe);

    // The log is gathered in memory and written whole at the end (a log the disk cannot take is
    // told, not shown cut short).
    std::ostringstream log;
    // The text takes 22 characters (10 for the date, 4 for " at ", 8 for the time) and a
    // terminator, so 64 is ample.
    char started[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(started, sizeof started, "%m/%d/%Y at %H:%M:%S", std::localtime(&now));
    log << "Corvath User Variable Import Log\nStarted: " << started
        << "\n***************************************************\nImporting "
        << options.file.string();
    if (single)
        log << "\nSingle Station: " << options.singleStation;
    log << "\nImport Variables: (in expected column order)\n";
    // The log names the columns by their captions, since options.columns holds bare numbers for
    // the variables.
    for (unsigned i = 0; i < m_selected->GetCount(); ++i)
        log << m_selected->GetString(i).utf8_string() << " ";
    log << "\n";

    uservals::ImportResult result;
    // Keeps the user from pressing Import again or changing the fields during the run. The catch
    // block and the normal path both enable the dialog again before they open another window.
    Enable(false);
    try
    {
        // The working object belongs to the try block, so it is gone before the catch block shows
        // its message; the importer merely borrows the pointer.
        auto working = platform::Get().StartWorking("Importing User Variable Data");
        result = uservals::ImportUserValues(m_db, options, log, working.get());
    }
    catch (const CDBException& e)
    {
        Enable(true);
        log << "\n" << e.GetErrorMessage() << "\n";
        platform::ShowError(e.GetErrorMessage());
        return false;
    }
    Enable(true);
    std::filesystem::path logPath;
    // A result other than 0 is the error code. The import is not undone by a failed log: the user
    // is told, the path is emptied, and the summary still follows.
    if (const int error = WriteTempReportFile(m_db.GetPath().parent_path(), log.str(), logPath))
    {
        platform::ShowError(platform::WriteFailureText(
            "ERROR: The import log could not be written:\n" + logPath.string() +
                "\nWhat the import stored is in the database.",
            error, logPath.string()));
        logPath.clear();
    }
    else
        platform::UnmarkOwned(logPath); // the log is the user's to keep, not a window's
    // Set after a completed run; a refused or failed attempt leaves the earlier result in place.
    m_lastResult = result;
    CImportDoneDialog done(this);
    // Message and log path must be set before the dialog is shown, because it copies the message
    // to its control as it opens.
    done.m_strMessage = uservals::ImportSummary(result);
    done.m_strLogPath = logPath.string();
    m_showDone(done);
    return true;
}
