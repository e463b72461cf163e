// make_demo <template corvath4.cvr> <output .cvr> <FW13 file or fire file .csv>...
//
// Builds the demo database: a copy of the template, the FW13 files imported by the workbench's
// own importer, the two stations' metadata, a station group of both and a working set on it,
// then the fire files (.csv, in the layout below) imported by the user-defined fire import.
// Runs at build time; prints the reason and exits with 1 when anything fails, leaving no output.
#include "db/Database.h"
#include "exchange/GenericFireImport.h"
#include "exchange/WxImport.h"
#include "platform/Headless.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <sqlite3.h>

namespace
{

// Station metadata. Location and the Saddle Mountain elevation come from the station listing
// (data/demo/README); the rest is assumed for the demo from the stations' setting:
// Saddle Mountain is sagebrush steppe on a ridge above the Columbia (fuel model T, arid climate
// class 1); Wellpinit lies in open ponderosa pine (fuel model U, subhumid class 2) at about
// 2,500 ft (assumed). Green-up and freeze dates, KBDI and the 1000-hour start are assumed too.
// Both stations use the 1978 fire-danger model (Use88 off): it is computed exactly as published,
// while the 1988 model rests on assumptions of the fire-danger library.
struct StationInfo
{
    const char* id;
    const char* name;
    double lat, lon; // degrees, north and east positive
    long elevation;  // feet
    const char* fuelModel;
    long climateClass;
    const char* greenUp;
    const char* freeze;
};

const StationInfo kStations[] = {
    {"452701", "SADDLE MOUNTAIN", 46.6944, -119.6936, 650, "T", 1, "1999-03-15 14:00:00",
     "1999-10-15 14:00:00"},
    {"452918", "WELLPINIT", 47.8764, -118.0961, 2500, "U", 2, "1999-04-15 14:00:00",
     "1999-10-01 14:00:00"},
};

const char* const kSig = "Washington RAWS";

void Describe(CDatabase& db)
{
    CStatement st = db.Prepare(
        "UPDATE [WxStation] SET [Name]=?2,[LatDegrees]=?3,[LonDegrees]=?4,[Elevation]=?5,"
        "[NFDRSFM]=?6,[ClimateCls]=?7,[Start1000]=?8,[GreenJulian]=?9,[FreezeJulian]=?10,"
        "[Use88]=0,[SlopeCls]=1,[StartKBDI]=100,[State]='WA',[RegSchedObs]=13,[UseStick]=1,"
        "[Aspect]='0',[PsnOnSlope]='M' WHERE [StationID]=?1");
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
        st.Bind(8, 5.0 * s.climateClass + 5.0);
        st.Bind(9, std::string(s.greenUp));
        st.Bind(10, std::string(s.freeze));
        st.Step();
        if (db.GetChanges() != 1)
            throw std::runtime_error(std::string("station ") + s.id + " was not imported");
    }

    CStatement sig =
        db.Prepare("INSERT INTO [cvrSIGS] ([SIG],[DESCRIPTION],[WEIGHTED]) VALUES (?1,?2,0)");
    sig.Bind(1, std::string(kSig));
    sig.Bind(2, std::string("Saddle Mountain and Wellpinit, 2020"));
    sig.Step();
    CStatement member = db.Prepare(
        "INSERT INTO [cvrSIGCatalog] ([SIG],[StationID],[WeightFactor]) VALUES (?1,?2,1.0)");
    for (const StationInfo& s : kStations)
    {
        member.Reset();
        member.Bind(1, std::string(kSig));
        member.Bind(2, std::string(s.id));
        member.Step();
    }

    // The working set: the group over the year of the data.
    CStatement ws = db.Prepare("UPDATE [cvrDescription] SET [Description]=?1,[SIG/Station]=?2,"
                               "[StartYear]=2020,[EndYear]=2020");
    ws.Bind(1, std::string("Washington RAWS 2020"));
    ws.Bind(2, std::string("SIG - ") + kSig);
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: make_demo <template.cvr> <output.cvr> <file.fw13>...\n";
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
            CWxImport importer(db);
            long records = 0;
            std::vector<std::filesystem::path> fireFiles;
            for (int i = 3; i < argc; ++i)
            {
                if (std::filesystem::path(argv[i]).extension() == ".csv")
                {
                    fireFiles.emplace_back(argv[i]);
                    continue;
                }
                const long errors = importer.ImportFw9Fw13File(argv[i], nullptr);
                if (errors != 0)
                    throw std::runtime_error(std::string(argv[i]) + ": " + std::to_string(errors) +
                                             " records were rejected");
                records += importer.m_nRecords;
            }
            db.BeginTrans();
            Describe(db);
            db.CommitTrans();
            // The fires after the weather: each file is one transaction of its own.
            for (const auto& file : fireFiles)
                ImportFires(db, file);
            db.ExecuteDirect("PRAGMA wal_checkpoint(TRUNCATE)");
            db.ExecuteDirect("PRAGMA journal_mode=DELETE");
            db.Close();
            std::cout << "make_demo: " << records << " observations imported\n";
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
