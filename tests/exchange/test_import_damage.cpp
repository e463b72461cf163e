// The check File > Import makes before the first import of a connection, on a copy of the demo
// database whose station-date index of the observations has one key changed on the disk (the row
// of TANBARK's 21 June 1985 is no longer found through it; the page check passes). Without the
// check the import of the demo's own June 1985 records stores a second row for that station-time.
#include "ExchangeFixture.h"

#include "db/DamageCheck.h"
#include "exchange/ImportRun.h"
#include "exchange/WxImport.h"
#include "tests/support/damaged_index.h"

#include <fstream>

using namespace exchange_test;

TEST_F(DatabaseTest, DamagedIndexIsFoundBeforeTheImportWritesAndTheRepairedImportStoresNoSecondRow)
{
    db.reset();
    const auto file = folder / "Demo.cvr";
    std::filesystem::copy_file(
        std::filesystem::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr", file);
    ASSERT_TRUE(testsupport::DamageIndexKey(
        file, "WXObs_iStationObsDate", "0454211985-06-21 13:00:00", "0454211985-06-21 13:30:00"));
    std::string records;
    {
        std::ifstream in(std::filesystem::path(CORVATH_SOURCE_DIR) / "data" / "demo" /
                         "045421_tanbark_1972_2019.fw13");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("W13045421198506", 0) == 0)
                records += line + "\n";
    }
    WriteText(folder / "june.fw13", records);
    const std::string before = ReadText(file);
    const std::string sameTime =
        "SELECT count(*) FROM (SELECT 1 FROM WXObs NOT INDEXED GROUP BY StationID, "
        "ObsDate, ObsType HAVING count(*) > 1)";

    db = std::make_unique<CDatabase>();
    db->Open(file, false, true, true);
    ASSERT_TRUE(DatabaseDamage(*db).empty());
    headless.services.QueueAnswer(platform::Answer::No);
    EXPECT_FALSE(ReadyToWrite(*db, ImportedTables(), "the import"));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    const auto& told = headless.services.Messages()[0];
    EXPECT_EQ(told.text.rfind("Error: The database is damaged:\n" + file.string() +
                                  "\n\nThe check of the table WXObs found:\n",
                              0),
              0u)
        << told.text;
    EXPECT_NE(told.text.find("On No, the import does not go on and the file stays as it is."),
              std::string::npos)
        << told.text;
    db.reset();
    EXPECT_EQ(ReadText(file), before);

    db = std::make_unique<CDatabase>();
    db->Open(file, false, true, true);
    headless.services.ClearMessages();
    headless.services.QueueAnswer(platform::Answer::Yes);
    ASSERT_TRUE(ReadyToWrite(*db, ImportedTables(), "the import"));
    EXPECT_TRUE(FullDamage(*db).empty());
    CWxImport importer(*db);
    std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
    EXPECT_EQ(importer.ImportFw9Fw13File(folder / "june.fw13", log), 0);
    std::fclose(log);
    EXPECT_EQ(Rows(*db, sameTime), "0");
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM WXObs WHERE StationID = '045421' AND ObsDate LIKE "
                        "'1985-06-%'"),
              "23");
    // Found sound on this connection: the next import is not checked again.
    EXPECT_TRUE(ReadyToWrite(*db, ImportedTables(), "the import"));
    EXPECT_EQ(headless.services.Messages().size(), 1u);
}
