// The "Report Detail Options" sheet on a database: what OK, Close and the pages write, and the
// sheet closing with its database.
#include "tests/support/wx_test_app.h"

#include "platform/Headless.h"

#include "app/ConnectionWindows.h"
#include "app/MainFrame.h"
#include "app/ReportOptionsSheet.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>

#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;

class ReportOptionsSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        dir = fs::temp_directory_path() /
              ("corvath_sheet_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        db.Open(dir / "options.cvr");
        db.ExecuteSQL(
            "CREATE TABLE [cvrReportOptions] ([WorkingSet] YESNO NOT NULL,[AnnualFilter] YESNO "
            "NOT NULL,[SIGStation] YESNO NOT NULL,[Addtl] YESNO NOT NULL,[Delimiter] INTEGER)");
        db.ExecuteSQL("INSERT INTO [cvrReportOptions] ([WorkingSet],[AnnualFilter],[SIGStation],"
                      "[Addtl],[Delimiter]) VALUES (1,1,1,1,0)");
    }
    void TearDown() override
    {
        wxtest::Flush();
        db.Close();
        fs::remove_all(dir);
    }

    void SetDelimiter(int code)
    {
        db.ExecuteSQL("UPDATE [cvrReportOptions] SET [Delimiter] = " + std::to_string(code));
    }
    std::string Row()
    {
        std::string out;
        for (const char* column :
             {"WorkingSet", "AnnualFilter", "SIGStation", "Addtl", "Delimiter"})
        {
            std::string value;
            db.QueryScalar(std::string("SELECT [") + column + "] FROM [cvrReportOptions]", value);
            out += value + ",";
        }
        return out;
    }

    platform::ScopedHeadless headless;
    fs::path dir;
    CDatabase db;
};

TEST_F(ReportOptionsSheetTest, HeaderPageAloneLeavesTheDelimiter)
{
    SetDelimiter(2);
    auto* sheet = new CReportPropSheet(nullptr, 0, &db, nullptr);
    EXPECT_EQ(sheet->GetTitle(), "Report Detail Options");
    CReportHeaderProp* header = sheet->HeaderPage();
    EXPECT_TRUE(header->m_workingSet->GetValue());
    EXPECT_TRUE(header->m_annualFilter->GetValue());
    EXPECT_TRUE(header->m_sigStation->GetValue());
    header->m_annualFilter->SetValue(false);
    sheet->OnOK();
    EXPECT_EQ(Row(), "1,0,1,1,2,");
}

TEST_F(ReportOptionsSheetTest, EveryTabLabelFitsTheSheet)
{
    // The pages are narrower than their two tab labels: fitted to the pages alone, the sheet hid
    // the "Delimiter" tab behind scroll arrows.
    auto* sheet = new CReportPropSheet(nullptr, 0, &db, nullptr);
    auto* book = dynamic_cast<wxNotebook*>(sheet->HeaderPage()->GetParent());
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->GetPageCount(), 2u);
    int labels = 0;
    for (size_t page = 0; page < book->GetPageCount(); ++page)
        labels += book->GetTextExtent(book->GetPageText(page)).GetWidth();
    EXPECT_GT(book->GetSize().GetWidth(), labels);
    sheet->OnCloseButton();
}

// OK keeps the stored code while its button is left as shown (4 shows as Pipes) and writes the
// code of a button the user chose.
TEST_F(ReportOptionsSheetTest, DelimiterPageWritesTheChosenCodeAndKeepsAnUntouchedOne)
{
    struct Case
    {
        int stored;
        int selected; // -1: none
        int written;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {4, 3, 4}, {5, -1, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        SetDelimiter(c.stored);
        auto* sheet = new CReportPropSheet(nullptr, 0, &db, nullptr);
        sheet->ShowPage(1);
        EXPECT_EQ(sheet->DelimiterPage()->SelectedCode(), c.selected);
        sheet->OnOK();
        wxtest::Flush();
        EXPECT_EQ(Row(), "1,1,1,1," + std::to_string(c.written) + ",");
    }
    // A choice made on the page is written.
    auto* sheet = new CReportPropSheet(nullptr, 0, &db, nullptr);
    sheet->ShowPage(1);
    sheet->DelimiterPage()->m_buttons[1]->SetValue(true);
    sheet->OnOK();
    EXPECT_EQ(Row(), "1,1,1,1,1,");
}

TEST_F(ReportOptionsSheetTest, CloseWritesNothing)
{
    auto* sheet = new CReportPropSheet(nullptr, 0, &db, nullptr);
    sheet->HeaderPage()->m_workingSet->SetValue(false);
    sheet->ShowPage(1);
    sheet->DelimiterPage()->m_buttons[2]->SetValue(true);
    sheet->OnCloseButton();
    EXPECT_EQ(Row(), "1,1,1,1,0,");
}

TEST_F(ReportOptionsSheetTest, WithoutADatabaseNothingIsShownOrWritten)
{
    auto* sheet = new CReportPropSheet(nullptr, 0, nullptr, nullptr);
    EXPECT_FALSE(sheet->HeaderPage()->m_workingSet->GetValue());
    sheet->ShowPage(1);
    EXPECT_EQ(sheet->DelimiterPage()->SelectedCode(), -1);
    sheet->OnOK();
    EXPECT_EQ(Row(), "1,1,1,1,0,");
}

TEST_F(ReportOptionsSheetTest, OneSheetThatClosesWithItsDatabase)
{
    // The workbench's main frame when the program runs one, else one of the test's own.
    CMainFrame* frame = CMainFrame::Get();
    wxDocManager* manager = nullptr;
    if (!frame)
    {
        manager = new wxDocManager;
        frame = new CMainFrame(manager);
    }
    CReportPropSheet* sheet = ShowReportOptionsSheet(frame, &db);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(frame->m_pReportSheet, sheet);
    // The command again brings the same sheet to the front.
    EXPECT_EQ(ShowReportOptionsSheet(frame, &db), sheet);
    EXPECT_TRUE(sheet->Options().IsOpen());

    // The database closes: the sheet goes first and lets go of the connection at once.
    EXPECT_EQ(CloseConnectionWindows(&db), 1);
    EXPECT_FALSE(sheet->Options().IsOpen());
    EXPECT_EQ(frame->m_pReportSheet, nullptr);
    EXPECT_EQ(CloseConnectionWindows(&db), 0);
    wxtest::Flush();

    if (manager)
    {
        frame->Destroy();
        wxtest::Flush();
        delete manager;
    }
}

} // namespace
