// make_demo <template corvath4.cvr> <output .cvr> <demo folder>
//
// Builds the demo database from the files of the demo folder: a copy of the template, the
// stations' metadata, every FW13 file of the folder imported by the workbench's own importer (in
// name order), a station group of the two Washington stations and a working set on TANBARK, then the
// fires of the Angeles National Forest (anf_fires.csv) by the user-defined fire import. Runs at
// build time; prints the reason and exits with 1 when anything fails, leaving no output. The
// import log is written as "demo_import.log" into the current directory.
//
// A further source for the demo is a file in the demo folder and one more step in
// BuildDemo below.
#include "db/Database.h"
#include "exchange/GenericFireImport.h"
#include "exchange/WxImport.h"
#include "exchange/WxStaging.h"
#include "platform/Headless.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sqlite3.h>

namespace
{

// Station metadata, one row per station of the demo.
//
// TANBARK: everything is taken from its station inventory block (wlstinv1_045421_tanbark.txt
// in the demo folder) as the station catalog import reads it: latitude 34 12 25 and longitude
// 117 45 38 (west), elevation 2600 ft, site 2 (mid slope), aspect 4, annual precipitation
// 28 in, starting KBDI 100, one-hour not equal to ten-hour; fuel-model line 1 ("7B": the 1978
// model B, chaparral) with green-up 9 March, slope class 3, annual herbaceous, climate class 2
// (1000-hour start 5 x class + 10 = 20); State 06-CA, county 037 (Los Angeles), observing agency
// 1, unit ANF, type 4, observation at 13 PST, NESDIS id 324837FA. The inventory gives no freeze
// date; a new catalog station gets 15 October. No fuel stick is reported.
//
// Saddle Mountain and Wellpinit: location and the Saddle Mountain elevation come from the
// station listing (data/demo/README); the rest is assumed for the demo from the stations'
// setting: Saddle Mountain is sagebrush steppe on a ridge above the Columbia (fuel model T,
// arid climate class 1); Wellpinit lies in open ponderosa pine (fuel model U, subhumid class 2)
// at about 2,500 ft (assumed). Green-up and freeze dates, KBDI and the 1000-hour start are
// assumed too.
//
// Every station uses the 1978 fire-danger model (Use88 off): it is computed exactly as
// published, while the 1988 model rests on assumptions of the fire-danger library.
struct StationInfo
{
    const char* id;
    const char* name;
    double lat, lon; // degrees, north and east positive
    long elevation;  // feet
    const char* fuelModel;
    long climateClass;
    long slopeClass;
    const char* greenUp;
    const char* freeze;
    double start1000;
    long startKbdi;
    const char* state;
    const char* aspect;
    const char* positionOnSlope;
    long useStick;
    long herbAnnual;
};

const StationInfo kStations[] = {
    {"045421", "TANBARK", 34.0 + 12.0 / 60 + 25.0 / 3600, -(117.0 + 45.0 / 60 + 38.0 / 3600), 2600,
     "B", 2, 3, "2000-03-09 13:00:00", "1999-10-15 14:00:00", 20, 100, "CA", "4", "M", 0, 1},
    {"452701", "SADDLE MOUNTAIN", 46.6944, -119.6936, 650, "T", 1, 1, "1999-03-15 14:00:00",
     "1999-10-15 14:00:00", 10, 100, "WA", "0", "M", 1, 0},
    {"452918", "WELLPINIT", 47.8764, -118.0961, 2500, "U", 2, 1, "1999-04-15 14:00:00",
     "1999-10-01 14:00:00", 15, 100, "WA", "0", "M", 1, 0},
};

const char* const kSig = "WA RAWS";

// The stations come first, with the same defaults the importer gives a station it does not
// know, so that the import derives every value that rests on a station's metadata (the
// calculated state of weather on its latitude, the thresholds row on its climate class) from
// the station as it will stay.
void DescribeStations(CDatabase& db)
{
    for (const StationInfo& s : kStations)
        wxstage::AddStationWithDefaults(db, s.id);
    CStatement st = db.Prepare(
        "UPDATE [WxStation] SET [Name]=?2,[LatDegrees]=?3,[LonDegrees]=?4,[Elevation]=?5,"
        "[NFDRSFM]=?6,[ClimateCls]=?7,[SlopeCls]=?8,[GreenJulian]=?9,[FreezeJulian]=?10,"
        "[Start1000]=?11,[StartKBDI]=?12,[State]=?13,[Aspect]=?14,[PsnOnSlope]=?15,"
        "[UseStick]=?16,[HerbAnnual]=?17,[Use88]=0,[RegSchedObs]=13 WHERE [StationID]=?1");
    for (const StationInfo& s : kStations)
    {
        st.Reset();
        st.Bind(1, std::string(s.id));
        st.Bind(2, std::string(s.name));
        st.Bind(3, s.lat);
        st.Bind(4, s.lon);
        st.Bind(5, static_cast<std::int64_t>(s.elevation));
        st.Bind(6, std::string(s.fuelModel));
        st.Bind(7, static_cast<std::int64_t>(s.climateClass));
        st.Bind(8, static_cast<std::int64_t>(s.slopeClass));
        st.Bind(9, std::string(s.greenUp));
        st.Bind(10, std::string(s.freeze));
        st.Bind(11, s.start1000);
        st.Bind(12, static_cast<std::int64_t>(s.startKbdi));
        st.Bind(13, std::string(s.state));
        st.Bind(14, std::string(s.aspect));
        st.Bind(15, std::string(s.positionOnSlope));
        st.Bind(16, static_cast<std::int64_t>(s.useStick));
        st.Bind(17, static_cast<std::int64_t>(s.herbAnnual));
        st.Step();
        if (db.GetChanges() != 1)
            throw std::runtime_error(std::string("station ") + s.id + " was not stored");
    }

    // What else TANBARK's inventory block gives.
    db.ExecuteDirect("UPDATE [WxStation] SET [AvgPrecip]=28.0,[FM1Eq10]=0,[Deciduous]=0,"
                     "[StnType]=4,[County]=37,[ObsAgy]=1,[ObsUnit]='ANF',"
                     "[NESDIS_ID]='324837FA' WHERE [StationID]='045421'");
}

void AddWashingtonGroup(CDatabase& db)
{
    CStatement sig =
        db.Prepare("INSERT INTO [cvrSIGS] ([SIG],[DESCRIPTION],[WEIGHTED]) VALUES (?1,?2,0)");
    sig.Bind(1, std::string(kSig));
    sig.Bind(2, std::string("Saddle Mountain and Wellpinit, 2020"));
    sig.Step();
    CStatement member = db.Prepare(
        "INSERT INTO [cvrSIGCatalog] ([SIG],[StationID],[WeightFactor]) VALUES (?1,?2,1.0)");
    for (const char* id : {"452701", "452918"})
    {
        member.Reset();
        member.Bind(1, std::string(kSig));
        member.Bind(2, std::string(id));
        member.Step();
    }
}

// The working set the demo opens on: TANBARK over its near-complete years.
void SetWorkingSet(CDatabase& db)
{
    CStatement ws = db.Prepare("UPDATE [cvrDescription] SET [Description]=?1,[SIG/Station]=?2,"
                               "[StartYear]=1986,[EndYear]=2019");
    ws.Bind(1, std::string("TANBARK 1986-2019"));
    ws.Bind(2, std::string("045421"));
    ws.Step();
}

// The fires of the Angeles National Forest (data/demo/anf_fires.csv, made from the CAL FIRE
// fire-perimeter history by frap_to_generic.py) under a fire agency of their own, imported
// through a stored user-defined layout and associated with station TANBARK (045421), which
// stands in that forest.
constexpr long kFireAgency = 7;
const char* const kFireStation = "045421";

long NextId(CDatabase& db, const char* sql)
{
    CStatement st = db.Prepare(sql);
    return st.Step() ? static_cast<long>(sqlite3_column_int64(st.get(), 0)) + 1 : 1;
}

void ImportFires(CDatabase& db, const std::filesystem::path& file)
{
    const long region = NextId(db, "SELECT IFNULL(MAX([RegionID]),0) FROM [FireRegions]");
    const long unit = NextId(db, "SELECT IFNULL(MAX([UnitID]),0) FROM [FireUnits]");
    CStatement agency = db.Prepare(
        "INSERT INTO [FireAgency] ([AgencyID],[Name],[Permanent]) VALUES (?1,'CAL FIRE FRAP',0)");
    agency.Bind(1, static_cast<std::int64_t>(kFireAgency));
    agency.Step();
    CStatement r = db.Prepare(
        "INSERT INTO [FireRegions] ([RegionID],[AgencyID],[Name]) VALUES (?1,?2,'CA California')");
    r.Bind(1, static_cast<std::int64_t>(region));
    r.Bind(2, static_cast<std::int64_t>(kFireAgency));
    r.Step();
    CStatement u = db.Prepare("INSERT INTO [FireUnits] ([UnitID],[RegionID],[Name]) VALUES "
                              "(?1,?2,'ANF Angeles National Forest')");
    u.Bind(1, static_cast<std::int64_t>(unit));
    u.Bind(2, static_cast<std::int64_t>(region));
    u.Step();

    GenericFireLayout layout;
    layout.agency = kFireAgency;
    layout.delimiter = 1;
    layout.dateFormat = 0;
    layout.useRegion = true;
    layout.defaultRegionId = region;
    layout.fields = {kGfUnit,       kGfFireNumber,       kGfDiscoveryDate, kGfContainDate,
                     kGfTotalAcres, kGfStatisticalCause, kGfFireName,      kGfState};
    SaveGenericFireLayout(db, layout);
    GenericFireImport import(db, layout);
    import.m_defaultRegion = region;
    const GenericFireResult result = import.ImportFile(file, nullptr);
    if (result.cancelled || result.rejected != 0 || result.newUnits != 0)
        throw std::runtime_error(file.string() + ": " + std::to_string(result.rejected) +
                                 " fire records were rejected");
    std::cout << "make_demo: " << result.appended << " fires imported\n";

    CStatement assoc = db.Prepare("INSERT INTO [cvrFireAssociations] ([SIG/Station],[AgencyID],"
                                  "[RegionID],[UnitID]) VALUES (?1,?2,?3,?4)");
    assoc.Bind(1, std::string(kFireStation));
    assoc.Bind(2, static_cast<std::int64_t>(kFireAgency));
    assoc.Bind(3, static_cast<std::int64_t>(region));
    assoc.Bind(4, static_cast<std::int64_t>(unit));
    assoc.Step();
}

// The FW13 files of the demo folder, in name order.
std::vector<std::filesystem::path> Fw13Files(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".fw13")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty())
        throw std::runtime_error("no FW13 file in " + folder.string());
    return files;
}

void BuildDemo(CDatabase& db, const std::filesystem::path& folder)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(std::fopen("demo_import.log", "w"),
                                                        &std::fclose);
    db.BeginTrans();
    DescribeStations(db);
    db.CommitTrans();
    const auto stationCount = [&db]()
    {
        CStatement count = db.Prepare("SELECT COUNT(*) FROM [WxStation]");
        count.Step();
        return sqlite3_column_int64(count.get(), 0);
    };
    const auto described = stationCount();
    CWxImport importer(db);
    for (const auto& file : Fw13Files(folder))
    {
        const long errors = importer.ImportFw9Fw13File(file, log.get());
        // The archive's records are raw: a record the importer rejects is left out and named
        // in the log, but a file of which much is rejected is not a demo.
        if (errors < 0 || importer.m_nRecords == 0 || errors * 100 > importer.m_nRecords)
            throw std::runtime_error(file.string() + ": " + std::to_string(errors) +
                                     " records were rejected, " +
                                     std::to_string(importer.m_nRecords) + " imported");
        std::cout << "make_demo: " << file.filename().string() << ": " << importer.m_nRecords
                  << " observations imported, " << errors << " rejected\n";
    }
    // Every observation belongs to a station described above.
    if (stationCount() != described)
        throw std::runtime_error("the FW13 files hold a station the demo does not describe");
    db.BeginTrans();
    AddWashingtonGroup(db);
    SetWorkingSet(db);
    db.CommitTrans();
    // The fires after the weather: the file is one transaction of its own.
    ImportFires(db, folder / "anf_fires.csv");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: make_demo <template.cvr> <output.cvr> <demo folder>\n";
        return 2;
    }
    const std::filesystem::path output = argv[2];
    const std::filesystem::path work = output.string() + ".building";
    platform::ScopedHeadless headless;
    try
    {
        std::filesystem::remove(output);
        std::filesystem::remove(work);
        std::filesystem::copy_file(argv[1], work);
        {
            CDatabase db;
            db.Open(work);
            BuildDemo(db, argv[3]);
            db.ExecuteDirect("PRAGMA wal_checkpoint(TRUNCATE)");
            db.ExecuteDirect("PRAGMA journal_mode=DELETE");
            db.Close();
        }
        for (const auto& m : headless.services.Messages())
            throw std::runtime_error(m.text);
        std::filesystem::remove(work.string() + "-wal");
        std::filesystem::remove(work.string() + "-shm");
        std::filesystem::rename(work, output);
    }
    catch (const std::exception& e)
    {
        std::cerr << "make_demo: " << e.what() << "\n";
        std::error_code ec;
        std::filesystem::remove(work, ec);
        return 1;
    }
    return 0;
}
