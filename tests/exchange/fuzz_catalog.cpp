// Fuzz target of the station catalog reader (seeds: fuzz/catalog): no station stored with a
// control byte in a key or name, nor one whose id is not six letters or digits, nor with a value
// outside the bounds of its column, and the log's "Imported %d stations" counting the stations
// that were written, each once.
#include "ImportFuzz.h"
#include "WxFuzzChecks.h"

#include "db/StoreGate.h"
#include "exchange/StationCatalog.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::ImportFixture fixture("catalog");
    CDatabase& db = fixture.Fresh();
    const auto file = fixture.Input(data, size, "in.txt");
    std::FILE* log = fixture.OpenLog();
    ImportStationCatalog(db, file, log);
    const std::string text = fixture.CloseLog();
    // Into a fresh database every station written adds a row or updates one an earlier block of
    // the file added, and the log counts each station once: the rows are the stations counted.
    long imported = 0;
    if (const std::size_t at = text.find("\nImported "); at != std::string::npos)
        imported = std::atol(text.c_str() + at + 10);
    CStatement count = db.Prepare("SELECT COUNT(*) FROM [WxStation]");
    const long rows = count.Step() ? static_cast<long>(sqlite3_column_int64(count.get(), 0)) : 0;
    count.Reset();
    if (rows != imported)
        FuzzFail("the log counts " + std::to_string(imported) +
                 " stations imported, the database holds " + std::to_string(rows));
    for (const char* column :
         {"LatDegrees", "LonDegrees", "Elevation", "AvgPrecip", "Start1000", "StartKBDI"})
    {
        const rules::Range* range = rules::StationRange(column);
        if (fuzz::Scalar(db, std::string("SELECT count(*) FROM [WxStation] WHERE [") + column +
                                 "] < " + std::to_string(range->low) + " OR [" + column + "] > " +
                                 std::to_string(range->high)) != 0)
            FuzzFail(std::string("a station stored with ") + column + " outside " + range->text);
    }
    CStatement st = db.Prepare("SELECT [StationID],coalesce([Name],''),coalesce([ObsUnit],''),"
                               "coalesce([NESDIS_ID],'') FROM [WxStation]");
    while (st.Step())
        for (int i = 0; i < 4; ++i)
        {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), i));
            const std::string text(t ? t : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(st.get(), i)));
            if (KeyControlByte(text) != std::string::npos)
                FuzzFail("a station stored with a control byte or an invisible character in its "
                         "id, name, unit or NESDIS id");
            if (textcoding::Composed(text) != text)
                FuzzFail("a station stored with a key or name in other than its composed form");
            if (i == 0 && (text.size() != 6 ||
                           text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv"
                                                  "wxyz0123456789") != std::string::npos))
                FuzzFail("a station stored whose id is not six letters or digits: " + text);
        }
    return 0;
}
