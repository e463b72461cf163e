// Fuzz target of the station catalog reader (seeds: fuzz/catalog): no station stored whose id is
// not six letters or digits.
#include "ImportFuzz.h"
#include "WxFuzzChecks.h"

#include "exchange/StationCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("catalog");
    CDatabase& db = fixture.Fresh();
    const auto file = fixture.Input(data, size, "in.txt");
    std::FILE* log = fixture.OpenLog();
    ImportStationCatalog(db, file, log);
    fixture.CloseLog();
    CStatement st = db.Prepare("SELECT [StationID] FROM [WxStation]");
    while (st.Step())
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        const std::string text(t ? t : "",
                               static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0)));
        if (text.size() != 6 ||
            text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                   "0123456789") != std::string::npos)
            FuzzFail("a station stored whose id is not six letters or digits");
    }
    return 0;
}
