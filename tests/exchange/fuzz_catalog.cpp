// Fuzz target of the station catalog reader (seeds: fuzz/catalog): no station stored with a
// control byte in a key or name, nor one whose id is not six letters or digits.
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
    CStatement st = db.Prepare("SELECT [StationID],coalesce([Name],''),coalesce([ObsUnit],''),"
                               "coalesce([NESDIS_ID],'') FROM [WxStation]");
    while (st.Step())
        for (int i = 0; i < 4; ++i)
        {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), i));
            const std::string text(t ? t : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(st.get(), i)));
            if (ControlByte(text) != std::string::npos)
                FuzzFail("a station stored with a control byte in its id, name, unit or NESDIS id");
            if (i == 0 && (text.size() != 6 ||
                           text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv"
                                                  "wxyz0123456789") != std::string::npos))
                FuzzFail("a station stored whose id is not six letters or digits: " + text);
        }
    return 0;
}
