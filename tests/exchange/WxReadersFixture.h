// A copy of the template database per test with the weather readers other than FW9/FW13 run on
// text written as a file, and small makers of their lines.
#pragma once

#include "ExchangeFixture.h"

#include "exchange/FwxImport.h"
#include "exchange/GenericWxImport.h"
#include "exchange/StationCatalog.h"
#include "exchange/WrccImport.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace exchange_test
{

class WxReaders : public DatabaseTest
{
protected:
    std::string Log() { return ReadText(folder / "log.txt"); }

    long Wrcc(const std::string& text, const std::string& station = "452701")
    {
        WriteText(folder / "in.dat", text);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        const long n = ImportWrccFile(*db, folder / "in.dat", log, station, false);
        std::fclose(log);
        return n;
    }
    long Generic(const std::string& text, const genericwx::Layout& layout,
                 const genericwx::Defaults& defaults = {})
    {
        WriteText(folder / "in.csv", text);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        const long n = genericwx::ImportFile(*db, folder / "in.csv", log, layout, defaults, false);
        std::fclose(log);
        return n;
    }
    long Fwx(const std::string& text, wxstage::WrccChoice choice = nullptr)
    {
        WriteText(folder / "in.fwx", text);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        const long n = ImportFwxFile(*db, folder / "in.fwx", log, false, choice);
        std::fclose(log);
        return n;
    }
    long Catalog(const std::string& text)
    {
        WriteText(folder / "in.txt", text);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        const long n = ImportStationCatalog(*db, folder / "in.txt", log);
        std::fclose(log);
        return n;
    }
    std::string Count() { return Rows(*db, "SELECT count(*) FROM [WXObs]"); }
};

// The three header lines of a comma-separated WRCC listing.
inline const char* kWrccHeader =
    ":LST,in,mph,Deg,Deg F,%,mph,Deg,%,w/m2\n"
    ":Date/Time,Precip,Wind,Wind,Av Air,Rel,Mx Gust,Dir,Fuel,Solar\n"
    ":YYMMDDhhmm,Total,Speed,Direc,Temp,Humidty,Speed,MxGust,Moistur,Rad.\n";

inline genericwx::Layout BasicLayout()
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fWindDir, fRainGauge};
    return layout;
}

// An FWX line with the given fields at their columns (0-based), blanks elsewhere.
inline std::string FwxLine(std::initializer_list<std::pair<int, const char*>> fields,
                           int length = 64)
{
    std::string line(static_cast<std::size_t>(length), ' ');
    for (const auto& [column, text] : fields)
        line.replace(static_cast<std::size_t>(column), std::strlen(text), text);
    return line + "\r\n";
}

inline std::string CatalogBlock(
    const std::string& id, bool site, bool ruler,
    const std::string& fuelLine = "   1 7B F 21-nov-19 15-mar-99 _ 3 A 3  BI 5  90 125  97 164")
{
    std::string s = "WLSTINV1-Weather Station Inventory for " + id +
                    "\n\n"
                    "Station: " +
                    id + "   Name: STATION " + id +
                    "         NESDIS: 324837FA\n"
                    "Type: 4 (RAWS S NFDRS)   Create/Mod Date: 28-Dec-2019     Obs Time/Z: 14/PST\n"
                    "State: 16-ID   County: 001-Ada                Lat/Lon: 45 30 0, 110 15 0\n"
                    "Obs Agy: 2 (BLM )     Unit: BOISE        QV Reg: 4   \n";
    if (site)
        s += "Site: 3   Elev:  3100   Asp: 7   Ann Prec:  12.50   Season:\n";
    s += "   Wind Spd code: 1   KBDI: 250   One/Ten Fl: Y\n";
    if (ruler)
        s += "   - -- - --------- --------- - - - -  -- -- --- --- --- ---\n" + fuelLine + "\n";
    return s;
}

} // namespace exchange_test
