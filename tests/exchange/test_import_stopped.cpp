// A weather import that is stopped the way a kill stops it, right after a station's commit: at
// the next open every station in the database holds its derived values (hourly precipitation,
// calculated state of weather and wet flag, 24-hour extremes) exactly as an import that ran to
// its end gives them. The import runs in a child process that ends at the first statement after
// the first commit that stored observations.
#include "WxReadersFixture.h"

#include "db/CorvathDoc.h"
#include "exchange/WxImport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>
#include <strings.h>

using namespace exchange_test;
namespace fs = std::filesystem;

namespace
{

// Ends the process at the first statement that runs after a commit that stored observations.
struct StopAfterCommit
{
    bool touched = false;   // the open transaction changed WXObs
    bool committed = false; // a transaction that changed WXObs has been committed

    void Install(sqlite3* db)
    {
        sqlite3_update_hook(
            db,
            [](void* self, int, const char* schema, const char* table, sqlite3_int64)
            {
                if (std::strcmp(schema, "main") == 0 && ::strcasecmp(table, "WXObs") == 0)
                    static_cast<StopAfterCommit*>(self)->touched = true;
            },
            this);
        sqlite3_commit_hook(
            db,
            [](void* p)
            {
                auto* self = static_cast<StopAfterCommit*>(p);
                self->committed = self->committed || self->touched;
                self->touched = false;
                return 0;
            },
            this);
        sqlite3_rollback_hook(
            db, [](void* self) { static_cast<StopAfterCommit*>(self)->touched = false; }, this);
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT,
            [](unsigned, void* self, void*, void*)
            {
                if (static_cast<StopAfterCommit*>(self)->committed)
                    ::_exit(0);
                return 0;
            },
            this);
    }
};

using Reader = std::function<long(CDatabase&, const fs::path&, std::FILE*)>;

struct ReaderCase
{
    const char* name;
    const char* file;
    std::string text;
    Reader import;
};

// FW13: two stations, three days of hourly "R" records with the daily "O" at 13:00.
std::string Fw13Text()
{
    const std::string good =
        "W13123456202307151300O0 85 40225 10 8 90 55 80 20 2  120N    213 800230 20N";
    std::string text;
    for (const char* station : {"111111", "222222"})
        for (int day = 1; day <= 3; ++day)
            for (int hour = 10; hour <= 16; ++hour)
            {
                std::string line = good;
                line.replace(3, 6, station);
                char when[16];
                std::snprintf(when, sizeof when, "202307%02d%02d", day, hour);
                line.replace(9, 10, when);
                line[21] = hour == 13 ? 'O' : 'R';
                text += line + "\n";
            }
    return text;
}

// The layout and lines of the generic import: two stations, three days of hourly readings.
genericwx::Layout GenericLayout()
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fRh, fSolarRadiation, fHourlyPrecip};
    return layout;
}

std::string GenericText()
{
    std::string text;
    for (const char* station : {"aaaaaa", "bbbbbb"})
        for (int day = 1; day <= 3; ++day)
            for (int hour = 8; hour <= 16; ++hour)
                text += std::string(station) + ",07/0" + std::to_string(day) + "/2019," +
                        std::to_string(hour) + ",70,40," + (day == 2 ? "150" : "850") + "," +
                        (day == 2 && hour < 13 ? "0.05" : "0") + "\n";
    return text;
}

// FWX: two stations, four days each, dry on the first (where the hourly precipitation starts).
std::string FwxText()
{
    std::string text;
    for (const char* station : {"abc123", "def456"})
        for (const char* day : {"050712", "050713", "050714", "050715"})
        {
            const bool dry = std::strcmp(day, "050712") == 0;
            text += FwxLine({{0, station},
                             {6, day},
                             {13, " 70"},
                             {16, " 45"},
                             {51, dry ? " 0" : " 2"},
                             {53, dry ? "0.00" : "0.25"},
                             {61, dry ? "N" : "Y"}});
        }
    return text;
}

// WRCC: one station, two days of hourly readings.
std::string WrccText()
{
    std::string text = kWrccHeader;
    for (int day = 1; day <= 2; ++day)
        for (int hour = 0; hour < 24; ++hour)
        {
            char line[80];
            std::snprintf(line, sizeof line, "0701%02d%02d00,%.2f,5,90,%d,%d,9,80,10,%d\n", day,
                          hour, 1.0 + 0.01 * (hour / 6), 50 + hour, 80 - 2 * hour, hour * 30);
            text += line;
        }
    return text;
}

std::vector<ReaderCase> Cases()
{
    return {
        {"FW13", "in.fw13", Fw13Text(),
         [](CDatabase& db, const fs::path& in, std::FILE* log)
         {
             CWxImport importer(db);
             return importer.ImportFw9Fw13File(in, log);
         }},
        {"Generic", "in.csv", GenericText(),
         [](CDatabase& db, const fs::path& in, std::FILE* log)
         { return genericwx::ImportFile(db, in, log, GenericLayout(), {}, false); }},
        {"FWX", "in.fwx", FwxText(),
         [](CDatabase& db, const fs::path& in, std::FILE* log)
         { return ImportFwxFile(db, in, log, false, nullptr); }},
        {"WRCC", "in.dat", WrccText(),
         [](CDatabase& db, const fs::path& in, std::FILE* log)
         { return ImportWrccFile(db, in, log, "452701", false); }},
    };
}

class ImportStopped : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        headless.services.SetProgramFolder(CORVATH_PROGRAM_DIR);
    }

    fs::path Copy(const std::string& name)
    {
        const fs::path file = folder / name;
        fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file);
        return file;
    }

    // The next open of the database, as File > Open makes it.
    void Open(const fs::path& file)
    {
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        doc.OnCloseDocument();
    }

    static std::set<std::string> Stations(const fs::path& file)
    {
        CDatabase db;
        db.Open(file);
        std::set<std::string> out;
        std::string rows = Rows(db, "SELECT DISTINCT StationID FROM WXObs");
        for (std::size_t at = 0; !rows.empty();)
        {
            const std::size_t end = rows.find('\n', at);
            out.insert(rows.substr(at, end - at));
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
        return out;
    }

    static std::string StationRows(const fs::path& file, const std::string& station)
    {
        CDatabase db;
        db.Open(file);
        return Rows(db, "SELECT * FROM WXObs WHERE StationID = " + SqlQuote(station) +
                            " ORDER BY ObsDate, ObsType");
    }
};

TEST_F(ImportStopped, NoStationIsLeftWithoutItsDerivedValues)
{
    for (const ReaderCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        const fs::path in = folder / c.file;
        WriteText(in, c.text);

        // The import that ran to its end.
        const fs::path whole = Copy(std::string(c.name) + "_whole.cvr");
        {
            CDatabase db;
            db.Open(whole);
            std::FILE* log = std::fopen((folder / "whole.log").c_str(), "w");
            ASSERT_GE(c.import(db, in, log), 0);
            std::fclose(log);
        }
        Open(whole);

        // The import stopped after the first commit that stored observations.
        const fs::path stopped = Copy(std::string(c.name) + "_stopped.cvr");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            CDatabase db;
            db.Open(stopped);
            StopAfterCommit stop;
            stop.Install(db.Handle());
            std::FILE* log = std::fopen((folder / "stopped.log").c_str(), "w");
            c.import(db, in, log);
            ::_exit(3); // ran to its end: nothing stopped it
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the import was not stopped after a commit";
        Open(stopped);

        const std::set<std::string> kept = Stations(stopped);
        EXPECT_FALSE(kept.empty());
        for (const std::string& station : kept)
        {
            SCOPED_TRACE(station);
            EXPECT_EQ(StationRows(stopped, station), StationRows(whole, station));
        }
    }
}

} // namespace
