// A copy of the template database per test in a folder of its own (pid in its name), headless
// desktop services, and helpers to add agency units, fires and associations.
#pragma once

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "db/Database.h"
#include "platform/Headless.h"

namespace fires_test
{

// Gives each fires test a private copy of the template database, filled with a small tree of
// agency, regions, units and subunits, and deletes it afterwards. SetUp makes the folder, copies
// the file, opens it and adds the tree; tests then add their own rows through the helpers and read
// results back as text with Rows. The process id in the folder name keeps test programs running
// side by side apart, and leftovers under the same name are cleared first because copying onto an
// existing file would throw.
inline std::filesystem::path FreshFolder(const std::string& name)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("corvath_fires_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

class FiresTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The running test's name is available only while a test is active, so the folder is made
        // here and not in a constructor of static data.
        folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const auto file = folder / "Fires.cvr";
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr",
                                   file);
        db = std::make_unique<CDatabase>();
        db->Open(file);
        // Agency 7 with region 100, units 101 and 110 ("1" is a prefix of "10"), subunits.
        Exec("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'Test Agency', 0)");
        Exec("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (100, 7, 'R1 Region'), "
             "(200, 7, 'R2 Other')");
        Exec("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (101, 100, 'Unit 1'), "
             "(110, 100, 'Unit 10'), (201, 200, 'Unit 2')");
        Exec("INSERT INTO FireSubunits (SubunitID, UnitID, Name) VALUES (1001, 101, 'Sub A'), "
             "(1002, 101, 'Sub B'), (1101, 110, 'Sub C')");
    }
    void TearDown() override
    {
        // The database is released before its folder is deleted, so the fixture no longer holds
        // the file being removed.
        db.reset();
        std::filesystem::remove_all(folder);
    }

    void Exec(const std::string& sql) { db->ExecuteDirect(sql); }

    // A fire of agency 7 (or `agency`), region 100, unit 101.
    void AddFire(const std::string& discovery, const std::string& acres, const std::string& cause,
                 long agency = 7, long unit = 101, long subunit = 0)
    {
        // The counter runs on through all tests of the process, so ids are unique but do not
        // restart at 1 in each new database.
        static long id = 0;
        ++id;
        // Acres and cause go into the SQL unquoted, so they must be numbers or NULL. A discovery
        // of '2004-07-15' gives the year '2004'; an empty one gives an empty year and a NULL date.
        // The region is 100 whatever unit is passed.
        Exec("INSERT INTO Fire (FireID, Year, AgencyID, RegionID, UnitID, SubunitID, FireNumber, "
             "TotalAcres, StatisticalCause, Discovery) VALUES (" +
             std::to_string(id) + ", '" + discovery.substr(0, 4) + "', " + std::to_string(agency) +
             ", 100, " + std::to_string(unit) + ", " +
             (subunit ? std::to_string(subunit) : std::string("NULL")) + ", 'F" +
             std::to_string(id) + "', " + acres + ", " + cause + ", " +
             (discovery.empty() ? std::string("NULL") : "'" + discovery + "'") + ")");
    }
    void Associate(const std::string& key, long region, const std::string& unit = "NULL",
                   const std::string& subunit = "NULL")
    {
        // The unit and subunit are SQL text, so the default "NULL" stores a row for the region
        // alone, while "101" narrows it to that unit.
        Exec("INSERT INTO cvrFireAssociations ([SIG/Station], AgencyID, RegionID, UnitID, "
             "SubunitID) VALUES ('" +
             key + "', 7, " + std::to_string(region) + ", " + unit + ", " + subunit + ")");
    }
    // Joins columns with "|" and rows with a newline, writing NULL as "-", as in "7|100|101|-". No
    // rows give an empty string, and so does a statement that cannot be prepared, since st then
    // stays null.
    std::string Rows(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db->Handle(), sql.c_str(), -1, &st, nullptr);
        std::string out;
        while (st && sqlite3_step(st) == SQLITE_ROW)
        {
            if (!out.empty())
                out += "\n";
            for (int i = 0; i < sqlite3_column_count(st); ++i)
            {
                if (i)
                    out += "|";
                // SQLite owns this text only until the next step or finalize, so it is copied into
                // the result at once.
                const unsigned char* t = sqlite3_column_text(st, i);
                out += t ? reinterpret_cast<const char*>(t) : "-";
            }
        }
        sqlite3_finalize(st);
        return out;
    }

    // Declared first, so it is in place before the database member is built and is destroyed after
    // it.
    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    std::unique_ptr<CDatabase> db;
};

} // namespace fires_test
