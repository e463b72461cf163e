/*
 * Builds and removes the scratch database a card test runs on, and reads it back as text. SetUp
 * fixes the clock, creates the tables and puts known rows in place before it opens the working
 * set, because MakeRun takes its years and window from that open row. Count goes through One.
 */
#include "support_pocket_card.h"

#include "db/Schema.h"
#include "runs/RunSave.h"

#include <sqlite3.h>
#include <unistd.h>

namespace card_test
{

namespace fs = std::filesystem;

void CardFixture::SetUp()
{
    headless.services.SetNow(1772366400); // 2026-03-01 12:00:00 UTC
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id together keep tests running in parallel processes out of
    // each other's directory.
    dir = fs::temp_directory_path() / (std::string("corvath_card_") + info->test_suite_name() +
                                       "_" + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    db = std::make_unique<CDatabase>();
    db->Open(dir / "cards.cvr");
    ASSERT_TRUE(CreateAllTables(*db));
    // This id belongs to the class, not the fixture, so a value left by an earlier test in the
    // same process would carry over.
    CRunSave::s_nCurrentRunID = 0;
    CRunSave::SetDescriptionPrompt({});
    Exec("UPDATE [cvrOpts] SET [RunSaveOn] = 1");
    Exec("DELETE FROM [cvrDescription]");
    Exec("INSERT INTO [cvrDescription] ([Description],[SIG/Station],[StartYear],[EndYear],"
         "[StartMonth],[EndMonth],[StartDay],[EndDay],[PeriodLength],[Use78],[Use88],"
         "[UseCanadian]) VALUES ('Card set','045421',2000,2002,'June','June',1,30,'1',0,1,0)");
    Exec("INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM]) VALUES ('045421','TANBARK',"
         "'B')");
    Exec("DELETE FROM [cvrClimateOptions]");
    Exec("INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID]) VALUES "
         "('Relative Humidity','RH',5)");
    Exec("INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID]) VALUES "
         "('Energy Release Component','ERC',13)");
    Exec("INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID]) VALUES "
         "('Burning Index','BI',14)");
    Exec("INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID]) VALUES "
         "('Wind Direction','WDir',24)");
    ws = std::make_unique<CCorvathSet>(db.get());
    ws->Open();
    ASSERT_FALSE(ws->IsEOF());
}

void CardFixture::TearDown()
{
    CRunSave::s_nCurrentRunID = 0;
    if (ws && ws->IsOpen())
        ws->Close();
    // The set was built on the raw database pointer, so it is released before the database.
    ws.reset();
    db.reset();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(dir, ec);
}

// Reads the first row only and joins its columns with bars; an SQL NULL becomes the word NULL, so
// it stays distinct from an empty string.
std::string CardFixture::One(const std::string& sql)
{
    CStatement s = db->Prepare(sql);
    if (!s.Step())
        return "<none>";
    std::string out;
    for (int c = 0; c < sqlite3_column_count(s.get()); ++c)
    {
        if (c > 0)
            out += "|";
        const unsigned char* t = sqlite3_column_text(s.get(), c);
        out += t ? reinterpret_cast<const char*>(t) : "NULL";
    }
    return out;
}

long long CardFixture::Count(const std::string& table, const std::string& where)
{
    return std::stoll(One("SELECT COUNT(*) FROM [" + table + "] WHERE " + where));
}

} // namespace card_test
