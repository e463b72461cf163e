// A station catalog whose station name is written in the Western code page ("CA\xD1ON", as older
// tools write CAÑON), imported as an analyst imports it: Data > Import..., "VEXA Station
// Catalogs". The station list shows the name, the station editor opens with it and OK stores
// the station without a word ("Station name can not be blank" was the answer when the name was
// stored as the file's bytes, which no window can show). Runs on the application object that
// the shell's window tests start (same program).
#include "tests/app/stored_value.h"
#include "tests/app/view_steps.h"
#include "tests/support/wx_test_app.h"

#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "exchange/ui/ImportDialog.h"
#include "platform/Headless.h"
#include "refdata/ui/ListGrid.h"
#include "refdata/ui/StationDialogs.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using apptest::Stored;
using wxtest::When;

namespace
{
const char* const kCatalog =
    "WLSTINV1-Weather Station Inventory for                       45421\n"
    "Station: 045421   Name: CA\xD1ON                  NESDIS: 324837FA\n"
    "Type: 4 (RAWS S NFDRS)   Create/Mod Date: 28-Dec-2019     Obs Time/Z: 13/PST\n"
    "State: 06-CA   County: 037-Los Angeles         Lat/Lon: 34 12 25, 117 45 38\n"
    "Obs Agy: 1 (USDA FS )     Unit: ANF          Mnemonic: TNBRK      FS Reg:   5\n"
    "Site: 2   Elev:  2600   Asp: 4   Ann Prec:  28.00   Season:\n"
    "   Wind Spd code: 1   KBDI: 100   One/Ten Fl: N\n"
    "   - -- - --------- --------- - - - -  -- -- --- --- --- ---\n"
    "   1 7B F 21-nov-19 09-mar-19 _ 3 A 2  BI 5  90 125  97 164\n";

void Press(wxWindow& window, int id)
{
    wxWindow* button = window.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}
} // namespace

TEST(ImportedTexts, AWesternCodePageNameShowsAndItsStationCanBeEdited)
{
    platform::ScopedHeadless headless;
    const fs::path folder =
        fs::temp_directory_path() / ("corvath-imported-texts-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "texts.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file,
                  fs::copy_options::overwrite_existing);
    const fs::path catalog = folder / "canon.txt";
    std::ofstream(catalog, std::ios::binary) << kCatalog;

    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));

    // Data > Import..., "VEXA Station Catalogs" on the file.
    std::string summary;
    When<CImportDialog>(
        [&](CImportDialog& dialog)
        {
            dialog.m_chooseFiles = [&](const std::string&, const std::string&)
            { return std::vector<fs::path>{catalog}; };
            dialog.m_showDone = [&](CImportDoneDialog& done)
            {
                summary = done.m_strMessage;
                done.OnOK();
            };
            Press(dialog, CImportDialog::IDC_STATION_CATALOGS);
            dialog.EndModal(wxID_OK);
        });
    EXPECT_TRUE(view->RunCommand(32773));
    EXPECT_EQ(summary.rfind("Import Complete.\n0 errors were encountered.", 0), 0u) << summary;
    const std::string name = "SELECT [Name] FROM [WxStation] WHERE [StationID] = '045421'";
    EXPECT_EQ(Stored(file, name), "CA\xC3\x91ON");

    // Data > Stations: the list shows the name; Edit opens the editor with it, and OK stores.
    bool edited = false;
    When<CStationdialog>(
        [&](CStationdialog& list)
        {
            ASSERT_EQ(list.Grid()->GetNumberRows(), 1);
            EXPECT_EQ(list.Grid()->Cell(0, 0), "045421");
            EXPECT_EQ(list.Grid()->Cell(0, 1), "CA\xC3\x91ON");
            When<CEditStationDialog>(
                [&](CEditStationDialog& editor)
                {
                    auto* box =
                        dynamic_cast<wxTextCtrl*>(editor.FindWindow(CEditStationDialog::IDC_NAME));
                    ASSERT_NE(box, nullptr);
                    EXPECT_EQ(box->GetValue(), wxString::FromUTF8("CA\xC3\x91ON"));
                    headless.services.ClearMessages();
                    Press(editor, wxID_OK);
                    EXPECT_TRUE(headless.services.Messages().empty())
                        << headless.services.Messages()[0].text;
                    EXPECT_FALSE(editor.IsShown());
                    edited = true;
                });
            Press(list, CStationdialog::IDC_EDIT);
            list.EndModal(wxID_OK);
        });
    EXPECT_TRUE(view->RunCommand(32817));
    EXPECT_TRUE(edited);
    EXPECT_EQ(Stored(file, name), "CA\xC3\x91ON");

    doc->DeleteAllViews();
    wxtest::Flush();
    fs::remove_all(folder);
}
