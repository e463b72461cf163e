// The weather and station commands of the import dialog without a user: the generic weather
// dialog from its layout to the stored rows and back, the WRCC RAWS, FWX and station catalog
// commands to their "Import Complete" summaries, and the WRCC station question (398).
#include "ExchangeFixture.h"
#include "tests/support/control_events.h"
#include "tests/support/wx_test_app.h"

#include "exchange/FwsShortImport.h"
#include "exchange/GenericWxImport.h"
#include "exchange/ui/FireFilterDialog.h"
#include "exchange/ui/GenericFireImportDialog.h"
#include "exchange/ui/GenericWxImportDialog.h"
#include "exchange/ui/ImportDialog.h"
#include "exchange/ui/ImportWrccDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

using namespace exchange_test;

namespace
{

class WeatherCommands : public DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp(wxtest::Assertions::Fail));
        DatabaseTest::SetUp();
    }
    // Runs a command of the dialog on one file and returns the summary it showed.
    std::string Run(CImportDialog& dialog, void (CImportDialog::*command)(),
                    const std::filesystem::path& file)
    {
        dialog.m_chooseFiles = [file](const std::string&, const std::string&)
        { return std::vector<std::filesystem::path>{file}; };
        std::string message;
        dialog.m_showDone = [&](CImportDoneDialog& done)
        {
            message = done.m_strMessage;
            logText = ReadText(done.m_strLogPath);
            done.TransferDataToWindow(); // as showing it does
            doneWidth = done.GetSize().GetWidth();
            titleWidth = done.TitleBarWidth();
            done.OnOK();
        };
        (dialog.*command)();
        return message;
    }
    std::string logText;
    // The "Import Complete" box's width and the width its title needs.
    int doneWidth = 0;
    int titleWidth = 0;
};

void Choose(wxListBox* list, const wxString& text)
{
    list->SetSelection(list->FindString(text));
}

TEST_F(WeatherCommands, EveryWeatherAndStationButtonIsEnabled)
{
    CImportDialog dialog(nullptr, *db, folder);
    for (int id : {CImportDialog::IDC_FWX_FILES, CImportDialog::IDC_GENERIC_WX,
                   CImportDialog::IDC_WRCC_FILES, CImportDialog::IDC_STATION_CATALOGS})
        EXPECT_TRUE(dialog.FindWindow(id)->IsEnabled()) << id;
}

TEST_F(WeatherCommands, GenericDialogImportsByItsLayoutAndOffersItAgain)
{
    WriteText(folder / "wx.txt", "ab1234;20190704;1400;71\nab1234;20190704;1500;72\n");
    CImportDialog dialog(nullptr, *db, folder);
    dialog.m_runWxDialog = [](CGenericWxImportDialog& wx)
    {
        wx.TransferDataToWindow();
        for (const char* field : {"Station ID*", "Obs Date*", "Obs Time*", "Temp"})
        {
            Choose(wx.m_available, field);
            wx.OnAdd();
        }
        wx.m_semicolon->SetValue(true);
        wx.m_dates[2]->SetValue(true);
        wx.m_nDateFormat = 2;
        wx.m_times[1]->SetValue(true);
        wx.m_nTimeFormat = 1;
        wx.OnImportWxData();
        return wx.GetReturnCode();
    };
    EXPECT_EQ(Run(dialog, &CImportDialog::OnGenericWxImport, folder / "wx.txt"),
              "Import Complete.\n0 errors were encountered.");
    EXPECT_EQ(logText.rfind("Corvath Generic Weather File Import Log\nStarted: ", 0), 0u);
    EXPECT_EQ(Rows(*db, "SELECT [StationID],[ObsDate],[Temp] FROM [WXObs] ORDER BY [ObsDate]"),
              "ab1234|2019-07-04 14:00:00|71\nab1234|2019-07-04 15:00:00|72");

    // The next dialog opens with that layout; "DOWN" and "TOP" reorder it.
    CGenericWxImportDialog again(nullptr, *db);
    again.TransferDataToWindow();
    ASSERT_EQ(again.m_selected->GetCount(), 4u);
    EXPECT_EQ(again.m_selected->GetString(3), "Temp");
    EXPECT_TRUE(again.m_semicolon->GetValue());
    EXPECT_TRUE(again.m_dates[2]->GetValue());
    EXPECT_TRUE(again.m_times[1]->GetValue());
    again.m_selected->SetSelection(0);
    again.OnDown();
    EXPECT_EQ(again.m_selected->GetString(1), "Station ID*");
    again.m_selected->SetSelection(3);
    again.OnTop();
    EXPECT_EQ(again.m_selected->GetString(0), "Temp");
    EXPECT_EQ(again.m_available->GetCount(), 27u);
}

TEST_F(WeatherCommands, GenericDialogWithoutStationStaysOpenWhenNoneIsChosen)
{
    WriteText(folder / "wx.txt", "07/04/2019,14:00,71\n");
    CGenericWxImportDialog wx(nullptr, *db);
    wx.m_strFilePath = folder / "wx.txt";
    wx.TransferDataToWindow();
    for (const char* field : {"Obs Date*", "Obs Time*", "Temp"})
    {
        Choose(wx.m_available, field);
        wx.OnAdd();
    }
    int asked = 0;
    wx.m_chooseStation = [&asked]
    {
        ++asked;
        return std::string();
    };
    wx.SetReturnCode(0);
    wx.OnImportWxData();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(wx.GetReturnCode(), 0);
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WXObs]"), "0");
    wx.m_chooseStation = [] { return std::string("cd5678"); };
    wx.OnImportWxData();
    EXPECT_EQ(wx.GetReturnCode(), wxID_OK);
    EXPECT_EQ(Rows(*db, "SELECT [StationID],[Temp] FROM [WXObs]"), "cd5678|71");
}

TEST_F(WeatherCommands, WrccFwxAndCatalogCommands)
{
    CImportDialog dialog(nullptr, *db, folder);
    // Catalog first: it adds the station the WRCC listing is then imported into.
    WriteText(folder / "cat.txt",
              "WLSTINV1-Weather Station Inventory for 452701\n"
              "Station: 452701   Name: SADDLE MOUNTAIN        NESDIS: 3240A5B0\n");
    EXPECT_EQ(Run(dialog, &CImportDialog::OnStationCatalogs, folder / "cat.txt"),
              "Import Complete.\n6 errors were encountered.\nBe sure to check for and enter "
              "missing values for imported stations.\nEspecially Greenup and Freeze dates!\n");
    EXPECT_EQ(logText.rfind("Corvath Station Import Log\nStarted: ", 0), 0u);

    dialog.m_chooseStation = [] { return std::string("452701"); };
    WriteText(folder / "raws.dat", ":LST,Deg F\n:Date/Time,Av Air\n:YYMMDDhhmm,Temp\n"
                                   "2007041400,71\n2007041500,72\n");
    EXPECT_EQ(Run(dialog, &CImportDialog::OnWrccFiles, folder / "raws.dat"),
              "Import Complete.\n0 errors were encountered.");
    EXPECT_EQ(logText.rfind("Corvath WRCC RAWS File Import Log\nStarted: ", 0), 0u);
    // Its short summary leaves the box as wide as its title "Import Complete" needs.
    EXPECT_GE(doneWidth, titleWidth);
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WXObs] WHERE [StationID]='452701'"), "2");

    // A short WRCC id of that station: the question (dialog 398) sends the rows to it.
    db->ExecuteDirect("UPDATE [WxStation] SET [WRCC_ID]='wsad' WHERE [StationID]='452701'");
    std::string asked;
    dialog.m_wrccChoice =
        [&asked](const std::string& message, const std::string&, const std::string&)
    {
        asked = message;
        return 0;
    };
    std::string line(64, ' ');
    line.replace(0, 12, "WSAD  200701");
    line.replace(13, 3, " 70");
    WriteText(folder / "old.fwx", line + "\n");
    EXPECT_EQ(Run(dialog, &CImportDialog::OnFwxFiles, folder / "old.fwx"),
              "Import Complete.\n0 errors were encountered.");
    EXPECT_EQ(logText.rfind("Corvath FWX Weather Transfer File Import Log\nStarted: ", 0), 0u);
    EXPECT_NE(asked.find("WRCC stationID 'wsad' matches VEXA stationID '452701 - SADDLE MOUNTAIN'"),
              std::string::npos);
    EXPECT_EQ(Rows(*db, "SELECT [Temp] FROM [WXObs] WHERE [StationID]='452701' AND [ObsType]='O'"),
              "70");
}

// The file names in the folder that the import logs are written into.
std::vector<std::string> Logs(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("CVR", 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

// A command whose file dialog (the generic weather and fire layouts, the FWS fire types) is left
// without importing reads nothing: no log is left that claims an import, and no summary shows.
// Escape is pressed on the generic weather dialog; the generic fire dialog is closed from its
// title bar, the fire types with their Cancel button.
TEST_F(WeatherCommands, ImportDialogsLeftUnusedLeaveNoLog)
{
    db->ExecuteDirect("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'Fires', 0)");
    WriteText(folder / "wx.txt", "ab1234;20190704;1400;71\n");
    WriteText(folder / "fires.txt", std::string(kFwsShortHeader) + "\n");
    CImportDialog dialog(nullptr, *db, folder);
    dialog.Show();
    dialog.m_chooseFiles = [this](const std::string& ext, const std::string&)
    {
        return std::vector<std::filesystem::path>{folder /
                                                  (ext == "GenericWx" ? "wx.txt" : "fires.txt")};
    };
    int summaries = 0;
    dialog.m_showDone = [&summaries](CImportDoneDialog& done)
    {
        ++summaries;
        done.OnOK();
    };

    bool escaped = false;
    wxtest::WhenShown<CGenericWxImportDialog>(
        [&](CGenericWxImportDialog& wx)
        {
            if (!wxtest::TakeKeyboard(wx))
            {
                ADD_FAILURE() << "the virtual display gave the dialog no focus";
                wx.EndModal(wxID_ABORT);
                return;
            }
            wxUIActionSimulator().Char(WXK_ESCAPE);
            escaped = wxtest::PumpUntil([&] { return !wx.IsShown(); }, 5000);
            if (!escaped)
                wx.EndModal(wxID_ABORT); // Escape did nothing
        });
    ASSERT_TRUE(wxtest::Click(&dialog, CImportDialog::IDC_GENERIC_WX));
    EXPECT_TRUE(escaped);

    ASSERT_TRUE(wxtest::ChooseEntry(dialog.m_agency, "Fires"));
    bool closed = false;
    wxtest::WhenShown<CGenericFireImportDialog>(
        [&closed](CGenericFireImportDialog& fire)
        {
            closed = fire.Close();
            if (fire.IsModal())
                fire.EndModal(wxID_ABORT);
        });
    ASSERT_TRUE(wxtest::Click(&dialog, CImportDialog::IDC_GENERIC_FIRE));
    EXPECT_TRUE(closed);

    ASSERT_TRUE(wxtest::ChooseEntry(dialog.m_agency, "DOI Agencies"));
    bool cancelled = false;
    wxtest::WhenShown<CFireFilterDialog>([&cancelled](CFireFilterDialog& types)
                                         { cancelled = wxtest::Click(&types, wxID_CANCEL); });
    ASSERT_TRUE(wxtest::Click(&dialog, CImportDialog::IDC_FWS_SHORT));
    EXPECT_TRUE(cancelled);

    EXPECT_EQ(summaries, 0);
    EXPECT_EQ(Logs(folder), std::vector<std::string>{});
    EXPECT_EQ(Rows(*db, "SELECT (SELECT count(*) FROM WXObs) + (SELECT count(*) FROM Fire)"), "0");
    dialog.Hide();
}

TEST_F(WeatherCommands, WrccQuestionKeepsTheChosenId)
{
    CImportWRCCDialog question(nullptr, "WRCC stationID 'wsad' matches ...",
                               "Import data to '452701'", "Import data to 'wsad'");
    question.TransferDataToWindow();
    EXPECT_TRUE(question.m_vexa->GetValue());
    EXPECT_EQ(question.m_vexa->GetLabel(), "Import data to '452701'");
    EXPECT_EQ(question.m_wrcc->GetLabel(), "Import data to 'wsad'");
    question.OnOK();
    EXPECT_EQ(question.m_nChoice, 0);
    question.m_wrcc->SetValue(true);
    question.OnOK();
    EXPECT_EQ(question.m_nChoice, 1);
    EXPECT_EQ(question.GetReturnCode(), wxID_OK);
}

} // namespace
