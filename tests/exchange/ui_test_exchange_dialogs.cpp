// The import and export dialogs without a user: the FW9/FW13 command from its chosen files to
// the "Import Complete" summary and the log's fate, the agency list, and the export dialog's
// field lists and formats.
#include "ExchangeFixture.h"
#include "tests/support/control_events.h"
#include "tests/support/wx_test_app.h"

#include "gui/core/AppState.h"
#include "db/WxSet.h"
#include "exchange/ui/FireRiskExportDialog.h"
#include "exchange/ui/ImportDialog.h"
#include "exchange/ui/WxExportDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>

using namespace exchange_test;

namespace
{

// Well-formed record that the tests cut by offset: "W13" at 0, station 123456 at 3, date 20230715
// at 9, time 1300 at 17 and the "O" at 21. Changing its spacing breaks each substr that relies on
// those offsets.
const std::string kGood = "W13123456202307151300O0 85 40225 10 8 90 55 80 20 2  120N    213 800230 20N";

class ExchangeDialogs : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The wx application has to exist before a test builds a dialog. A fatal failure here also
        // keeps the test body from running.
        ASSERT_TRUE(wxtest::EnsureApp(wxtest::Assertions::Fail));
        DatabaseTest::SetUp();
    }
};

TEST_F(ExchangeDialogs, Fw9Fw13CommandShowsTheRunTotalsAndCloseDeletesTheLog)
{
    // The second line differs from the first only at offsets 17 and 18, so its time reads 2400
    // instead of 1300. It accounts for the one error expected below.
    WriteText(folder / "a.fw13", kGood + "\n" + kGood.substr(0, 17) + "24" + kGood.substr(19) + "\n");
    // Replacing offsets 9 to 16 moves the record to the next day, so it is a different observation
    // from the one in a.fw13 and both can be stored.
    WriteText(folder / "b.fw13", kGood.substr(0, 9) + "20230716" + kGood.substr(17) + "\n");
    CImportDialog dialog(nullptr, *db, folder);
    // Stands in for the file chooser. It checks the extension and filter the command asks for,
    // then hands back two files so that the totals have to add up across them.
    dialog.m_chooseFiles = [&](const std::string& ext, const std::string& filter) {
        EXPECT_EQ(ext, "fw9");
        EXPECT_EQ(filter, "Fire Weather Files (*.fw9;*.fw13)|*.fw9;*.fw13|Text Files (*.txt;*.csv)|"
                          "*.txt;*.csv|All Files (*.*)|*.*||");
        return std::vector<std::filesystem::path>{folder / "a.fw13", folder / "b.fw13"};
    };
    std::string message, logPath, logText;
    dialog.m_showDone = [&](CImportDoneDialog& done) {
        message = done.m_strMessage;
        logPath = done.m_strLogPath;
        // The log must be read before OnOK, because closing the summary deletes the file. The path
        // is kept so that its absence can be checked afterwards.
        logText = ReadText(logPath);
        done.OnOK();
    };
    dialog.OnFw9Files();
    // The records of both files, not only of the last.
    EXPECT_EQ(message, "Import Complete.\n1 errors were encountered.\nRecords imported: 2\n"
                       "Check log file for Hourly Precip calculation notes.");
    // A result of 0 from rfind with start position 0 means the log begins with this text; the
    // start time that follows varies from run to run and is not compared.
    EXPECT_EQ(logText.rfind("Corvath FW9/FW13 Weather File Import Log\nStarted: ", 0), 0u);
    EXPECT_NE(logText.find("Import File Name: " + (folder / "b.fw13").string()), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(logPath)); // Close deletes it
    // Three lines were read and one was refused, which leaves one row from each file.
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs"), "2");
    EXPECT_EQ(corvath::AppState().m_strLastFolder, folder);
}

TEST_F(ExchangeDialogs, CancelledFileDialogImportsNothing)
{
    CImportDialog dialog(nullptr, *db, folder);
    dialog.m_chooseFiles = [](const std::string&, const std::string&) {
        // An empty list is how the chooser reports that the user cancelled.
        return std::vector<std::filesystem::path>{};
    };
    bool shown = false;
    dialog.m_showDone = [&](CImportDoneDialog&) { shown = true; };
    dialog.OnFw9Files();
    EXPECT_FALSE(shown);
}

TEST_F(ExchangeDialogs, AgencyListAndButtons)
{
    // Three rows give four entries: BLM is not listed under its own name, while "DOI Agencies" and
    // "ORVA" appear without a row of that name. The list comes out in alphabetical order, not by
    // AgencyID.
    db->ExecuteDirect("DELETE FROM FireAgency; INSERT INTO FireAgency (AgencyID, Name) VALUES "
                      "(2, 'BLM'), (6, 'NASF'), (7, 'County')");
    CImportDialog dialog(nullptr, *db, folder);
    wxChoice* agency = dialog.m_agency;
    ASSERT_EQ(agency->GetCount(), 4u);
    EXPECT_EQ(agency->GetString(0), "County");
    EXPECT_EQ(agency->GetString(1), "DOI Agencies");
    EXPECT_EQ(agency->GetString(2), "NASF");
    EXPECT_EQ(agency->GetString(3), "ORVA");
    // With no agency chosen the four buttons checked below stay disabled, while the weather import
    // needs no agency and is available at once.
    EXPECT_EQ(agency->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(dialog.FindWindow(CImportDialog::IDC_FW9_FILES)->IsEnabled());
    for (int id : {1175, 1180, 1181, 1621})
        EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled()) << id;
}

TEST_F(ExchangeDialogs, ExportDialogFieldsAndFormats)
{
    // Only Temp and WDir get values, so every other measured column is left empty in the exported
    // text.
    db->ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp, WDir) VALUES "
                      "('123456', '2023-07-15 13:00:00', 'O', 85, 5)");
    CWxSet set(db.get());
    // The dialog works on this set through a pointer, so the set is opened first and has to
    // outlive the dialog.
    set.Open();
    CWxExportDialog dialog(nullptr, &set);
    EXPECT_TRUE(dialog.m_fw13->GetValue());
    EXPECT_EQ(dialog.m_available->GetCount(), 27u);
    EXPECT_FALSE(dialog.m_available->IsEnabled());

    // Custom format without fields: the message, nothing written.
    dialog.m_custom->SetValue(true);
    // Setting a radio button from code sends no event in wxWidgets, so the enabled states are
    // refreshed by hand.
    dialog.UpdateControls();
    EXPECT_TRUE(dialog.m_available->IsEnabled());
    dialog.m_chooseFile = [&](const std::string& ext, const std::string&) {
        // The file name takes its extension from the format in use, which is why the custom export
        // ends up in out.txt and the FW13 one in out.fw13.
        return folder / ("out." + ext);
    };
    dialog.OnOK();
    EXPECT_TRUE(headless.services.HasMessageContaining("ERROR: At least one field must be selected\nfor custom exports."));

    // Date, Temp and W Dir, moved in, reordered, comma-separated, YYYYMMDD.
    for (int index : {10, 5, 1}) // "W Dir", "Temp", "Date      " by caption position
    {
        // The entry is looked up by caption because each move shortens the available list and
        // shifts the positions after it. The loop stops right after OnAdd for the same reason.
        for (unsigned i = 0; i < dialog.m_available->GetCount(); ++i)
            if (dialog.m_available->GetString(i) == wxexport::kFieldCaptions[static_cast<std::size_t>(index)])
            {
                dialog.m_available->SetSelection(static_cast<int>(i));
                dialog.OnAdd();
                break;
            }
    }
    // The additions left W Dir, Temp, Date. Moving entry 2 to the top gives Date, W Dir, Temp;
    // moving entry 1 down then gives Date, Temp, W Dir.
    dialog.m_selected->SetSelection(2);
    dialog.OnTop(); // Date first
    dialog.m_selected->SetSelection(2);
    dialog.OnBottom(); // already last: no change
    dialog.m_selected->SetSelection(1);
    dialog.OnDown(); // W Dir after Temp
    EXPECT_EQ(dialog.m_selected->GetString(0), "Date      ");
    EXPECT_EQ(dialog.m_selected->GetString(1), "Temp");
    EXPECT_EQ(dialog.m_selected->GetString(2), "W Dir");
    dialog.m_comma->SetValue(true);
    // The form is set directly instead of through its radio button; value 2 writes the date as
    // 20230715.
    dialog.m_nDateFormat = 2;
    dialog.OnOK();
    // Temp keeps its padding to three characters even with a comma as delimiter, hence the blank
    // before 85, while W Dir is written as a bare 5.
    EXPECT_EQ(ReadText(folder / "out.txt"), "20230715, 85,5\n");
    EXPECT_TRUE(headless.services.HasMessageContaining("Export Complete!\n1 records written to\n"));

    // FW13 through the same dialog.
    dialog.m_fw13->SetValue(true);
    dialog.UpdateControls();
    dialog.OnOK();
    // The first 26 characters reach to the end of the temperature: 22 up to the "O", one blank
    // where kGood has its 0 because this row has no value there, and " 85".
    EXPECT_EQ(ReadText(folder / "out.fw13").substr(0, 26), "W13123456202307151300O  85");
}

} // namespace

// The fire-risk export's number boxes read their text whole: a thousands separator, a fraction,
// a word, trailing letters or an empty box are refused with the box's name, and the dialog
// stays open with no settings taken.
TEST_F(ExchangeDialogs, FireRiskExportRefusesWhatIsNoWholeNumberByName)
{
    // Each control is paired with the name its error message must begin with.
    const std::pair<int, const char*> boxes[] = {
        {CFriskExportDialog::IDC_CALM, "Calm Wind Upper Limit"},
        {CFriskExportDialog::IDC_START_YEAR, "Start Year"},
        {CFriskExportDialog::IDC_END_YEAR, "End Year"},
    };
    for (const auto& [id, name] : boxes)
        for (const char* typed : {"1,000", "2.5", "abc", "5mph", "", "  "})
        {
            SCOPED_TRACE(std::string(name) + " \"" + typed + "\"");
            // A new dialog for each of the 18 combinations keeps text typed in one run from
            // affecting the next.
            CFriskExportDialog dialog(nullptr, nullptr);
            // The message list belongs to the test, not to the dialog, so it is emptied to make
            // the count of one below mean this click alone.
            headless.services.ClearMessages();
            ASSERT_TRUE(wxtest::TypeInto(&dialog, id, typed));
            ASSERT_TRUE(wxtest::Click(&dialog, wxID_OK));
            // Fatal on purpose: the next line reads element 0, which must exist. Exactly one
            // message also shows that checking stops at the first bad box.
            ASSERT_EQ(headless.services.Messages().size(), 1u);
            const std::string message = headless.services.Messages()[0].text;
            EXPECT_EQ(message.rfind(name, 0), 0u) << message;
            EXPECT_NE(message.find("Enter a whole number from"), std::string::npos) << message;
            EXPECT_EQ(dialog.Settings().startYear, 0) << "no settings taken";
        }
}
