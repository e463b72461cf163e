// Fuzz target of the RAW fire-record reader (seeds: fuzz/raw_fire), for agency 1.
#include "FireFuzzChecks.h"
#include "ImportFuzz.h"

#include "exchange/RawFireImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("raw_fire");
    CDatabase& db = fixture.Fresh();
    db.ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (5000, 1, '05 Lolo'); "
                     "INSERT INTO FireSubunits (SubunitID, UnitID, Name) VALUES (700, 5000, "
                     "'01 North')");
    const auto file = fixture.Input(data, size, "in.raw");
    std::FILE* log = fixture.OpenLog();
    FireRunCounts counts;
    ReadRawFile(db, file, log, 1, counts);
    fuzz::CheckFireImport(db, fixture.CloseLog());
    return 0;
}
