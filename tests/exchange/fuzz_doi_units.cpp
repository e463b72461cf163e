// Fuzz target of the DOI unit-code reader (seeds: fuzz/doi_units): the unit codes stored are
// those the log says were added, none holds a control byte, a file that gives none keeps the
// codes the table had, and no region name keeps a pair of blanks.
#include "FireFuzzChecks.h"
#include "ImportFuzz.h"

#include "exchange/DoiUnitCodeImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("doi_units");
    CDatabase& db = fixture.Fresh();
    db.ExecuteDirect("UPDATE FireRegions SET Name = 'CA  California' WHERE RegionID = 24; "
                     "INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (4001, 24, 'Angeles "
                     "N.F. Headquarters'), (4002, 23, 'Big Bear Unit'), (4004, 23, 'Desert NWR'); "
                     "INSERT INTO FireSubunits (SubunitID, UnitID, Name) VALUES (500, 4002, 'Big "
                     "Bear RD North'); INSERT INTO refDOIUnits (WFMIcode, AgencyID, RegionID, "
                     "UnitID, SubunitID) VALUES ('OLD', 1, 1, 1, 0)");
    const auto file = fixture.Input(data, size, "in.txt");
    std::FILE* log = fixture.OpenLog();
    DoiUnitCodeRun run;
    ReadDoiUnitCodeFile(db, file, log, run);
    const std::string text = fixture.CloseLog();
    fuzz::CheckNoControlBytes(db, "SELECT [WFMIcode] FROM [refDOIUnits]", "a unit code", true);
    const long added = fuzz::SumOf(text, "\tAdded ");
    const long codes = fuzz::Scalar(db, "SELECT count(*) FROM [refDOIUnits]");
    // The row the table had (no code of a file matches unit 1).
    const long old = fuzz::Scalar(db, "SELECT count(*) FROM [refDOIUnits] WHERE [WFMIcode] = "
                                      "'OLD' AND [UnitID] = 1");
    if (added > 0 ? codes != added || old != 0 : codes != 1 || old != 1)
        FuzzFail("the log says " + std::to_string(added) + " codes were added, the table holds " +
                 std::to_string(codes) + (old ? " with its old code" : ""));
    if (fuzz::Scalar(db, "SELECT count(*) FROM [FireRegions] WHERE instr([Name], '  ') > 0") != 0)
        FuzzFail("a region name keeps a pair of blanks");
    return 0;
}
