// The databases the build ships: a new database (a copy of the template) and the demo database
// open without any question, and their first open leaves the tables, columns and rows as they
// were, so that every column the analyses read is there from the start.
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "db/SchemaSql.h"
#include "db/TemplateLevel.h"
#include "db/WorkingSet.h"
#include "platform/Headless.h"
#include "support_open.h"

#include <gtest/gtest.h>

#include <functional>

using namespace schema_test;
using namespace open_test;
namespace fs = std::filesystem;

namespace
{

// The tables with their columns (the indexes a first open may add are left out).
std::string Layout(const fs::path& file)
{
    auto db = Connect(file);
    std::string out;
    for (const auto& t : schema_sql::Query(
             *db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))
    {
        const std::string table = schema_sql::AsText(t[0]);
        out += table + ":";
        for (const auto& c : schema_sql::Columns(*db, table))
            out += " " + c.name;
        out += "\n";
    }
    return out;
}

// Every row of every table, as a fingerprint per table (the demo holds too many rows to keep as
// text).
std::string RowsOf(const fs::path& file)
{
    auto db = Connect(file);
    std::string out;
    for (const auto& t :
         schema_sql::Query(*db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))
    {
        const std::string table = schema_sql::AsText(t[0]);
        std::size_t hash = 0;
        std::size_t rows = 0;
        for (const auto& row :
             schema_sql::Query(*db, "SELECT * FROM [" + table + "] ORDER BY rowid"))
        {
            std::string text;
            for (const auto& v : row)
                text += (schema_sql::IsNull(v) ? std::string("NULL") : schema_sql::AsText(v)) + "|";
            hash = hash * 1000003u ^ std::hash<std::string>()(text);
            ++rows;
        }
        out += table + ": " + std::to_string(rows) + " rows, " + std::to_string(hash) + "\n";
    }
    return out;
}

struct Shipped
{
    const char* name;
    fs::path file;
};

class ShippedDatabase : public ::testing::TestWithParam<Shipped>
{
};

TEST_P(ShippedDatabase, OpensWithoutQuestionAndHoldsTheFinalLayout)
{
    const fs::path shipped = GetParam().file;
    if (!fs::exists(shipped))
        GTEST_SKIP() << shipped << " has not been built";
    platform::ScopedHeadless ui;
    ui.services.SetProgramFolder(CORVATH_PROGRAM_DIR);
    ScratchFolder folder;
    const fs::path file = folder / "Copy.cvr";
    fs::copy_file(shipped, file);
    const std::string before = Layout(file);
    // Made from the template, it carries the template's level: the open adds no reference row
    // (or any other).
    EXPECT_EQ(TemplateLevelOf(*Connect(file)), kTemplateLevel);
    const std::string rows = RowsOf(file);
    {
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        EXPECT_EQ(doc.m_bNeedsUpgrade, 0);
        ASSERT_NE(doc.m_pWorkingSet, nullptr);
        EXPECT_TRUE(doc.m_pWorkingSet->IsOpen());
        // Columns that only an upgrade used to add.
        std::string value;
        EXPECT_NO_THROW(doc.m_pDatabase->QueryScalar("SELECT count(SIG_Station) FROM cvrLFI", value));
        doc.OnCloseDocument();
    }
    for (const auto& m : ui.services.Messages())
        ADD_FAILURE() << "message: " << m.caption << ": " << m.text;
    EXPECT_FALSE(fs::exists(CCorvathDoc::BackupPath(file)));
    EXPECT_EQ(Layout(file), before);
    EXPECT_EQ(RowsOf(file), rows);
}

INSTANTIATE_TEST_SUITE_P(
    Build, ShippedDatabase,
    ::testing::Values(Shipped{"Template", fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr"},
                      Shipped{"Demo", fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr"}),
    [](const ::testing::TestParamInfo<Shipped>& info) { return std::string(info.param.name); });

} // namespace

// The demo's stations run the 1978 fire-danger model.
TEST(DemoDatabase, StationsUseThe1978Model)
{
    const fs::path demo = fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr";
    if (!fs::exists(demo))
        GTEST_SKIP() << demo << " has not been built";
    ScratchFolder folder;
    fs::copy_file(demo, folder / "Copy.cvr"); // a connection would turn the original to WAL
    auto db = Connect(folder / "Copy.cvr");
    const auto rows =
        schema_sql::Query(*db, "SELECT StationID, Use88 FROM WxStation ORDER BY StationID");
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows)
        EXPECT_EQ(schema_sql::AsText(row[1]), "0") << schema_sql::AsText(row[0]);
}
