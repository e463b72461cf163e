// The fire export: the shapefile read back with shapelib's own reader, the delimited text file
// (formats, quoting, association heading), and the text read back by the user-defined fire
// import into a fresh database.
#include "ExchangeFixture.h"

#include "db/WorkingSet.h"
#include "exchange/FireExport.h"
#include "exchange/GenericFireImport.h"
#include "platform/OutputFile.h"
#include "tests/support/folder_swapper.h"
#include "tests/support/full_disk.h"
#include "tests/support/immutable.h"
#include "tests/support/stopped_child.h"
#include "tests/support/write_steps.h"

#include <shapefil.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using namespace exchange_test;
using exchange::FireExportOptions;

namespace
{

// Agency 7 with one region, two units and a subunit; fires in degrees, minutes and seconds.
void AddHierarchy(CDatabase& db)
{
    db.ExecuteDirect("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'Forest "
                     "Protection', 0)");
    db.ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (100, 7, "
                     "'NW Northwest')");
    db.ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (11, 100, 'BLUE "
                     "Blue Mountains'), (12, 100, 'CASC Cascades')");
    db.ExecuteDirect("INSERT INTO FireSubunits (SubunitID, UnitID, Name) VALUES (5, 11, 'EAST "
                     "East side')");
}

void AddFire(CDatabase& db, const std::string& values)
{
    db.ExecuteDirect("INSERT INTO Fire (FireID, Year, AgencyID, RegionID, UnitID, SubunitID, "
                     "FireNumber, State, County, TotalAcres, SizeClass, FireName, "
                     "StatisticalCause, Township, Range, Section, SubSection, LatDD, LatMM, "
                     "LatSS, LonDD, LonMM, LonSS, Discovery) VALUES (" +
                     values + ")");
}

std::vector<int> AllFields()
{
    std::vector<int> ids;
    for (int i = 0; i < exchange::kFireExportFieldCount; ++i)
        ids.push_back(i);
    return ids;
}

} // namespace

class FireExportTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        AddHierarchy(*db);
        AddFire(*db, "1, '2005', 7, 100, 11, 5, 'ABC123', 'OR', 59, 12.5, 'C', '  Dog Creek  ', "
                     "2, 'T2S', 'R3E', 14, 'NE', 45, 30, 0, -120, 15, 0, '2005-07-04 14:05:00'");
        AddFire(*db, "2, '2006', 3, 100, 12, NULL, 'X-9', 'OR', 1, 0.1, 'A', 'Smith, \"Jr\"', 2, "
                     "NULL, NULL, NULL, NULL, 44, 12, 37, -121, 2, 59, '2006-08-01 09:30:00'");
        // Southern hemisphere and a fire without a position: left out of the shapefile.
        AddFire(*db, "3, '2006', 7, 100, 12, NULL, 'S-1', 'OR', 1, 3, 'B', 'South', 1, NULL, "
                     "NULL, NULL, NULL, -10, 0, 0, 20, 0, 0, '2006-09-01 10:00:00'");
        AddFire(*db, "4, '2007', 7, 100, 12, NULL, 'N-1', 'OR', 1, 3, 'B', 'Nowhere', 1, NULL, "
                     "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL");
        fires.filter = "[RegionID] = 100";
        fires.sort = "[FireID]";
    }
    exchange::FireSelection fires;
};

TEST_F(FireExportTest, ShapefileReadBackWithShapelib)
{
    FireExportOptions options;
    options.fields = AllFields();
    options.dateFormat = 2;
    // The name is kept as typed, the extension matched in any case.
    const std::string chosen = (folder / "Fires.SHP").string();
    const exchange::FireExportResult r = exchange::ExportFireShapefile(*db, fires, options, chosen);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(2, r.written);
    EXPECT_EQ(2, r.skipped);
    EXPECT_EQ((folder / "Fires.dbf").string(), r.dbfPath);
    EXPECT_NE(std::string::npos, r.message.find("WARNING: 2 records were skipped"));
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
        EXPECT_TRUE(std::filesystem::exists(folder / ("Fires" + std::string(ext)))) << ext;
    EXPECT_EQ(exchange::kFireExportProjection, ReadText(folder / "Fires.prj"));

    SHPHandle shp = SHPOpen((folder / "Fires").string().c_str(), "rb");
    ASSERT_NE(nullptr, shp);
    int entities = 0, type = 0;
    SHPGetInfo(shp, &entities, &type, nullptr, nullptr);
    EXPECT_EQ(2, entities);
    EXPECT_EQ(SHPT_POINT, type);
    SHPObject* first = SHPReadObject(shp, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_DOUBLE_EQ(-120.25, first->padfX[0]);
    EXPECT_DOUBLE_EQ(45.5, first->padfY[0]);
    SHPDestroyObject(first);
    SHPClose(shp);

    DBFHandle dbf = DBFOpen((folder / "Fires.dbf").string().c_str(), "rb");
    ASSERT_NE(nullptr, dbf);
    EXPECT_EQ(2, DBFGetRecordCount(dbf));
    // The four fixed attributes, then the 20 selected fields that have attributes of their own.
    ASSERT_EQ(24, DBFGetFieldCount(dbf));
    auto field = [&](const char* name) { return DBFGetFieldIndex(dbf, name); };
    char name[12];
    int width = 0, decimals = 0;
    EXPECT_EQ(FTDouble, DBFGetFieldInfo(dbf, 1, name, &width, &decimals));
    EXPECT_STREQ("LATITUDE", name);
    EXPECT_EQ(4, decimals);
    EXPECT_EQ(0, field("ENTITY"));
    EXPECT_EQ(3, field("FIREID"));
    EXPECT_GE(field("DISCOVERYD"), 0); // dBase names keep ten characters
    EXPECT_DOUBLE_EQ(45.5, DBFReadDoubleAttribute(dbf, 0, field("LATITUDE")));
    EXPECT_DOUBLE_EQ(-120.25, DBFReadDoubleAttribute(dbf, 0, field("LONGITUDE")));
    EXPECT_EQ(1, DBFReadIntegerAttribute(dbf, 1, field("ENTITY")));
    // shapelib's reader drops leading blanks; the file holds the number right-aligned.
    EXPECT_STREQ("ABC123", DBFReadStringAttribute(dbf, 0, field("FIRENUMBER")));
    EXPECT_NE(std::string::npos, ReadText(folder / "Fires.dbf").find("      ABC123"));
    EXPECT_STREQ("20050704", DBFReadStringAttribute(dbf, 0, field("DISCOVERYD")));
    EXPECT_STREQ("14:05", DBFReadStringAttribute(dbf, 0, field("DISCOVERYT")));
    EXPECT_STREQ("Dog Creek", DBFReadStringAttribute(dbf, 0, field("FIRENAME")));
    EXPECT_STREQ("NE", DBFReadStringAttribute(dbf, 0, field("SUBSECTION")));
    // Region 100 takes three digits: every fire's region does, the field the whole ids.
    EXPECT_STREQ("1001105", DBFReadStringAttribute(dbf, 0, field("REGUNITSUB")));
    EXPECT_STREQ("1001200", DBFReadStringAttribute(dbf, 1, field("REGUNITSUB")));
    EXPECT_STREQ("Forest Protection", DBFReadStringAttribute(dbf, 0, field("AGENCYNAME")));
    EXPECT_STREQ("EAST East side", DBFReadStringAttribute(dbf, 0, field("SUBUNIT")));
    // Agency 7 records ORVA codes: cause 2 is DOI 6. Agency 3 records DOI codes: 2 is ORVA 4.
    EXPECT_EQ(2, DBFReadIntegerAttribute(dbf, 0, field("CAUSE_ORVA")));
    EXPECT_EQ(6, DBFReadIntegerAttribute(dbf, 0, field("CAUSE_DOI")));
    EXPECT_EQ(4, DBFReadIntegerAttribute(dbf, 1, field("CAUSE_ORVA")));
    EXPECT_EQ(2, DBFReadIntegerAttribute(dbf, 1, field("CAUSE_DOI")));
    EXPECT_EQ(59, DBFReadIntegerAttribute(dbf, 0, field("COUNTY")));
    EXPECT_DOUBLE_EQ(12.5, DBFReadDoubleAttribute(dbf, 0, field("TOTALACRES")));
    DBFClose(dbf);

    if (std::system("command -v ogrinfo > /dev/null 2>&1") == 0)
    {
        const std::string out = (folder / "ogrinfo.txt").string();
        ASSERT_EQ(
            0, std::system(
                   ("ogrinfo -al -so " + (folder / "Fires.shp").string() + " > " + out).c_str()));
        const std::string info = ReadText(out);
        EXPECT_NE(std::string::npos, info.find("Feature Count: 2"));
        EXPECT_NE(std::string::npos, info.find("NAD83"));
    }
}

// Unit ids of six digits (those this database gives units it adds): two fires of units 172105
// and 172199 of region 42 are told apart by REGUNITSUB, each id whole, and the ids of two digits
// keep the six characters their readers take. A subsection of four characters, a value of a
// text field wider than the field, widens it: no attribute holds less than its value.
TEST_F(FireExportTest, ShapefileFieldsHoldTheWholeValues)
{
    db->ExecuteDirect("DELETE FROM Fire");
    db->ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (42, 7, 'R42')");
    db->ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (172105, 42, 'U1'), "
                      "(172199, 42, 'U2')");
    AddFire(*db, "1, '2019', 7, 42, 172105, NULL, 'A-1', 'OR', 1, 2, 'B', 'One', 1, NULL, NULL, "
                 "NULL, 'NENW', 45, 0, 0, -120, 0, 0, '2019-07-04 14:00:00'");
    AddFire(*db, "2, '2019', 7, 42, 172199, NULL, 'A-2', 'OR', 1, 2, 'B', 'Two', 1, NULL, NULL, "
                 "NULL, 'SE', 45, 0, 0, -120, 0, 0, '2019-07-04 15:00:00'");
    fires.filter = "[RegionID] = 42";
    FireExportOptions options;
    options.fields = {0, 11};
    const auto r =
        exchange::ExportFireShapefile(*db, fires, options, (folder / "ids.shp").string());
    ASSERT_TRUE(r.ok) << r.message;
    DBFHandle dbf = DBFOpen((folder / "ids.dbf").string().c_str(), "rb");
    ASSERT_NE(nullptr, dbf);
    const int ids = DBFGetFieldIndex(dbf, "REGUNITSUB"), sub = DBFGetFieldIndex(dbf, "SUBSECTION");
    char name[12];
    int width = 0, decimals = 0;
    DBFGetFieldInfo(dbf, ids, name, &width, &decimals);
    EXPECT_EQ(10, width);
    EXPECT_STREQ("4217210500", DBFReadStringAttribute(dbf, 0, ids));
    EXPECT_STREQ("4217219900", DBFReadStringAttribute(dbf, 1, ids));
    DBFGetFieldInfo(dbf, sub, name, &width, &decimals);
    EXPECT_EQ(4, width);
    EXPECT_STREQ("NENW", DBFReadStringAttribute(dbf, 0, sub));
    EXPECT_STREQ("SE", DBFReadStringAttribute(dbf, 1, sub));
    DBFClose(dbf);

    // Ids that fit two digits keep the field of six.
    AddFire(*db, "3, '2005', 7, 100, 11, 5, 'B-1', 'OR', 1, 2, 'B', 'Three', 1, NULL, NULL, NULL, "
                 "'NE', 45, 0, 0, -120, 0, 0, '2005-07-04 14:00:00'");
    db->ExecuteDirect("UPDATE Fire SET RegionID = 10 WHERE FireID = 3");
    fires.filter = "[FireID] = 3";
    ASSERT_TRUE(
        exchange::ExportFireShapefile(*db, fires, options, (folder / "two.shp").string()).ok);
    dbf = DBFOpen((folder / "two.dbf").string().c_str(), "rb");
    ASSERT_NE(nullptr, dbf);
    DBFGetFieldInfo(dbf, DBFGetFieldIndex(dbf, "REGUNITSUB"), name, &width, &decimals);
    EXPECT_EQ(6, width);
    EXPECT_STREQ("101105", DBFReadStringAttribute(dbf, 0, DBFGetFieldIndex(dbf, "REGUNITSUB")));
    DBFClose(dbf);
}

TEST_F(FireExportTest, ShapefileWithLatitudeOnlyHasFixedAttributes)
{
    FireExportOptions options;
    options.fields = {6};
    const auto r =
        exchange::ExportFireShapefile(*db, fires, options, (folder / "only.shp").string());
    ASSERT_TRUE(r.ok);
    DBFHandle dbf = DBFOpen((folder / "only.dbf").string().c_str(), "rb");
    ASSERT_NE(nullptr, dbf);
    EXPECT_EQ(4, DBFGetFieldCount(dbf));
    DBFClose(dbf);
    // A folder that does not exist: the dBase file cannot be created, nothing is written.
    const auto bad =
        exchange::ExportFireShapefile(*db, fires, options, (folder / "missing" / "x.shp").string());
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(std::string::npos, bad.message.find("ERROR: Could not create database file"));
    EXPECT_NE(std::string::npos, bad.message.find("Cannot find this file")) << bad.message;
    // A name that is longer than the system allows once ".shp" is added is told as such.
    const auto tooLong = exchange::ExportFireShapefile(*db, fires, options,
                                                       (folder / std::string(253, 'n')).string());
    EXPECT_FALSE(tooLong.ok);
    EXPECT_NE(std::string::npos, tooLong.message.find("longer than the system allows"))
        << tooLong.message;
    // The longest name the system allows is written whole, every part of the set.
    const std::string longest(251, 'l');
    ASSERT_TRUE(
        exchange::ExportFireShapefile(*db, fires, options, (folder / (longest + ".shp")).string())
            .ok);
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
        EXPECT_TRUE(std::filesystem::exists(folder / (longest + ext))) << ext;
}

// A shapefile the disk cannot take: the cause ("Destination disk drive is full."), and none of
// its files, so an older shapefile of that name keeps what it held (the files were written
// straight into their names unchecked).
TEST_F(FireExportTest, ShapefileOnAFullDiskLeavesNoPartOfIt)
{
    FireExportOptions options;
    options.fields = AllFields();
    const std::string older = (folder / "Fires.shp").string();
    ASSERT_TRUE(exchange::ExportFireShapefile(*db, fires, options, older).ok);
    const std::string dbf = ReadText(folder / "Fires.dbf");
    const std::string shp = ReadText(folder / "Fires.shp");
    // No room at all, or room for the headers and some records (the writes then fail where the
    // library seeks to its next record, and were told as an unexpected error).
    for (const std::string& chosen : {older, (folder / "New.shp").string()})
        for (const rlim_t room : {0, 200, 700, 1000})
        {
            SCOPED_TRACE(chosen + ", room for " + std::to_string(room) + " bytes");
            exchange::FireExportResult r;
            {
                testsupport::ScopedFullDisk full(room);
                ASSERT_TRUE(full.Active());
                r = exchange::ExportFireShapefile(*db, fires, options, chosen);
            }
            EXPECT_FALSE(r.ok);
            // The file of the set that could not be written is named, with the cause.
            const std::string base = chosen.substr(0, chosen.size() - 4);
            bool named = false;
            for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
                named = named || r.message == "ERROR: Unable to write shape file:\n" + base +
                                                  extension +
                                                  "\nDestination disk drive is full.\nThe "
                                                  "earlier files of the shapefile are kept as "
                                                  "they were.";
            EXPECT_TRUE(named) << r.message;
        }
    EXPECT_EQ(ReadText(folder / "Fires.dbf"), dbf);
    EXPECT_EQ(ReadText(folder / "Fires.shp"), shp);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.rfind("New.", 0), std::string::npos) << name;
        EXPECT_EQ(name.find("corvath-"), std::string::npos) << name;
    }
}

// What killed exports left (a delimited file's and a shapefile's partial files, held by no one
// since their program ended) goes with the next export into the folder, whatever its name.
TEST_F(FireExportTest, KilledExportsLeaveNothingAfterTheNextExport)
{
    FireExportOptions options;
    options.fields = AllFields();
    db->ExecuteDirect("INSERT INTO cvrFireAssociations ([SIG/Station], AgencyID, RegionID, "
                      "UnitID) VALUES ('######', 7, 100, 11)");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Killed while writing: the partial files exist under the names the exports give them.
        platform::OutputFile text(folder / "fires.txt");
        text.Write("Corvath Fires Textfile Export");
        std::fflush(text.Stream());
        for (const char* part : {"Fires.shp", "Fires.shx", "Fires.dbf"})
            std::ofstream(platform::PartialFileName(folder / part)) << "part";
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const auto partials = [&]
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (platform::IsPartialFileName(entry.path().filename().string()))
                found.push_back(entry.path().filename().string());
        return found;
    };
    ASSERT_EQ(partials().size(), 4u);

    ASSERT_TRUE(exchange::ExportFireText(*db, fires, options, (folder / "other.txt").string(),
                                         nullptr, "now", 0)
                    .ok);
    EXPECT_TRUE(partials().empty()) << partials().front();
    EXPECT_FALSE(std::filesystem::exists(folder / "fires.txt"));

    // The same after a shapefile export.
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0)
    {
        std::ofstream(platform::PartialFileName(folder / "Fires.shx")) << "x";
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    ASSERT_EQ(partials().size(), 1u);
    ASSERT_TRUE(
        exchange::ExportFireShapefile(*db, fires, options, (folder / "Other.shp").string()).ok);
    EXPECT_TRUE(partials().empty());
}

// A shapefile is replaced as a set: when one of its files cannot be replaced, the files already
// replaced are put back, so the earlier set stays byte for byte, and the message names the file
// and the cause.
TEST_F(FireExportTest, ASetThatCannotBeReplacedWholeLeavesTheEarlierSet)
{
    FireExportOptions options;
    options.fields = {1, 2};
    const std::string chosen = (folder / "Fires.shp").string();
    const auto bytes = [&]
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (!std::filesystem::is_directory(entry.path()))
                files[entry.path().filename().string()] = ReadText(entry.path());
        return files;
    };
    fires.filter = "[FireID] = 1";
    ASSERT_TRUE(exchange::ExportFireShapefile(*db, fires, options, chosen).ok);
    // The new export holds other fields and fires.
    options.fields = AllFields();
    fires.filter = "[RegionID] = 100";

    // A .dbf that may not be replaced (marked immutable).
    {
        const auto before = bytes();
        testsupport::Immutable locked(folder / "Fires.dbf");
        if (locked.ok())
        {
            const exchange::FireExportResult r =
                exchange::ExportFireShapefile(*db, fires, options, chosen);
            EXPECT_FALSE(r.ok);
            const std::string dbf = (folder / "Fires.dbf").string();
            EXPECT_EQ(r.message, "ERROR: Unable to write shape file:\n" + dbf +
                                     "\nUnable to write to " + dbf +
                                     ", it is read-only or opened by someone else.\nThe earlier "
                                     "files of the shapefile are kept as they were.");
            EXPECT_EQ(bytes(), before);
        }
    }
    // A folder where the .dbf should go (the earlier .dbf moved away).
    std::filesystem::rename(folder / "Fires.dbf", folder / "Kept.dbf");
    std::filesystem::create_directories(folder / "Fires.dbf" / "inside");
    const auto before = bytes();
    const exchange::FireExportResult r = exchange::ExportFireShapefile(*db, fires, options, chosen);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.rfind("ERROR: Unable to write shape file:\n" +
                                  (folder / "Fires.dbf").string() + "\n",
                              0),
              0u)
        << r.message;
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Fires.dbf" / "inside"));
    // Once it can be replaced, the whole new set is there.
    std::filesystem::remove_all(folder / "Fires.dbf");
    ASSERT_TRUE(exchange::ExportFireShapefile(*db, fires, options, chosen).ok);
    const auto after = bytes();
    for (const char* name : {"Fires.shp", "Fires.shx"})
        EXPECT_NE(after.at(name), before.at(name)) << name;
    EXPECT_NE(after.at("Fires.dbf"), before.at("Kept.dbf"));
    EXPECT_EQ(after.at("Fires.prj"), exchange::kFireExportProjection);
}

// Another program gives the name of the .dbf's partial file to a second name of another
// database exactly before it takes the .dbf's name: the export says it failed (never "Shape File
// export complete!"), the earlier set is as it was (the .shp and .shx already replaced come
// back), and the other database is neither put in place nor removed.
TEST_F(FireExportTest, APartialNameGivenToAnotherFileLeavesTheEarlierSet)
{
    FireExportOptions options;
    options.fields = {1, 2};
    const std::string chosen = (folder / "Fires.shp").string();
    fires.filter = "[FireID] = 1";
    ASSERT_TRUE(exchange::ExportFireShapefile(*db, fires, options, chosen).ok);
    const std::filesystem::path other = folder / "other.cvr";
    const std::string database = std::string("SQLite format 3") + '\0' + "another database";
    {
        std::ofstream(other, std::ios::binary) << database;
    }
    const auto files = [&]
    {
        std::map<std::string, std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (std::filesystem::is_regular_file(entry.path()))
                all[entry.path().filename().string()] = ReadText(entry.path());
        return all;
    };
    const auto before = files();
    options.fields = AllFields();
    fires.filter = "[RegionID] = 100";
    exchange::FireExportResult r;
    {
        testsupport::WriteStepRacer racer(
            platform::WriteStep::Place,
            [&](int at, const std::string& from, const std::string&)
            { testsupport::rename_races::PlantHardLink(at, from, other); },
            [](const std::string&, const std::string& to) { return to == "Fires.dbf"; });
        r = exchange::ExportFireShapefile(*db, fires, options, chosen);
        EXPECT_EQ(racer.Done(), 1);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.find("complete"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("The earlier files of the shapefile are kept as they were."),
              std::string::npos)
        << r.message;
    const auto after = files();
    for (const auto& [name, text] : before)
        EXPECT_EQ(after.count(name) ? after.at(name) : "(gone)", text) << name;
    // The one name more is the second name of the other database put under the partial name.
    for (const auto& [name, text] : after)
        if (!before.count(name))
        {
            EXPECT_TRUE(std::filesystem::equivalent(folder / name, other)) << name;
            EXPECT_EQ(name.find("corvath-aside"), std::string::npos) << name;
            // The message says where it is.
            EXPECT_NE(r.message.find((folder / name).string()), std::string::npos) << r.message;
        }
}

// An export killed while the files of its set take their names, at each step: the next export
// into the folder (RecoverShapefileSets, which it runs first) finds the journal of the placing and
// puts the set back whole: the earlier set where not every part had its name yet, the new set
// where every part had. Either way no hidden name of the program's is left but the killed
// write's partial files (which the writer's clean-up removes), and the user is told.
TEST_F(FireExportTest, AKillWhileTheSetTakesItsNamesIsPutBackWholeByTheNextExport)
{
    namespace fs = std::filesystem;
    using platform::WriteStep;
    FireExportOptions options;
    options.fields = {1, 2};
    const std::string chosen = (folder / "Fires.shp").string();
    const auto files = [&]
    {
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("Fires.", 0) == 0)
                all[entry.path().filename().string()] = ReadText(entry.path());
        return all;
    };
    struct Case
    {
        const char* what;
        WriteStep step;
        const char* name; // the part about to take its name, or a part of the earlier file's
        bool newSet;      // the new set is the one left
    };
    const Case cases[] = {
        {"before the first part", WriteStep::Place, "Fires.shp", false},
        {"after the shape file", WriteStep::Place, "Fires.shx", false},
        {"before the last part", WriteStep::Place, "Fires.prj", false},
        {"as the earlier files go", WriteStep::Remove, "corvath-previous", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fires.filter = "[RegionID] = 100";
        ASSERT_TRUE(exchange::ExportFireShapefile(*db, fires, options, chosen).ok);
        const auto earlier = files();
        fires.filter = "[FireID] = 1";
        ASSERT_TRUE(testsupport::KillWhereItStops(
            [&]
            {
                platform::SetWriteStepHook(
                    [&](WriteStep step, int, const std::string& from, const std::string& to)
                    {
                        if (step == c.step && (step == WriteStep::Remove
                                                   ? from.find(c.name) != std::string::npos
                                                   : to == c.name))
                            testsupport::StopHere();
                    });
                exchange::ExportFireShapefile(*db, fires, options, chosen);
            }));
        const std::string told = exchange::RecoverShapefileSets(folder);
        EXPECT_NE(told.find(chosen), std::string::npos) << told;
        EXPECT_EQ(exchange::RecoverShapefileSets(folder), ""); // once
        platform::RemoveAbandonedWrites(folder);
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
        const auto now = files();
        if (!c.newSet)
        {
            EXPECT_EQ(now, earlier);
            continue;
        }
        // The new set, whole: one fire where the earlier set had two.
        ASSERT_EQ(now.size(), earlier.size());
        for (const char* part : {"Fires.shp", "Fires.shx", "Fires.dbf"})
            EXPECT_NE(now.at(part), earlier.at(part)) << part;
        SHPHandle shp = SHPOpen((folder / "Fires").string().c_str(), "rb");
        ASSERT_NE(shp, nullptr);
        int count = 0;
        SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
        SHPClose(shp);
        DBFHandle dbf = DBFOpen((folder / "Fires.dbf").string().c_str(), "rb");
        ASSERT_NE(dbf, nullptr);
        EXPECT_EQ(DBFGetRecordCount(dbf), count);
        DBFClose(dbf);
        EXPECT_EQ(count, 1);
    }
    // The next export says what it put back.
    fires.filter = "[RegionID] = 100";
    fires.filter = "[FireID] = 1";
    ASSERT_TRUE(testsupport::KillWhereItStops(
        [&]
        {
            platform::SetWriteStepHook(
                [&](WriteStep step, int, const std::string&, const std::string& to)
                {
                    if (step == WriteStep::Place && to == "Fires.dbf")
                        testsupport::StopHere();
                });
            exchange::ExportFireShapefile(*db, fires, options, chosen);
        }));
    const exchange::FireExportResult r = exchange::ExportFireShapefile(*db, fires, options, chosen);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message.rfind("An export of the shapefile\n" + chosen, 0), 0u) << r.message;
}

TEST_F(FireExportTest, DelimitedTextFormatsAndQuoting)
{
    const auto path = (folder / "fires.txt").string();
    FireExportOptions options;
    options.fields = {2, 14, 6, 7, 12, 17, 5, 3};
    options.dateFormat = 3;
    options.timeFormat = 1;
    // Without associations nothing is written.
    auto r = exchange::ExportFireText(*db, fires, options, path, nullptr, "now", 3);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ("ERROR:No associations specified.", r.message);
    EXPECT_EQ("", ReadText(path));

    db->ExecuteDirect("INSERT INTO cvrFireAssociations ([SIG/Station], AgencyID, RegionID, "
                      "UnitID) VALUES ('######', 7, 100, 11)");
    r = exchange::ExportFireText(*db, fires, options, path, nullptr, "now", 3);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(4, r.written);
    const std::string text = ReadText(path);
    EXPECT_EQ(0u, text.find("Corvath Fires Textfile Export (for shapefile)\n   printed on: now  "
                            "(from run # 3)\n   using database: Test\n\n\nGeneral Fire "
                            "Associations\nFire Associations used:\n\n\tForest Protection, NW "
                            "Northwest, BLUE Blue Mountains\n\nFire#,FireName,Latitude,Longitude,"
                            "DiscoveryDate,DiscoveryTime,TotalAcres,Cause(ORVA)\n"))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("ABC123,Dog Creek, 45.5000,-120.2500,07/04,1405,      12.5,2\n"));
    // A value holding the delimiter or a quote is quoted, inner quotes doubled.
    EXPECT_NE(std::string::npos, text.find("X-9,\"Smith, \"\"Jr\"\"\","));
    EXPECT_NE(std::string::npos, text.find("N-1,Nowhere,NA      ,NA      ,,,       3.0,1\n"));

    // No delimiter: the values run together.
    options.fields = {2, 16};
    options.delimiter = "";
    ASSERT_TRUE(exchange::ExportFireText(*db, fires, options, path, nullptr, "now", 3).ok);
    EXPECT_NE(std::string::npos, ReadText(path).find("\nABC123OR\n"));
}

TEST(FireExportValues, CausesDatesAndPaths)
{
    EXPECT_EQ(4, exchange::OrvaCause(3, 2));
    EXPECT_EQ(2, exchange::DoiCause(3, 2));
    EXPECT_EQ(6, exchange::DoiCause(1, 2));
    EXPECT_EQ(2, exchange::OrvaCause(1, 2));
    for (long code : {1, 3, 8, 9})
        EXPECT_EQ(code, exchange::DoiCause(1, code));
    for (long code = 1; code <= 9; ++code)
        EXPECT_EQ(code, exchange::OrvaCause(2, exchange::DoiCause(1, code)));
    const std::pair<int, const char*> dates[] = {
        {0, "07/04/2005"}, {1, "07042005"}, {2, "20050704"}, {3, "07/04"}, {4, "0704"}};
    for (const auto& [format, text] : dates)
        EXPECT_EQ(text, exchange::FormatExportDate(format, 2005, 7, 4));
    std::string shp, dbf, prj;
    exchange::ShapefilePaths("/data/My.Fires.SHP", shp, dbf, prj);
    EXPECT_EQ("/data/My.Fires.shp", shp);
    EXPECT_EQ("/data/My.Fires.dbf", dbf);
    exchange::ShapefilePaths("/data/fires", shp, dbf, prj);
    EXPECT_EQ("/data/fires.prj", prj);
    EXPECT_EQ("     12.5", exchange::QuoteDelimited("     12.5", " "));
    EXPECT_EQ("\"Big Fire\"", exchange::QuoteDelimited("Big Fire", " "));
}

// The delimited text read back by the user-defined fire import into a fresh database gives the
// same fires.
TEST_F(FireExportTest, TextReadBackByTheFireImport)
{
    db->ExecuteDirect("DELETE FROM Fire WHERE FireID IN (2, 3, 4)");
    AddFire(*db, "5, '2008', 7, 100, 12, NULL, 'K-77', 'WA', 3, 250.5, 'D', 'Kettle', 7, 'T1N', "
                 "'R9W', 3, NULL, 47, 0, 59, -118, 59, 1, '2008-08-15 16:45:00'");
    db->ExecuteDirect("INSERT INTO cvrFireAssociations ([SIG/Station], AgencyID, RegionID) "
                      "VALUES ('######', 7, 100)");
    FireExportOptions options;
    options.fields = {19, 20, 21, 12, 17, 2, 5, 3, 14, 6, 7, 16, 15, 8, 9, 10};
    const auto path = (folder / "export.txt").string();
    ASSERT_TRUE(exchange::ExportFireText(*db, fires, options, path, nullptr, "now", 0).ok);

    // The import reads the data lines: the lines after the column headings.
    const std::string text = ReadText(path);
    const std::string columns = "Region,Unit,Subunit,";
    const auto at = text.find(columns);
    ASSERT_NE(std::string::npos, at);
    const std::string data = text.substr(text.find('\n', at) + 1);
    WriteText(folder / "data.txt", data);

    const auto second = folder / "second";
    std::filesystem::create_directories(second);
    auto fresh = NewDatabase(second, "Fresh.cvr");
    AddHierarchy(*fresh);
    GenericFireLayout layout;
    layout.agency = 7;
    layout.delimiter = 1;
    layout.fields = {kGfRegion,        kGfUnit,       kGfSubunit,    kGfDiscoveryDate,
                     kGfDiscoveryTime, kGfFireNumber, kGfTotalAcres, kGfStatisticalCause,
                     kGfFireName,      kGfLatitude,   kGfLongitude,  kGfState,
                     kGfCounty,        kGfTownship,   kGfRange,      kGfSection};
    GenericFireImport import(*fresh, layout);
    std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
    const GenericFireResult r = import.ImportFile(folder / "data.txt", log);
    std::fclose(log);
    EXPECT_EQ(0, r.rejected) << ReadText(folder / "log.txt");
    EXPECT_EQ(2, r.appended);

    const std::string columnsSql =
        "SELECT Year, AgencyID, RegionID, UnitID, IFNULL(SubunitID, 0), FireNumber, State, County, "
        "TotalAcres, TRIM(FireName), StatisticalCause, Township, Range, Section, LatDD, LatMM, "
        "LatSS, "
        "LonDD, LonMM, LonSS, Discovery FROM Fire ORDER BY Discovery";
    EXPECT_EQ(Rows(*db, columnsSql), Rows(*fresh, columnsSql));
    EXPECT_NE("", Rows(*fresh, columnsSql));
}

// Another program of the user's swaps a folder of the chosen path back and forth while shapefiles
// are written into it: the library writes each part into the very file the set made for it, so
// every export that ends well leaves a whole set (read back with shapelib) in one folder, and
// nothing of a set is ever written into the other folder.
TEST_F(FireExportTest, AFolderSwappedWhileTheSetIsWrittenNeverSplitsIt)
{
    namespace fs = std::filesystem;
    FireExportOptions options;
    options.fields = {1, 2};
    const fs::path one = folder / "one", other = folder / "other", place = folder / "place";
    fs::create_directories(one);
    fs::create_directories(other);
    testsupport::FolderSwapper swapper(place, one, other);
    int whole = 0;
    for (int i = 0; i < 150; ++i)
    {
        const exchange::FireExportResult r =
            exchange::ExportFireShapefile(*db, fires, options, (place / "fires.shp").string());
        if (!r.ok)
            continue;
        int sets = 0;
        for (const fs::path& in : {one, other})
        {
            if (!fs::exists(in / "fires.shp"))
                continue;
            SHPHandle shp = SHPOpen((in / "fires").string().c_str(), "rb");
            DBFHandle dbf = DBFOpen((in / "fires.dbf").string().c_str(), "rb");
            int entities = 0;
            if (shp)
                SHPGetInfo(shp, &entities, nullptr, nullptr, nullptr);
            sets += shp && dbf && entities == 2 && DBFGetRecordCount(dbf) == 2;
            if (shp)
                SHPClose(shp);
            if (dbf)
                DBFClose(dbf);
            for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
                fs::remove(in / ("fires" + std::string(ext)));
        }
        EXPECT_EQ(sets, 1) << "export " << i;
        whole += sets == 1;
    }
    swapper.Stop();
    EXPECT_GT(whole, 0);
    for (const fs::path& in : {one, other})
        for (const auto& entry : fs::directory_iterator(in))
            ADD_FAILURE() << "left: " << entry.path();
}
