// Fuzz target of the NASF fire-report reader (seeds: fuzz/nasf), into a fresh copy of the
// template, whose NASF agency has a region per state and a unit per county.
#include "FireFuzzChecks.h"
#include "ImportFuzz.h"

#include "exchange/NasfImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("nasf");
    CDatabase& db = fixture.Fresh();
    const auto file = fixture.Input(data, size, "in.csv");
    std::FILE* log = fixture.OpenLog();
    ReadNasfFile(db, file, log);
    fuzz::CheckFireImport(db, fixture.CloseLog());
    return 0;
}
