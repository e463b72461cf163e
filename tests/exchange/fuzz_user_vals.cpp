// Fuzz target of the user-variable import (seeds: fuzz/user_vals): station id, date and two
// variables per line, comma or blank between them. No station id or value stored holds a control
// byte (in an id a tab is one) or is not finite, no id is longer than its six characters, and the
// rows stored are those the log says were appended.
#include "FireFuzzChecks.h"
#include "ImportFuzz.h"

#include "db/Schema.h"
#include "exchange/UserValsImport.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("user_vals");
    CDatabase& db = fixture.Fresh();
    if (!db.TableExists("cvrUserVals"))
        CreateUserValsTable(db);
    db.ExecuteSQL("ALTER TABLE [cvrUserVals] ADD [1] REAL");
    db.ExecuteSQL("ALTER TABLE [cvrUserVals] ADD [2] REAL");
    uservals::ImportOptions options;
    options.file = fixture.Input(data, size, "in.txt");
    options.delimiters = ", ";
    options.columns = {"StationID", "ObsDate", "1", "2"};
    std::ostringstream log;
    uservals::ImportUserValues(db, options, log);
    fuzz::CheckNoControlBytes(db, "SELECT [StationID] FROM [cvrUserVals]", "a station id", true);
    fuzz::CheckNoControlBytes(db, "SELECT [StationID] FROM [WxStation]", "a station id", true);
    // An id is stored whole or not at all: never cut to its six characters.
    if (fuzz::Scalar(db, "SELECT count(*) FROM [WxStation] WHERE length([StationID]) > 6") != 0)
        FuzzFail("a station id stored longer than its six characters");
    if (fuzz::Scalar(db,
                     "SELECT count(*) FROM [cvrUserVals] WHERE abs([1]) > 1.7976931348623157e308 "
                     "OR abs([2]) > 1.7976931348623157e308") != 0)
        FuzzFail("a value stored that is not finite");
    const long appended = fuzz::SumOf(log.str(), "\tAppended ");
    const long stored = fuzz::Scalar(db, "SELECT count(*) FROM [cvrUserVals]");
    if (appended != stored)
        FuzzFail("the log says " + std::to_string(appended) + " rows appended, " +
                 std::to_string(stored) + " are stored");
    return 0;
}
