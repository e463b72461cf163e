// The fire windows of the import dialog without a user: the fire buttons per agency, the generic
// fire import dialog (stored layout, default-value cascade, field order, import) inside the
// "Generic Fire Import" command, the NASF command, and the fire-type filter dialog.
#include "ExchangeFixture.h"
#include "tests/support/wx_test_app.h"

#include "exchange/FwsShortImport.h"
#include "exchange/GenericFireImport.h"
#include "exchange/ui/FireFilterDialog.h"
#include "exchange/ui/GenericFireImportDialog.h"
#include "exchange/ui/ImportDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>

using namespace exchange_test;

namespace
{

// Adds agency 7 to the test database with two regions of one unit each. Only unit 5000 has a
// subunit, so a test can tell whether a list was filled for the chosen parent or with everything.
class FireDialogs : public DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp(wxtest::Assertions::Fail));
        DatabaseTest::SetUp();
        // Rows go in from parent to child, agency, regions, units, subunits, so that each ID
        // referred to is already there.
        db->ExecuteDirect("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, "
                          "'County Fire', 0)");
        db->ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES "
                          "(100, 7, 'N1 North'), (101, 7, 'S1 South')");
        db->ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES "
                          "(5000, 100, 'AB Alder'), (5001, 101, 'CD Cedar')");
        db->ExecuteDirect("INSERT INTO FireSubunits (SubunitID, UnitID, Name) VALUES "
                          "(1, 5000, 'E East')");
    }

    static void Select(wxChoice* choice, const wxString& text)
    {
        // Selecting from code sends no event, so callers run the matching handler themselves
        // afterwards. A text that is not in the list clears the selection, since FindString then
        // gives wxNOT_FOUND.
        choice->SetSelection(choice->FindString(text));
    }
    static void SelectField(wxListBox* list, int field)
    {
        // Fields are found by their text, because positions shift as entries move between the
        // lists. If the field is not there, the previous selection stays.
        for (unsigned i = 0; i < list->GetCount(); ++i)
            if (list->GetString(i) == kGenericFireFieldTexts[static_cast<std::size_t>(field)])
                list->SetSelection(static_cast<int>(i));
    }
};

TEST_F(FireDialogs, FireButtonsFollowTheAgency)
{
    CImportDialog dialog(nullptr, *db, folder);
    // Gives one digit per button in the order of the ids in the loop, so "01001" means that 1180
    // and 1178 are enabled and the other three are not.
    auto enabled = [&]
    {
        std::string s;
        for (int id : {1175, 1180, 1181, 1621, 1178})
            s += dialog.FindWindow(id)->IsEnabled() ? "1" : "0";
        return s;
    };
    EXPECT_EQ("00000", enabled());
    for (auto [name, expected] : {std::pair{"County Fire", "00100"},
                                  {"NASF", "00010"},
                                  {"ORVA", "10000"},
                                  {"DOI Agencies", "01001"}})
    {
        Select(dialog.m_agency, name);
        // The handler is what updates the buttons; the selection made above does not trigger it.
        // Going through four agencies in one dialog also shows that buttons of the previous agency
        // are switched off again.
        dialog.OnSelchangeAgency();
        EXPECT_EQ(expected, enabled()) << name;
    }
}

TEST_F(FireDialogs, RawCommandImportsAndReportsNewUnits)
{
    // Two records of agency 1, region 01, in the three-line form: unit 77 and subunit 3 are new.
    std::string record(262, ' ');
    // Columns count from 1 as in a record layout, hence the subtraction. The text replaces as many
    // characters as it has, so the record keeps its 262 characters.
    auto put = [&](std::size_t column, const std::string& text)
    { record.replace(column - 1, text.size(), text); };
    // Columns 1 and 2 hold region 01, columns 3 and 4 unit 77, and the fire number starts at
    // column 5.
    put(1, "0177123 31");
    put(16, "      1.5"); // every fire has its acreage
    // Date and time, 2019-07-04 13:30, fill columns 144 to 155, which fall in the second of the
    // three lines written below.
    put(144, "201907041330");
    std::string file;
    for (int n = 0; n < 2; ++n)
    {
        // Only the fire number differs between the two records, so both fires share one new unit
        // and one new subunit.
        put(5, n == 0 ? "123" : "124");
        // Each record is split into lines of 100, 100 and 62 characters.
        file += record.substr(0, 100) + "\n" + record.substr(100, 100) + "\n" + record.substr(200) +
                "\n";
    }
    WriteText(folder / "a.raw", file);
    CImportDialog hub(nullptr, *db, folder);
    Select(hub.m_agency, "ORVA");
    hub.OnSelchangeAgency();
    hub.m_chooseFiles = [&](const std::string& ext, const std::string& filter)
    {
        EXPECT_EQ("raw", ext);
        EXPECT_EQ("Fire Record Files (*.raw)|*.raw|Text Files (*.txt;*.csv)|*.txt;*.csv|All Files "
                  "(*.*)|*.*||",
                  filter);
        return std::vector<std::filesystem::path>{folder / "a.raw"};
    };
    std::string message, logText;
    hub.m_showDone = [&](CImportDoneDialog& done)
    {
        message = done.m_strMessage;
        logText = ReadText(done.m_strLogPath);
    };
    wxCommandEvent click(wxEVT_BUTTON, CImportDialog::IDC_RAW_FILES);
    // Sending the event to the dialog tests that the button's id is connected to its handler,
    // which a direct call to the handler would not show.
    hub.ProcessWindowEvent(click);
    // The unit and subunit are counted once although two records name them: the second record
    // finds what the first one created.
    EXPECT_EQ("Import Complete.\n0 errors were encountered.\n2 fires were added.\n1 new Fire Units "
              "were created.\n1 new Fire SubUnits were created.",
              message);
    EXPECT_EQ(0u, logText.rfind("Corvath RAW Fire Data Import Log\nStarted: ", 0));
    EXPECT_EQ("2|123\n3|124", Rows(*db, "SELECT FireID, FireNumber FROM Fire ORDER BY FireID"));
    // The command must leave the dialog usable when it returns.
    EXPECT_TRUE(hub.IsEnabled());
}

TEST_F(FireDialogs, WfmiCommandImportsUnitCodesFirstWhenThereAreNone)
{
    // The unit exists by name but has no DOI unit code yet, which is what makes the command ask
    // for a code file first.
    db->ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES "
                      "(6000, 22, 'Fairbanks District')");
    // The code AKFAD is tied to the unit through the name "Fairbanks District", which has to match
    // the row inserted above. The fire file then refers to the unit as USAKFAD.
    WriteText(folder / "units.txt", "AKFAD|BLM|x|Fairbanks District\n");
    WriteText(folder / "fires.txt",
              "Export Name|PCHA\n7|BLM|x|USAKFAD|Tanana|T7||1|1|06/20/2004 16:00|||40|1\n");
    CImportDialog hub(nullptr, *db, folder);
    Select(hub.m_agency, "DOI Agencies");
    hub.OnSelchangeAgency();
    std::vector<std::string> filters;
    hub.m_chooseFiles = [&](const std::string& ext, const std::string& filter)
    {
        EXPECT_EQ("WFMI", ext);
        // Recorded before the return below, which uses the count to choose the file: 1 on the
        // first call gives the unit codes, 2 on the second gives the fires.
        filters.push_back(filter);
        return std::vector<std::filesystem::path>{
            folder / (filters.size() == 1 ? "units.txt" : "fires.txt")};
    };
    int asked = 0;
    // Replaces the fire-type dialog; returning true accepts the choice, here every type.
    hub.m_chooseFireTypes = [&](FireTypeFilter& f)
    {
        ++asked;
        f = FireTypeFilter::All();
        return true;
    };
    std::vector<std::string> logs;
    // Each of the two imports ends with its own summary, so the logs are collected in order and
    // read while their files still exist.
    hub.m_showDone = [&](CImportDoneDialog& done) { logs.push_back(ReadText(done.m_strLogPath)); };
    wxCommandEvent click(wxEVT_BUTTON, CImportDialog::IDC_WFMI);
    hub.ProcessWindowEvent(click);

    EXPECT_TRUE(headless.services.HasMessageContaining(
        "This database does not contain any DOI unit codes."));
    // Fatal because the checks below index both entries.
    ASSERT_EQ(2u, filters.size());
    EXPECT_EQ("WFMI / DOI Unit Code Import TextFiles (*.txt)|*.txt|All Files (*.*)|*.*||",
              filters[0]);
    EXPECT_EQ("WFMI/DOI Fire Import TextFiles (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||",
              filters[1]);
    // The question belongs to the fire import alone; the unit code import does not ask it.
    EXPECT_EQ(1, asked);
    ASSERT_EQ(2u, logs.size());
    EXPECT_EQ(0u, logs[0].rfind("Corvath WFMI / DOI Unit Code Import Log\nStarted: ", 0));
    EXPECT_EQ(0u, logs[1].rfind("Corvath WFMI / Generic Fire Import Log\nStarted: ", 0));
    // Region 22 and unit 6000 are those of the row inserted at the start, so the fire found its
    // unit through the code imported moments earlier in the same command.
    EXPECT_EQ("3|22|6000|T7", Rows(*db, "SELECT AgencyID, RegionID, UnitID, FireNumber FROM Fire"));
}

TEST_F(FireDialogs, FwsShortCommandAsksTheFireTypesPerFile)
{
    db->ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES "
                      "(61, 5, '20000 Southwest')");
    // The two files differ only in the fire number, which is the file's own name. That lets the
    // final query show which file each fire came from.
    for (const char* name : {"a.txt", "b.txt"})
        WriteText(folder / name, std::string(kFwsShortHeader) + "\n21234~x~Rio~" + name +
                                     "~11~1~07/04/2003 14:30~34.5~-106.9~3\n");
    CImportDialog hub(nullptr, *db, folder);
    wxCommandEvent click(wxEVT_BUTTON, CImportDialog::IDC_FWS_SHORT);
    // The event goes to the dialog and not through the button, so the button's enabled state does
    // not matter and the handler has to check the agency itself. The hooks are set only after this
    // call, so it must stop before asking for files.
    hub.ProcessWindowEvent(click); // no agency
    EXPECT_TRUE(headless.services.HasMessageContaining(
        "An Agency must be selected in order to import fire data."));
    Select(hub.m_agency, "DOI Agencies");
    hub.OnSelchangeAgency();
    hub.m_chooseFiles = [&](const std::string& ext, const std::string& filter)
    {
        EXPECT_EQ("txt", ext);
        EXPECT_EQ("FWS Short Fire Record Files (*.txt)|*.txt|All Files (*.*)|*.*||", filter);
        return std::vector<std::filesystem::path>{folder / "a.txt", folder / "b.txt"};
    };
    int asked = 0;
    hub.m_chooseFireTypes = [&](FireTypeFilter& f)
    {
        f = FireTypeFilter::All();
        // Counts the call and accepts the choice in one step; the result is true on every call.
        return ++asked > 0;
    };
    std::string message, logText;
    hub.m_showDone = [&](CImportDoneDialog& done)
    {
        message = done.m_strMessage;
        logText = ReadText(done.m_strLogPath);
    };
    hub.ProcessWindowEvent(click);
    // Two files give two questions: the choice made for the first is not carried over to the
    // second.
    EXPECT_EQ(2, asked);
    // Both records carry 21234, so the second file uses the unit created for the first and only
    // one new unit is reported.
    EXPECT_EQ("Import Complete.\n0 errors were encountered.\n2 fires were added.\n1 new Fire Units "
              "were created.",
              message);
    EXPECT_EQ(0u, logText.rfind("Corvath FWS Short File Fire Data Import Log\nStarted: ", 0));
    EXPECT_EQ("a.txt\nb.txt", Rows(*db, "SELECT FireNumber FROM Fire ORDER BY FireID"));
}

TEST_F(FireDialogs, DefaultValueCascade)
{
    // The last argument is the AgencyID; it decides which regions are offered and which stored
    // layout is used.
    CGenericFireImportDialog dialog(nullptr, *db, 7);
    dialog.m_strFilePath = folder / "fires.csv";
    // A dialog that is shown gets this call from wxWidgets. This one is never shown, so the test
    // makes it, after setting the path that the button's label is built from.
    dialog.TransferDataToWindow();
    // The label keeps only the file name and replaces the folder with "...", so it does not depend
    // on where the test folder is.
    EXPECT_EQ("Import Fires from: .../fires.csv", dialog.m_import->GetLabel());
    EXPECT_EQ(34u, dialog.m_available->GetCount());
    EXPECT_EQ(2u, dialog.m_region->GetCount());
    // Each level opens in two steps: the check box enables its list, and a choice in that list
    // enables the check box of the level below.
    EXPECT_TRUE(dialog.m_useRegion->IsEnabled());
    EXPECT_FALSE(dialog.m_region->IsEnabled());
    EXPECT_FALSE(dialog.m_useUnit->IsEnabled());

    dialog.m_useRegion->SetValue(true);
    dialog.OnUseRegion();
    EXPECT_TRUE(dialog.m_region->IsEnabled());
    Select(dialog.m_region, "N1 North");
    // Fills the unit list for the region. Only AB Alder belongs to region 100; CD Cedar is in
    // region 101 and must not appear.
    dialog.OnRegionChosen();
    EXPECT_TRUE(dialog.m_useUnit->IsEnabled());
    ASSERT_EQ(1u, dialog.m_unit->GetCount());
    EXPECT_EQ("AB Alder", dialog.m_unit->GetString(0));
    dialog.m_useUnit->SetValue(true);
    dialog.OnUseUnit();
    dialog.m_unit->SetSelection(0);
    dialog.OnUnitChosen();
    dialog.m_useSubunit->SetValue(true);
    dialog.OnUseSubunit();
    dialog.m_subunit->SetSelection(0);
    // The layout holds IDs and not list positions: entry 0 of the unit list becomes 5000 and entry
    // 0 of the subunit list becomes 1.
    GenericFireLayout layout = dialog.CurrentLayout();
    EXPECT_EQ(100, layout.defaultRegionId);
    EXPECT_EQ(5000, layout.defaultUnitId);
    EXPECT_EQ(1, layout.defaultSubunitId);

    // Unchecking the region clears everything below it.
    dialog.m_useRegion->SetValue(false);
    // A unit without its region would be a default that cannot hold, so the handler unchecks the
    // lower levels as well.
    dialog.OnUseRegion();
    EXPECT_FALSE(dialog.m_useUnit->GetValue());
    EXPECT_FALSE(dialog.m_useSubunit->GetValue());
    EXPECT_FALSE(dialog.m_subunit->IsEnabled());
    layout = dialog.CurrentLayout();
    // A level without a default is stored as -1.
    EXPECT_EQ(-1, layout.defaultRegionId);
    EXPECT_EQ(-1, layout.defaultUnitId);
    EXPECT_EQ(-1, layout.defaultSubunitId);
}

TEST_F(FireDialogs, GenericCommandImportsWithTheLayoutAndOffersItAgain)
{
    // The third line has no fire number, so it is the one error expected; the other two are
    // stored. No column holds a region, so the region has to come from the default chosen below.
    WriteText(folder / "a.csv", "F-1,07/04/2019,12,1\nF-2,07/05/2019,3,9\n,07/06/2019,1,1\n");
    CImportDialog hub(nullptr, *db, folder);
    Select(hub.m_agency, "County Fire");
    hub.OnSelchangeAgency();
    hub.m_chooseFiles = [&](const std::string&, const std::string& filter)
    {
        EXPECT_EQ("Generic Fire Import Text Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||",
                  filter);
        return std::vector<std::filesystem::path>{folder / "a.csv"};
    };
    // Takes the place of showing the dialog: it works the controls as a user would and returns the
    // code that a modal run would give back.
    hub.m_runFireDialog = [&](CGenericFireImportDialog& dialog)
    {
        dialog.TransferDataToWindow();
        // Fire number, date, acres, cause, in that order, moved in and reordered.
        for (int f : {kGfDiscoveryDate, kGfFireNumber, kGfStatisticalCause, kGfTotalAcres})
        {
            SelectField(dialog.m_available, f);
            dialog.OnAdd();
        }
        // The fields were added as date, number, cause, acres. Moving entry 1 to the top gives
        // number, date, cause, acres; moving entry 3 up then gives number, date, acres, cause, the
        // column order of a.csv.
        dialog.m_selected->SetSelection(1);
        dialog.OnTop(); // fire number first
        dialog.m_selected->SetSelection(3);
        dialog.OnUp(); // acres before cause
        // Set here so that the second dialog can show that this choice is stored with the layout
        // too.
        dialog.m_reject->SetValue(true);
        dialog.m_useRegion->SetValue(true);
        dialog.OnUseRegion();
        Select(dialog.m_region, "S1 South");
        dialog.OnRegionChosen();
        // Runs the import while the dialog is still open and sets the return code that the next
        // line passes on.
        dialog.OnImportFireData();
        return dialog.GetReturnCode();
    };
    std::string message, logText;
    hub.m_showDone = [&](CImportDoneDialog& done)
    {
        message = done.m_strMessage;
        logText = ReadText(done.m_strLogPath);
    };
    wxCommandEvent click(wxEVT_BUTTON, CImportDialog::IDC_GENERIC_FIRE);
    hub.ProcessWindowEvent(click);
    // The summary says what was stored.
    EXPECT_EQ("Import Complete.\n1 errors were encountered.\n2 fires were added.", message);
    EXPECT_EQ(0u, logText.rfind("Corvath Generic Fire Import Log\nStarted: ", 0));
    // Records are numbered from 1, so the third line of the file is record 3.
    EXPECT_NE(std::string::npos, logText.find("\tRecord Number 3, no FireID or FireNumber\n"));
    EXPECT_EQ("F-1|101|12.0|1\nF-2|101|3.0|9",
              Rows(*db, "SELECT FireNumber, RegionID, TotalAcres, StatisticalCause FROM Fire "
                        "ORDER BY FireID"));

    // The next dialog of the agency shows the stored layout, its default region included, and
    // imports a file without regions into it as it opens.
    CGenericFireImportDialog again(nullptr, *db, 7);
    // Nothing was selected in this new dialog, so the four fields and their order can only come
    // from the database.
    again.TransferDataToWindow();
    ASSERT_EQ(4u, again.m_selected->GetCount());
    EXPECT_EQ("Fire Number *", again.m_selected->GetString(0));
    EXPECT_EQ("Discovery Date *", again.m_selected->GetString(1));
    EXPECT_EQ("Total Acres *", again.m_selected->GetString(2));
    EXPECT_EQ("Statistical Cause *", again.m_selected->GetString(3));
    EXPECT_TRUE(again.m_reject->GetValue());
    EXPECT_EQ("101", Rows(*db, "SELECT DefaultRegionID FROM cvrGenericFireImports"));
    EXPECT_TRUE(again.m_useRegion->GetValue());
    EXPECT_TRUE(again.m_region->IsEnabled());
    EXPECT_EQ("S1 South", again.m_region->GetStringSelection());
    // The stored region is enough to make the unit's check box available, but it stays unchecked
    // because the layout has no default unit.
    EXPECT_TRUE(again.m_useUnit->IsEnabled());
    EXPECT_FALSE(again.m_useUnit->GetValue());
    WriteText(folder / "b.csv", "F-3,07/07/2019,5,1\n");
    again.m_strFilePath = folder / "b.csv";
    // No control has been touched since the layout was loaded, so this import depends on the
    // stored values alone.
    again.OnImportFireData();
    EXPECT_EQ(0, again.m_nResult);
    // F-3 names no region in its line, so 101 shows that the reloaded default was applied. The
    // highest FireID picks out the fire just added.
    EXPECT_EQ("F-3|101", Rows(*db, "SELECT FireNumber, RegionID FROM Fire WHERE FireID = "
                                   "(SELECT MAX(FireID) FROM Fire)"));
}

TEST_F(FireDialogs, CancelledDialogsImportNothingAndLeaveNoLog)
{
    WriteText(folder / "a.csv", "F-1,07/04/2019,12,1\n");
    CImportDialog hub(nullptr, *db, folder);
    Select(hub.m_agency, "County Fire");
    hub.m_chooseFiles = [&](const std::string&, const std::string&)
    { return std::vector<std::filesystem::path>{folder / "a.csv"}; };
    // The file has been chosen by now; the cancel comes one step later, in the layout dialog.
    hub.m_runFireDialog = [](CGenericFireImportDialog&) { return static_cast<int>(wxID_CANCEL); };
    bool shown = false;
    hub.m_showDone = [&](CImportDoneDialog&) { shown = true; };
    hub.OnGenericFireImport();
    EXPECT_FALSE(shown);
    // The input file is a .csv, so a .txt in the folder would be a log left behind by the
    // cancelled run.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(".txt", entry.path().extension()) << entry.path();
}

TEST_F(FireDialogs, NasfCommandRunsTheReaderPerFile)
{
    // The template's NASF regions and units: Oregon has no county 077.
    WriteText(folder / "n.csv", "Local Incident ID,Fire Discovery Date,State,County FIPS,"
                                "Statistical Cause Code,Total Acres Burned\n"
                                "A,07/04/2019,OR,003,1,2\nB,07/04/2019,OR,077,1,2\n");
    CImportDialog hub(nullptr, *db, folder);
    hub.m_chooseFiles = [&](const std::string&, const std::string& filter)
    {
        EXPECT_EQ("NASF Fire Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||", filter);
        return std::vector<std::filesystem::path>{folder / "n.csv"};
    };
    std::string message;
    hub.m_showDone = [&](CImportDoneDialog& done) { message = done.m_strMessage; };
    wxCommandEvent click(wxEVT_BUTTON, CImportDialog::IDC_NASF);
    // No agency has been selected in this dialog, and the command still runs: the fires are placed
    // by the state and county in the file.
    hub.ProcessWindowEvent(click);
    // Fire B names county 077, which has no unit, so it is counted as an error and no unit is
    // created for it.
    EXPECT_EQ("Import Complete.\n1 errors were encountered.\n1 fires were added.", message);
    // County code 003 leads to the unit "3 Benton": the leading zeros are dropped when the code is
    // matched to a unit.
    EXPECT_EQ("A|3 Benton", Rows(*db, "SELECT FireNumber, u.Name FROM Fire f JOIN FireUnits u ON "
                                      "u.UnitID = f.UnitID"));
}

TEST_F(FireDialogs, FireTypeFilter)
{
    CFireFilterDialog dialog(nullptr);
    dialog.TransferDataToWindow();
    // The dialog opens with a default choice: type 11 is ticked and type 12 is not, as the checks
    // after OnOK show.
    EXPECT_TRUE(dialog.m_boxes[0]->GetValue());
    dialog.OnOK();
    EXPECT_TRUE(dialog.Imports(11));
    EXPECT_FALSE(dialog.Imports(12));
    EXPECT_EQ(wxID_OK, dialog.GetReturnCode());

    dialog.OnSelectAll();
    EXPECT_TRUE(dialog.m_boxes[14]->GetValue());
    // Clears the full selection made just before, so that only the box ticked next is left.
    dialog.OnClearAll();
    dialog.m_boxes[13]->SetValue(true); // 48, prescribed burn
    // The second OnOK must replace the earlier choice and not add to it: 11 was imported after the
    // first and is refused now.
    dialog.OnOK();
    EXPECT_FALSE(dialog.Imports(11));
    EXPECT_TRUE(dialog.Imports(48));
    // A type that was not ticked is refused, including a number such as 99.
    EXPECT_FALSE(dialog.Imports(99));
    // The choice as the readers receive it.
    const FireTypeFilter filter = dialog.Filter();
    // The filter object must give the same answers as the dialog, since it is what the readers are
    // handed.
    EXPECT_TRUE(filter.Imports(48));
    EXPECT_FALSE(filter.Imports(11));
    EXPECT_FALSE(filter.Imports(24));
    // The boxes follow their own order, so a position is not a type number: box 10 is type 25 and
    // box 13 is type 48.
    EXPECT_EQ("25 -Other Land /  Natural Out / Threat to Agency", dialog.m_boxes[10]->GetLabel());
}

} // namespace
