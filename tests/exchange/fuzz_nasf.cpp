// Fuzz target of the NASF fire-report reader (seeds: fuzz/nasf), into a database with the NASF
// region of Oregon and two of its counties.
#include "FireFuzzChecks.h"
#include "ImportFuzz.h"

#include "exchange/NasfImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("nasf");
    CDatabase& db = fixture.Fresh();
    db.ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (900, 6, 'OR "
                     "Oregon Department of Forestry'); INSERT INTO FireUnits (UnitID, RegionID, "
                     "Name) VALUES (9001, 900, '3 Benton'), (9002, 900, '29 Jackson')");
    const auto file = fixture.Input(data, size, "in.csv");
    std::FILE* log = fixture.OpenLog();
    ReadNasfFile(db, file, log);
    fuzz::CheckFireImport(db, fixture.CloseLog());
    return 0;
}
