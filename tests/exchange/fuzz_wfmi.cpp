// Fuzz target of the WFMI fire reader (seeds: fuzz/wfmi), every fire type chosen, into a database
// with two WFMI unit codes of the BLM.
#include "FireFuzzChecks.h"
#include "ImportFuzz.h"

#include "exchange/WfmiFireImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("wfmi");
    CDatabase& db = fixture.Fresh();
    db.ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (3001, 24, 'CA Palm "
                     "Springs'), (3002, 23, 'AZ Phoenix'); INSERT INTO refDOIUnits (WFMIcode, "
                     "AgencyID, RegionID, UnitID, SubunitID) VALUES ('CAPSD', 3, 24, 3001, 0), "
                     "('AZPHD', 3, 23, 3002, 0)");
    const auto file = fixture.Input(data, size, "in.txt");
    std::FILE* log = fixture.OpenLog();
    ReadWfmiFile(db, file, log, FireTypeFilter::All());
    fuzz::CheckFireImport(db, fixture.CloseLog());
    return 0;
}
