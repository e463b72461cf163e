// The "Import User Variables" dialog without a user: its checks, the file's columns as listed,
// and an import through to the "Import Complete" dialog and its log.
#include "ExchangeFixture.h"
#include "tests/support/wx_test_app.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "db/Schema.h"
#include "exchange/ui/ImportDialog.h"
#include "exchange/ui/UserImportDialog.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

using namespace exchange_test;

namespace
{

class UserImportDialog : public DatabaseTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp(wxtest::Assertions::Fail));
        DatabaseTest::SetUp();
        ASSERT_TRUE(db->TableExists("cvrUserVars") || CreateUserVarsTable(*db));
        ASSERT_TRUE(db->TableExists("cvrUserVals") || CreateUserValsTable(*db));
        db->ExecuteSQL(
            "INSERT INTO cvrUserVars (VarID, UserVarID, [Variable Name], Abbrev, "
            "Decimals) VALUES (46, 1, 'Ignition', 'IGN', 0), (47, 2, 'Spread', 'SPR', 1)");
        db->ExecuteSQL("ALTER TABLE cvrUserVals ADD [1] REAL");
        db->ExecuteSQL("ALTER TABLE cvrUserVals ADD [2] REAL");
        db->ExecuteSQL("INSERT INTO WxStation (StationID, Name) VALUES ('100001', 'North')");
    }
};

TEST_F(UserImportDialog, ChecksThenImportsTheListedColumns)
{
    WriteText(folder / "values.txt", "100001;07/04/1999;9\n100001;07/05/1999;x\n");
    CUserImportDialog dialog(nullptr, *db);
    ASSERT_EQ(2u, dialog.Available()->GetCount());
    EXPECT_EQ("Ignition", dialog.Available()->GetString(0));
    std::string message, logText;
    dialog.m_showDone = [&](CImportDoneDialog& done)
    {
        message = done.m_strMessage;
        logText = ReadText(done.m_strLogPath);
        done.OnOK();
    };

    // The checks in their order; nothing is imported.
    EXPECT_FALSE(dialog.OnImport()); // "File Name can not be blank."
    dialog.File()->SetValue(wxString::FromUTF8((folder / "values.txt").string()));
    EXPECT_FALSE(dialog.OnImport()); // "Select field delimeter."
    dialog.Tab()->SetValue(true);
    EXPECT_FALSE(dialog.OnImport()); // "No import variables selected."
    EXPECT_TRUE(message.empty());

    // Only "Spread" is in the file, after the station and the date; the delimiter is ";".
    dialog.Tab()->SetValue(false);
    dialog.Available()->SetSelection(1);
    dialog.OnAdd();
    EXPECT_EQ("Spread", dialog.Selected()->GetString(2));
    auto* semicolon =
        dynamic_cast<wxCheckBox*>(dialog.FindWindow(CUserImportDialog::IDC_SEMICOLON));
    ASSERT_NE(nullptr, semicolon);
    semicolon->SetValue(true);
    ASSERT_TRUE(dialog.OnImport());
    EXPECT_EQ(message, "Import Complete.\n1 records imported.\n1 errors were encountered.\n");
    EXPECT_EQ(logText.rfind("Corvath User Variable Import Log\nStarted: ", 0), 0u) << logText;
    EXPECT_NE(logText.find("StationID Date Spread \n"), std::string::npos) << logText;
    EXPECT_NE(logText.find("Error line 2: 'x' is not a number."), std::string::npos);
    EXPECT_EQ(Rows(*db, "SELECT StationID, date(ObsDate), [1], [2] FROM cvrUserVals"),
              "100001|1999-07-04|-|9.0");

    // "StationID" and "Date" never leave the list; one station for the whole file drops the
    // station column.
    dialog.Selected()->SetSelection(0);
    dialog.OnRemove();
    EXPECT_EQ(3u, dialog.Selected()->GetCount());
    dialog.SingleStation()->SetValue(true);
    dialog.OnStationMode(true);
    EXPECT_EQ("Date", dialog.Selected()->GetString(0));
    EXPECT_FALSE(dialog.OnImport()); // "Select a StationID."
}

// A named pipe chosen as the file is refused by what it is before anything waits for a writer,
// and nothing is imported.
TEST_F(UserImportDialog, ANamedPipeIsRefusedByWhatItIs)
{
    const std::filesystem::path pipe = folder / "values.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    CUserImportDialog dialog(nullptr, *db);
    bool done = false;
    dialog.m_showDone = [&](CImportDoneDialog& shown)
    {
        done = true;
        shown.OnOK();
    };
    dialog.File()->SetValue(wxString::FromUTF8(pipe.string()));
    dialog.Tab()->SetValue(true);
    dialog.Available()->SetSelection(1);
    dialog.OnAdd();
    headless.services.ClearMessages();
    // The dialog runs on the test's own thread (its windows are the toolkit's): a watch gives
    // the pipe a writer, once, only should the import still wait after a long limit, so that a
    // wait is a failure rather than a hang.
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false, released = false;
    std::thread watch(
        [&]
        {
            std::unique_lock<std::mutex> held(lock);
            if (ended.wait_for(held, std::chrono::seconds(120), [&] { return finished; }))
                return;
            released = true;
            while (!finished)
            {
                const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    ::close(writer);
                ended.wait_for(held, std::chrono::milliseconds(50), [&] { return finished; });
            }
        });
    const bool imported = dialog.OnImport();
    {
        std::lock_guard<std::mutex> held(lock);
        finished = true;
    }
    ended.notify_all();
    watch.join();
    EXPECT_FALSE(released) << "the import waited for a writer of the pipe";
    EXPECT_FALSE(imported);
    EXPECT_FALSE(done);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_NE(
        headless.services.Messages()[0].text.find("It is a named pipe (FIFO), not a plain file"),
        std::string::npos)
        << headless.services.Messages()[0].text;
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM cvrUserVals"), "0");
}

} // namespace
