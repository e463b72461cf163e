#include "exchange/FireExport.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/FireSets.h"
#include "db/ReportOptionsSet.h"
#include "db/WorkingSet.h"
#include "exchange/FireNumbers.h"
#include "platform/FilesInUse.h"
#include "platform/FolderEntry.h"
#include "platform/OutputFile.h"
#include "platform/TextCoding.h"

#include <shapefil.h>
#include <sqlite3.h>

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace exchange
{

const std::array<FireExportField, kFireExportFieldCount> kFireExportFields = {{
    {"Region/Unit/Subunit (NNNNNN)", "REGUNITSUB", 'C', 6, 0, "RegionUnitSubunit"},
    {"Year", "YEAR", 'C', 4, 0, "Year"},
    {"Fire Number", "FIRENUMBER", 'C', static_cast<int>(firenumber::kShapefileWidth), 0, "Fire#"},
    {"Cause (ORVA)", "CAUSE_ORVA", 'N', 1, 0, "Cause(ORVA)"},
    {"Size Class", "SIZECLASS", 'C', 1, 0, "Size"},
    {"Total Acres", "TOTALACRES", 'F', 10, 1, "TotalAcres"},
    {"Latitude (DD.DDDD)", nullptr, 'F', 0, 0, "Latitude"},
    {"Longitude (DD.DDDD)", nullptr, 'F', 0, 0, "Longitude"},
    {"Township", "TOWNSHIP", 'C', 5, 0, "Township"},
    {"Range", "RANGE", 'C', 5, 0, "Range"},
    {"Section", "SECTION", 'N', 2, 0, "Section"},
    {"Subsection", "SUBSECTION", 'C', 2, 0, "Subsection"},
    {"Discovery Date", "DISCOVERYDATE", 'C', 12, 0, "DiscoveryDate"},
    {"Fire ID", nullptr, 'N', 0, 0, "FireID"},
    {"Fire Name", "FIRENAME", 'C', 25, 0, "FireName"},
    {"County", "COUNTY", 'N', 20, 0, "County"},
    {"State", "STATE", 'C', 2, 0, "State"},
    {"Discovery Time", "DISCOVERYTIME", 'C', 12, 0, "DiscoveryTime"},
    {"Agency Name", "AGENCYNAME", 'C', 25, 0, "AgencyName"},
    {"Region", "REGION", 'C', 40, 0, "Region"},
    {"Unit", "UNIT", 'C', 40, 0, "Unit"},
    {"Subunit", "SUBUNIT", 'C', 40, 0, "Subunit"},
    {"Cause (DOI)", "CAUSE_DOI", 'N', 1, 0, "Cause(DOI)"},
}};

const char* const kFireExportProjection =
    "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
    "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

namespace
{

template <typename... Args> std::string Text(const char* format, Args... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

double DmsToDecimal(long d, long m, long s)
{
    return d < 0 ? d - m / 60.0 - s / 3600.0 : d + m / 60.0 + s / 3600.0;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsDoiAgency(long agency)
{
    return agency >= 2 && agency <= 5;
}

// Names of agencies, regions, units and subunits, each asked once.
class Names
{
public:
    explicit Names(CDatabase& db) : m_db(db) {}
    std::string Get(const char* sql, long a, long b)
    {
        const auto key = std::make_tuple(std::string(sql), a, b);
        if (auto it = m_cache.find(key); it != m_cache.end())
            return it->second;
        CStatement st = m_db.Prepare(sql);
        st.Bind(1, static_cast<std::int64_t>(a));
        st.Bind(2, static_cast<std::int64_t>(b));
        std::string name;
        if (st.Step())
            if (const unsigned char* t = sqlite3_column_text(st.get(), 0))
                name = reinterpret_cast<const char*>(t);
        return m_cache[key] = name;
    }
    std::string Agency(long id)
    {
        return Get("SELECT [Name] FROM [FireAgency] WHERE [AgencyID] = ?1 AND ?2 = 0", id, 0);
    }
    std::string Region(long region, long agency)
    {
        return Get("SELECT [Name] FROM [FireRegions] WHERE [RegionID] = ?1 AND [AgencyID] = ?2",
                   region, agency);
    }
    std::string Unit(long unit, long region)
    {
        return Get("SELECT [Name] FROM [FireUnits] WHERE [UnitID] = ?1 AND [RegionID] = ?2", unit,
                   region);
    }
    std::string Subunit(long subunit, long unit)
    {
        return Get("SELECT [Name] FROM [FireSubunits] WHERE [SubunitID] = ?1 AND [UnitID] = ?2",
                   subunit, unit);
    }

private:
    CDatabase& m_db;
    std::map<std::tuple<std::string, long, long>, std::string> m_cache;
};

// The value of one field of the current fire; `shape` selects the shapefile's forms.
struct Value
{
    enum Kind
    {
        Text,
        Integer,
        Double
    } kind = Text;
    std::string text;
    long integer = 0;
    double number = 0.0;
};

// The width of each exported attribute that holds every value of the fires exported. The
// region, unit and subunit ids of REGUNITSUB are written two digits each ("%02d%02d%02d", as
// its peers read it) while every id of the export fits two digits; a part with a longer id is
// written as wide as the longest id of that part in the export, in every fire alike, so that the
// field holds the whole ids and still reads apart (region 42 unit 172105 is "4217210500" beside
// region 42 unit 1 as "4200000100"). A dBase field keeps its own width unless a value needs
// more, and then takes that: no value is cut to fit (FIRENUMBER excepted, whose 12 characters
// its peers read; the export counts the numbers it cut and says so).
struct ExportWidths
{
    int region = 2, unit = 2, subunit = 2;
    std::map<int, int> fields; // dBase width by field id, where it differs from the field's own

    int Of(int id) const
    {
        const auto it = fields.find(id);
        return it != fields.end() ? it->second
                                  : kFireExportFields[static_cast<std::size_t>(id)].width;
    }
};

Value FieldValue(int id, CFireSet& f, const FireExportOptions& o, Names& names, bool shape,
                 const ExportWidths& widths)
{
    auto null = [&](const void* field) { return f.IsFieldNull(field); };
    auto text = [](std::string s) { return Value{Value::Text, std::move(s), 0, 0.0}; };
    auto integer = [&](long v, bool isNull)
    {
        if (shape)
            return Value{Value::Integer, {}, isNull ? 0 : v, 0.0};
        return text(isNull ? std::string() : std::to_string(v));
    };
    const bool hasDate = !null(&f.m_Discovery) && f.m_Discovery.IsValid();
    switch (id)
    {
    case 0:
        return text(Text("%0*ld%0*ld%0*ld", widths.region, null(&f.m_RegionID) ? 0L : f.m_RegionID,
                         widths.unit, null(&f.m_UnitID) ? 0L : f.m_UnitID, widths.subunit,
                         null(&f.m_SubunitID) ? 0L : f.m_SubunitID));
    case 1:
        return text(null(&f.m_Year) ? std::string() : f.m_Year);
    case 2:
        if (null(&f.m_FireNumber))
            return text({});
        // The shapefile's attribute holds 12 bytes, right-aligned, cut before a letter that would
        // not fit whole; the text file the whole number.
        if (shape)
        {
            std::string number = textcoding::FirstBytes(f.m_FireNumber, 12);
            number.insert(0, 12 - number.size(), ' ');
            return text(number);
        }
        return text(f.m_FireNumber);
    case 3:
        return integer(OrvaCause(f.m_AgencyID, f.m_StatisticalCause), null(&f.m_StatisticalCause));
    case 4:
        return text(null(&f.m_SizeClass) ? std::string() : Text("%-1s", f.m_SizeClass.c_str()));
    case 5:
        if (shape)
            return Value{Value::Double, {}, 0, null(&f.m_TotalAcres) ? 0.0 : f.m_TotalAcres};
        return text(Text("%10.1f", null(&f.m_TotalAcres) ? 0.0 : f.m_TotalAcres));
    case 6:
    case 7:
    {
        const bool lat = id == 6;
        const long* d = lat ? &f.m_LatDD : &f.m_LonDD;
        const long* m = lat ? &f.m_LatMM : &f.m_LonMM;
        const long* s = lat ? &f.m_LatSS : &f.m_LonSS;
        if (null(d) || null(m) || null(s))
            return text("NA      ");
        return text(Text("%8.4f", DmsToDecimal(*d, *m, *s)));
    }
    case 8:
    case 9:
    {
        const std::string& v = id == 8 ? f.m_Township : f.m_Range;
        if (null(&v))
            return text({});
        return text(shape ? Text("%5s", v.c_str()) : v);
    }
    case 10:
        if (shape)
            return integer(f.m_Section, null(&f.m_Section));
        return text(null(&f.m_Section) ? std::string() : Text("%2ld", f.m_Section));
    case 11:
        // Written as stored (without blanks around it) so that up to two characters fit the
        // shapefile's field.
        return text(null(&f.m_SubSection) ? std::string() : Trim(f.m_SubSection));
    case 12:
        if (!hasDate)
        {
            static const int kLengths[] = {10, 8, 8, 5, 4};
            return text(shape ? std::string(kLengths[o.dateFormat % 5], ' ') : std::string());
        }
        return text(FormatExportDate(o.dateFormat, f.m_Discovery.GetYear(),
                                     f.m_Discovery.GetMonth(), f.m_Discovery.GetDay()));
    case 13:
        return text(null(&f.m_FireID) ? std::string() : Text("%6ld", f.m_FireID));
    case 14:
        if (null(&f.m_FireName))
            return text({});
        return text(shape ? Text("%-25s", Trim(f.m_FireName).c_str()) : Trim(f.m_FireName));
    case 15:
        if (shape)
            return integer(f.m_County, null(&f.m_County));
        return text(null(&f.m_County) ? std::string() : Text("%ld", f.m_County));
    case 16:
        return text(null(&f.m_State) ? std::string() : f.m_State);
    case 17:
        if (!hasDate)
            return text(shape ? std::string(o.timeFormat == 0 ? 5 : 4, ' ') : std::string());
        return text(
            FormatExportTime(o.timeFormat, f.m_Discovery.GetHour(), f.m_Discovery.GetMinute()));
    case 18:
        return text(null(&f.m_AgencyID) ? std::string() : names.Agency(f.m_AgencyID));
    case 19:
        return text(names.Region(f.m_RegionID, f.m_AgencyID));
    case 20:
        return text(names.Unit(f.m_UnitID, f.m_RegionID));
    case 21:
        return text(names.Subunit(f.m_SubunitID, f.m_UnitID));
    case 22:
        return integer(DoiCause(f.m_AgencyID, f.m_StatisticalCause), null(&f.m_StatisticalCause));
    default:
        return text({});
    }
}

std::unique_ptr<CFireSet> OpenFires(CDatabase& db, const FireSelection& fires)
{
    auto set = std::make_unique<CFireSet>(&db);
    set->m_strFilter = fires.filter;
    set->m_strSort = fires.sort;
    set->Open();
    return set;
}

// The widths the fires of the selection need (see ExportWidths); `shape` measures the dBase
// fields too.
ExportWidths MeasureExport(CDatabase& db, const FireSelection& fires, const FireExportOptions& o,
                           Names& names, bool shape)
{
    ExportWidths widths;
    const bool ids = std::find(o.fields.begin(), o.fields.end(), 0) != o.fields.end();
    if (!ids && !shape)
        return widths;
    auto digits = [](long value) { return static_cast<int>(std::to_string(value).size()); };
    std::map<int, int> needed;
    auto set = OpenFires(db, fires);
    CFireSet& f = *set;
    for (; !f.IsEOF(); f.MoveNext())
    {
        if (ids)
        {
            if (!f.IsFieldNull(&f.m_RegionID))
                widths.region = std::max(widths.region, digits(f.m_RegionID));
            if (!f.IsFieldNull(&f.m_UnitID))
                widths.unit = std::max(widths.unit, digits(f.m_UnitID));
            if (!f.IsFieldNull(&f.m_SubunitID))
                widths.subunit = std::max(widths.subunit, digits(f.m_SubunitID));
        }
        if (!shape)
            continue;
        for (int id : o.fields)
        {
            if (id <= 0 || id >= kFireExportFieldCount || id == kFireNumberField ||
                !kFireExportFields[static_cast<std::size_t>(id)].dbfName ||
                kFireExportFields[static_cast<std::size_t>(id)].type == 'F')
                continue;
            const Value v = FieldValue(id, f, o, names, true, widths);
            const int length =
                v.kind == Value::Integer ? digits(v.integer) : static_cast<int>(v.text.size());
            int& most = needed[id];
            most = std::max(most, length);
        }
    }
    if (ids)
        needed[0] = widths.region + widths.unit + widths.subunit;
    for (const auto& [id, length] : needed)
        if (length > kFireExportFields[static_cast<std::size_t>(id)].width)
            // A dBase text field holds at most 254 characters.
            widths.fields[id] = std::min(length, 254);
    return widths;
}

// The shapefile library's file calls with every failed write, seek, flush and close remembered:
// the first error number of the shapefile being written (the library reports none of them).
thread_local int t_shapeError = 0;
// The file of the set that failed first (its chosen name).
thread_local std::string t_shapeFailed;
// The library's names of the parts (a stand-in base with the part's extension), the partial file
// each is written into, and the chosen name it is to take; and the chosen name of each part open.
thread_local std::map<std::string, std::pair<std::string, std::string>> t_shapeParts;
thread_local std::map<std::FILE*, std::string> t_shapeOpen;

void NoteShapeError(SAFile file = nullptr)
{
    if (t_shapeError != 0)
        return;
    t_shapeError = errno != 0 ? errno : EIO;
    if (const auto it = t_shapeOpen.find(reinterpret_cast<std::FILE*>(file));
        it != t_shapeOpen.end())
        t_shapeFailed = it->second;
}

SAOffset CheckedShapeWrite(void* data, SAOffset size, SAOffset count, SAFile file)
{
    // The library writes nothing from no buffer once it has met an error of its own (an
    // unreadable header after a failed write); the C library must not be handed it.
    if (size == 0 || count == 0)
        return 0;
    if (!data)
    {
        NoteShapeError(file);
        return 0;
    }
    errno = 0;
    const SAOffset done = std::fwrite(data, size, count, reinterpret_cast<std::FILE*>(file));
    if (done < count)
        NoteShapeError(file);
    return done;
}

// A seek writes out what the stream holds first: on a disk with some room left the library's
// writes go into the stream's buffer and fail at the seek before its next record.
SAOffset CheckedShapeSeek(SAFile file, SAOffset offset, int whence)
{
    errno = 0;
    const int result =
        std::fseek(reinterpret_cast<std::FILE*>(file), static_cast<long>(offset), whence);
    if (result != 0)
        NoteShapeError(file);
    return result;
}

int CheckedShapeFlush(SAFile file)
{
    errno = 0;
    const int result = std::fflush(reinterpret_cast<std::FILE*>(file));
    if (result != 0)
        NoteShapeError(file);
    return result;
}

int CheckedShapeClose(SAFile file)
{
    std::FILE* f = reinterpret_cast<std::FILE*>(file);
    errno = 0;
    const bool flushed = std::fflush(f) == 0 && std::ferror(f) == 0;
    if (!flushed)
        NoteShapeError(file);
    // The part's name is taken before the close: the stream is not looked at once it is closed.
    const auto named = t_shapeOpen.find(f);
    const std::string part = named != t_shapeOpen.end() ? named->second : std::string();
    if (named != t_shapeOpen.end())
        t_shapeOpen.erase(named);
    errno = 0;
    const int result = std::fclose(f);
    if (result != 0 && t_shapeError == 0)
    {
        t_shapeError = errno != 0 ? errno : EIO;
        if (!part.empty())
            t_shapeFailed = part;
    }
    return flushed ? result : EOF;
}

// The library opens only the parts of the set being written: each of its names is mapped to the
// partial file of that part. Any other file (a code-page file it would make or remove beside
// them) is not the export's and is neither opened nor removed.
SAFile PartShapeOpen(const char* name, const char* access)
{
    const auto it = t_shapeParts.find(name);
    if (it == t_shapeParts.end())
    {
        errno = ENOENT;
        return nullptr;
    }
    std::FILE* f = std::fopen(it->second.first.c_str(), access);
    if (f)
        t_shapeOpen[f] = it->second.second;
    else
        NoteShapeError();
    if (!f && t_shapeFailed.empty())
        t_shapeFailed = it->second.second;
    return reinterpret_cast<SAFile>(f);
}

int NoShapeRemove(const char*)
{
    return 0;
}

SAHooks CheckedShapeHooks()
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = &PartShapeOpen;
    hooks.Remove = &NoShapeRemove;
    hooks.FWrite = &CheckedShapeWrite;
    hooks.FSeek = &CheckedShapeSeek;
    hooks.FFlush = &CheckedShapeFlush;
    hooks.FClose = &CheckedShapeClose;
    return hooks;
}

// ---- the journal of a set's placement ----
//
// While the parts of a set take their names, a journal beside them,
// ".<shape file's name>.corvath-set-<process id>", written through the program's writer before
// the first part takes its name and removed after the last earlier file went, says for each part
// its name, the file made for it (device and inode), the earlier file (device and inode, or none)
// and the second name the earlier file is kept under. A process killed in between leaves it: the
// next export into the folder puts the set back as it was (RecoverShapefileSets), each file only
// while it is the very file the journal names, and says so.

constexpr std::string_view kSetMark = ".corvath-set-";
constexpr std::string_view kSetHeading = "corvath shapefile set\n";

struct JournalPart
{
    std::string name, earlier;
    platform::FileKey made, before;
};

std::string SetJournalName(const std::string& shapeName, long pid)
{
    return "." + platform::ShortNamePart(shapeName, 40) + std::string(kSetMark) +
           std::to_string(pid);
}

std::string JournalText(const std::vector<JournalPart>& parts)
{
    std::string text(kSetHeading);
    for (const JournalPart& p : parts)
        text += std::to_string(p.made.device) + " " + std::to_string(p.made.inode) + " " +
                std::to_string(p.before.device) + " " + std::to_string(p.before.inode) + "\t" +
                p.name + "\t" + p.earlier + "\n";
    return text;
}

bool ParseJournal(const std::string& text, std::vector<JournalPart>& parts)
{
    if (text.compare(0, kSetHeading.size(), kSetHeading) != 0 || text.back() != '\n')
        return false;
    std::size_t at = kSetHeading.size();
    while (at < text.size())
    {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t tab = line.find('\t');
        const std::size_t tab2 = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        if (tab2 == std::string::npos)
            return false;
        JournalPart p;
        unsigned long long md = 0, mi = 0, bd = 0, bi = 0;
        int used = -1;
        const std::string numbers = line.substr(0, tab);
        if (std::sscanf(numbers.c_str(), "%llu %llu %llu %llu%n", &md, &mi, &bd, &bi, &used) != 4 ||
            used != static_cast<int>(numbers.size()))
            return false;
        p.made = {md, mi};
        p.before = {bd, bi};
        p.name = line.substr(tab + 1, tab2 - tab - 1);
        p.earlier = line.substr(tab2 + 1);
        // Names of this folder only.
        for (const std::string* n : {&p.name, &p.earlier})
            if (n->find('/') != std::string::npos || *n == "." || *n == "..")
                return false;
        if (p.name.empty() || mi == 0)
            return false;
        parts.push_back(std::move(p));
    }
    return !parts.empty();
}

bool KeyAt(int dir, const std::string& name, platform::FileKey& key)
{
    struct stat st;
    if (name.empty() || ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
        return false;
    key = platform::KeyOf(st);
    return true;
}

// Puts one part back as it was before its set began: the earlier file under its name (from the
// second name it was kept under), or no file where there was none; the file made for it goes.
// Each name is changed only while it holds the very file the journal names. False when the part
// could not be put back whole.
bool PutPartBack(int dir, const JournalPart& p)
{
    platform::FileKey there, kept;
    const bool hasThere = KeyAt(dir, p.name, there);
    const bool hasKept = KeyAt(dir, p.earlier, kept) && p.before.inode != 0 && kept == p.before;
    if (p.before.inode == 0)
        // There was no file: the one made goes, when it took the name.
        return !hasThere || !(there == p.made) || platform::RemoveCheckedAt(dir, p.name, p.made);
    if (hasThere && there == p.before)
    {
        // Not replaced yet: its second name goes (while it is that file).
        if (hasKept)
            platform::RemoveCheckedAt(dir, p.earlier, p.before);
        return true;
    }
    if (!hasKept)
        return false;
    if (!hasThere)
        return platform::RenameNoReplaceAt(dir, p.earlier, p.name) == 0;
    if (!(there == p.made))
        return false; // the name holds another file now: it stays, and so does the earlier one
    // The earlier file and the one made exchange names; the one made then goes.
    if (::renameat2(dir, p.earlier.c_str(), dir, p.name.c_str(), RENAME_EXCHANGE) != 0)
        return false;
    platform::FileKey now;
    if (!KeyAt(dir, p.name, now) || !(now == p.before))
    {
        ::renameat2(dir, p.earlier.c_str(), dir, p.name.c_str(), RENAME_EXCHANGE);
        return false;
    }
    platform::RemoveCheckedAt(dir, p.earlier, p.made);
    return true;
}

// Whether a process still runs (another user's too).
bool Running(long pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

std::string RecoverShapefileSets(const std::filesystem::path& folder)
{
    platform::FolderEntry place;
    if (place.Open((folder.empty() ? std::filesystem::path(".") : folder) / "x") != 0)
        return {};
    const int dir = place.Dir();
    std::vector<std::string> journals;
    std::vector<long> pids; // the process of each journal
    {
        const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!listing && fd >= 0)
            ::close(fd);
        while (listing)
        {
            const struct dirent* e = ::readdir(listing);
            if (!e)
                break;
            const std::string name = e->d_name;
            const std::size_t mark = name.rfind(kSetMark);
            if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2)
                continue;
            const std::string digits = name.substr(mark + kSetMark.size());
            if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
                digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            long pid = 0;
            for (char c : digits)
                pid = pid * 10 + (c - '0');
            if (pid > 0 && !Running(pid))
            {
                journals.push_back(name);
                pids.push_back(pid);
            }
        }
        if (listing)
            ::closedir(listing);
    }
    std::string told;
    for (std::size_t index = 0; index < journals.size(); ++index)
    {
        const std::string& journal = journals[index];
        // Only a journal of the program's own user, whose whole text is one the program writes.
        const int fd = ::openat(dir, journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        std::string text;
        const bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                         st.st_uid == ::geteuid() && platform::ReadWholeFile(fd, text, 1 << 16);
        ::close(fd);
        std::vector<JournalPart> parts;
        if (!own || !ParseJournal(text, parts))
            continue;
        // The journal names the set by its shape file (its first part).
        if (SetJournalName(parts.front().name, pids[index]) != journal)
            continue;
        const std::string shown = (place.Path().parent_path() / parts.front().name).string();
        // Every part in place: the set is whole and new; only the earlier files' second names
        // are left to go.
        bool placed = true;
        for (const JournalPart& p : parts)
        {
            platform::FileKey there;
            placed = placed && KeyAt(dir, p.name, there) && there == p.made;
        }
        if (placed)
        {
            for (const JournalPart& p : parts)
            {
                platform::FileKey kept;
                if (p.before.inode != 0 && KeyAt(dir, p.earlier, kept) && kept == p.before)
                    platform::RemoveCheckedAt(dir, p.earlier, p.before);
            }
            told += "An export of the shapefile\n" + shown +
                    "\nwas interrupted after its files had taken their names; the new set is "
                    "whole, and the earlier files it replaced were removed.\n";
            platform::RemoveCheckedAt(dir, journal, platform::KeyOf(st));
            continue;
        }
        std::vector<std::string> notBack;
        for (const JournalPart& p : parts)
            if (!PutPartBack(dir, p))
                notBack.push_back(p.name);
        if (notBack.empty())
        {
            told += "An export of the shapefile\n" + shown +
                    "\nwas interrupted while its files took their names; its earlier files were "
                    "put back as they were.\n";
            platform::RemoveCheckedAt(dir, journal, platform::KeyOf(st));
        }
        else
        {
            // What could not be put back stays as it is (nothing of the user's is lost), with the
            // journal, and is said.
            told += "An export of the shapefile\n" + shown +
                    "\nwas interrupted while its files took their names, and these could not be "
                    "put back as they were:";
            for (const JournalPart& p : parts)
                if (std::find(notBack.begin(), notBack.end(), p.name) != notBack.end())
                    told += "\n" + (place.Path().parent_path() / p.name).string() +
                            (p.earlier.empty() ? std::string()
                                               : " (the earlier file is kept as " +
                                                     (place.Path().parent_path() / p.earlier)
                                                         .string() +
                                                     ")");
            told += "\n";
        }
    }
    return told;
}

namespace
{

// The files of one shapefile (.shp, .shx, .dbf, .prj), replaced as a set: each is written whole
// into a partial file of its own beside its chosen name first; then they take their names one
// after another, each earlier file kept under a second name until all are in place. A step that
// fails puts back what was already replaced, so the earlier set stays as it was.
// The set works in its folder as it was when the set began, held open: every name of it is
// reached through the folder's descriptor, and each part is written through its own file's
// descriptor, so that a folder of the path (or a partial file's name) changed meanwhile never
// sends a part, a replacement or a putting back into another folder or file.
class ShapefileSet
{
public:
    explicit ShapefileSet(const std::vector<std::string>& targets)
    {
        m_folderError = targets.empty() ? ENOENT : m_folder.Open(targets.front());
        for (const std::string& target : targets)
        {
            Part part;
            part.target = target;
            if (m_folderError == 0)
                part.reached =
                    (m_folder.Pinned().parent_path() / std::filesystem::path(target).filename())
                        .string();
            m_parts.push_back(std::move(part));
        }
    }
    ~ShapefileSet()
    {
        for (Part& part : m_parts)
        {
            // Only the file made for the part goes: another file put under its name stays.
            if (!part.partial.empty() && !part.placed)
                platform::RemoveHeldFile(part.held, part.partial);
            if (part.held >= 0)
                ::close(part.held);
            if (part.earlierHeld >= 0)
                ::close(part.earlierHeld);
        }
    }
    ShapefileSet(const ShapefileSet&) = delete;
    ShapefileSet& operator=(const ShapefileSet&) = delete;

    // Makes the partial files (held while they are written), in the order given by index;
    // false with the error and the index of the file that could not be made.
    bool Create(const std::vector<std::size_t>& order, int& error, std::size_t& failed)
    {
        // The writer's check of every name the set takes, before anything is made: a rename
        // onto a file the program or another workbench is using would take that file's name.
        for (std::size_t i : order)
            if (!platform::FileInUseReason(m_parts[i].target).empty())
            {
                error = platform::kInUse;
                failed = i;
                return false;
            }
        for (std::size_t i : order)
        {
            Part& part = m_parts[i];
            if (part.reached.empty())
            {
                error = m_folderError;
                failed = i;
                return false;
            }
            part.held = platform::CreatePartialFile(part.reached, part.partial);
            if (part.held < 0)
            {
                error = errno;
                failed = i;
                return false;
            }
        }
        return true;
    }
    // The path through which the library writes a part: its partial file itself, by the
    // descriptor that holds it.
    std::string Partial(std::size_t i) const
    {
        static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
        return proc ? "/proc/self/fd/" + std::to_string(m_parts[i].held)
                    : m_parts[i].partial.native();
    }
    int Held(std::size_t i) const { return m_parts[i].held; }

    // Puts every part in place, in order. On a failure everything replaced so far is put back and
    // the error and the file are told.
    bool PutInPlace(int& error, std::string& failed)
    {
        for (Part& part : m_parts)
            if (::fsync(part.held) != 0)
            {
                error = errno;
                failed = part.target;
                return false;
            }
        // The journal of the placing is written first (each earlier file, and the second name it
        // is to be kept under), then every earlier file is kept under that name: from the first
        // second name made to the last that goes, a kill leaves what the next export puts back
        // whole (RecoverShapefileSets).
        for (Part& part : m_parts)
            NameEarlier(part);
        bool ready = (error = WriteJournal()) == 0;
        if (!ready)
            failed = m_parts.front().target;
        for (Part& part : m_parts)
            if (ready && !KeepEarlier(part, error))
            {
                if (error == 0)
                    error = errno;
                failed = part.target;
                ready = false;
            }
        std::size_t done = 0;
        for (; ready && done < m_parts.size(); ++done)
        {
            Part& part = m_parts[done];
            // Each part takes its name only from what was checked, by the descriptor of the very
            // file written (platform::PutInPlace): a name given meanwhile to a file the program
            // is using is put back, and a partial name given to another file moves nothing.
            if ((error = platform::PutInPlace(part.held, part.partial, part.reached)) != 0)
            {
                failed = part.target;
                break;
            }
            part.placed = true;
        }
        if (ready && done == m_parts.size())
        {
            // The earlier set is not needed any more: each second name goes while it is the
            // earlier file's.
            for (const Part& part : m_parts)
                if (!part.earlier.empty())
                    platform::RemoveHeldFile(part.earlierHeld, part.earlier);
            RemoveJournal();
            return true;
        }
        // What the failed step left of another program's is told with the failure, whatever
        // the putting back notes.
        const std::string left = platform::LeftByWrite();
        for (std::size_t i = 0; i < m_parts.size(); ++i)
            if (!PutBack(m_parts[i]))
                m_notBack.push_back(
                    (std::filesystem::path(m_parts[i].target).parent_path() /
                     std::filesystem::path(m_parts[i].earlier).filename())
                        .string());
        RemoveJournal();
        platform::ClearLeftByWrite();
        platform::NoteLeftByWrite(left);
        return false;
    }

private:
    // Writes the journal of the placing beside the shape file (through the program's writer, as
    // a new file of its own name): 0, or the error number.
    int WriteJournal()
    {
        if (m_folderError != 0)
            return m_folderError;
        std::vector<JournalPart> parts;
        for (const Part& part : m_parts)
        {
            JournalPart p;
            p.name = std::filesystem::path(part.target).filename().string();
            p.earlier = std::filesystem::path(part.keepAs).filename().string();
            struct stat st;
            if (::fstat(part.held, &st) != 0)
                return errno;
            p.made = platform::KeyOf(st);
            p.before = part.before;
            // A name the journal cannot carry: the set goes on without one, as before.
            for (const std::string* n : {&p.name, &p.earlier})
                if (n->find_first_of("\n\t") != std::string::npos)
                    return 0;
            parts.push_back(std::move(p));
        }
        const std::string name = SetJournalName(parts.front().name, ::getpid());
        m_journal = m_folder.Pinned().parent_path() / name;
        const int error = platform::WriteWholeFile(m_journal, JournalText(parts));
        if (error != 0)
            m_journal.clear();
        return error;
    }

    void RemoveJournal()
    {
        if (m_journal.empty())
            return;
        platform::FolderEntry entry;
        struct stat st;
        if (entry.Open(m_journal) == 0 && entry.Status(st) && S_ISREG(st.st_mode))
            platform::RemoveCheckedAt(entry.Dir(), entry.Name(), platform::KeyOf(st), &st);
        m_journal.clear();
    }

    std::filesystem::path m_journal;

    struct Part
    {
        std::string target;  // the chosen name, as messages name it
        std::string reached; // the same name reached through the folder held open
        std::filesystem::path partial;
        int held = -1;
        bool placed = false;
        std::string earlier;  // the earlier file's second name while the set is replaced
        int earlierHeld = -1; // the earlier file itself, held while the set is replaced
        platform::FileKey before; // the earlier file, as the journal names it
        std::string keepAs;       // the second name it is to be kept under
        bool moved = false;   // the earlier file was renamed (no second name could be made)
    };

    // The earlier file at the target (nothing, or a folder, which the rename refuses, counts as
    // none) and the second name of the program's own making it is to be kept under.
    static void NameEarlier(Part& part)
    {
        part.before = {};
        part.keepAs.clear();
        struct stat st
        {
        };
        if (::lstat(part.reached.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            return;
        part.before = platform::KeyOf(st);
        static unsigned counter = 0;
        const std::filesystem::path target(part.reached);
        // Within the system's limit of a name however long the part's own name is.
        part.keepAs =
            (target.parent_path() /
             ("." + platform::ShortNamePart(target.filename().string(), 48) +
              ".corvath-previous-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                .string();
    }

    // Gives the earlier file at the target (the one named) its second name; where the file
    // system has no second names, the earlier file is renamed to it.
    bool KeepEarlier(Part& part, int& error)
    {
        error = 0;
        if (part.keepAs.empty())
            return true;
        const std::filesystem::path earlier(part.keepAs);
        if (::link(part.reached.c_str(), earlier.c_str()) == 0)
            part.earlier = earlier.string();
        else if (::renameat2(AT_FDCWD, part.reached.c_str(), AT_FDCWD, earlier.c_str(),
                             RENAME_NOREPLACE) == 0)
        {
            part.earlier = earlier.string();
            part.moved = true;
        }
        else
        {
            error = errno;
            return false;
        }
        // The earlier file is held by its own descriptor: it is put back (or its second name
        // goes) as that very file.
        part.earlierHeld = ::open(earlier.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat held;
        // Only the file the journal names: another one put at the target meanwhile is not kept.
        if (part.earlierHeld >= 0 &&
            (::fstat(part.earlierHeld, &held) != 0 || !(platform::KeyOf(held) == part.before)))
        {
            ::close(part.earlierHeld);
            part.earlierHeld = -1;
            errno = platform::kNameChanged;
        }
        if (part.earlierHeld < 0)
        {
            error = errno;
            if (part.moved)
                ::renameat2(AT_FDCWD, earlier.c_str(), AT_FDCWD, part.reached.c_str(),
                            RENAME_NOREPLACE);
            else
                ::unlink(earlier.c_str());
            part.earlier.clear();
            part.moved = false;
            return false;
        }
        return true;
    }

    // Puts the earlier file of a part back (or takes away the file the set had made).
    // False when an earlier file that had been renamed could not take its name back: it is
    // then under its second name (`earlier`).
    static bool PutBack(Part& part)
    {
        // Only over what the set put there: never over a file the program is using.
        if (part.placed)
        {
            if (!part.earlier.empty())
            {
                if (platform::PutInPlace(part.earlierHeld, part.earlier, part.reached) == 0)
                    part.earlier.clear();
            }
            else
                platform::RemoveHeldFile(part.held, part.reached);
            part.placed = false;
        }
        else if (!part.earlier.empty())
        {
            // The step failed after the second name was made.
            if (part.moved ? platform::PutInPlace(part.earlierHeld, part.earlier, part.reached) == 0
                           : platform::RemoveHeldFile(part.earlierHeld, part.earlier))
                part.earlier.clear();
        }
        return part.earlier.empty() || !part.moved;
    }

    platform::FolderEntry m_folder;
    int m_folderError = 0;
    std::vector<Part> m_parts;
    std::vector<std::string> m_notBack;

public:
    // The earlier files that a failed set could not put back, where they are now.
    const std::vector<std::string>& NotPutBack() const { return m_notBack; }
    // A message with the paths through the folder held open given as the user knows them.
    std::string Shown(const std::string& text) const
    {
        return m_folderError == 0 ? m_folder.Unpinned(text) : text;
    }
};

} // namespace

void ShapefilePaths(const std::string& chosen, std::string& shp, std::string& dbf, std::string& prj)
{
    const std::size_t at = Lower(chosen).rfind(".shp");
    const std::string base = at == std::string::npos ? chosen : chosen.substr(0, at);
    shp = base + ".shp";
    dbf = base + ".dbf";
    prj = base + ".prj";
}

long OrvaCause(long agency, long cause)
{
    if (!IsDoiAgency(agency))
        return cause;
    switch (cause)
    {
    case 6:
        return 2;
    case 2:
        return 4;
    case 4:
        return 5;
    case 7:
        return 6;
    case 5:
        return 7;
    default:
        return cause;
    }
}

long DoiCause(long agency, long cause)
{
    if (IsDoiAgency(agency))
        return cause;
    switch (cause)
    {
    case 2:
        return 6;
    case 4:
        return 2;
    case 5:
        return 4;
    case 6:
        return 7;
    case 7:
        return 5;
    default:
        return cause;
    }
}

std::string FormatExportDate(int format, int year, int month, int day)
{
    switch (format)
    {
    case 1:
        return Text("%02d%02d%4d", month, day, year);
    case 2:
        return Text("%4d%02d%02d", year, month, day);
    case 3:
        return Text("%02d/%02d", month, day);
    case 4:
        return Text("%02d%02d", month, day);
    default:
        return Text("%02d/%02d/%4d", month, day, year);
    }
}

std::string FormatExportTime(int format, int hour, int minute)
{
    return format == 1 ? Text("%02d%02d", hour, minute) : Text("%02d:%02d", hour, minute);
}

std::string QuoteDelimited(const std::string& value, const std::string& delimiter)
{
    const bool needs = value.find('"') != std::string::npos ||
                       (!delimiter.empty() && Trim(value).find(delimiter) != std::string::npos);
    if (!needs)
        return value;
    std::string out = "\"";
    for (char c : value)
    {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

namespace
{

FireExportResult WriteFireShapefile(CDatabase& db, const FireSelection& fires,
                                    const FireExportOptions& o, const std::string& chosen);

} // namespace

FireExportResult ExportFireShapefile(CDatabase& db, const FireSelection& fires,
                                     const FireExportOptions& o, const std::string& chosen)
{
    // A set whose placing a kill interrupted is put back whole first, and that is said.
    std::string shp, dbf, prj;
    ShapefilePaths(chosen, shp, dbf, prj);
    const std::string recovered = RecoverShapefileSets(std::filesystem::path(shp).parent_path());
    FireExportResult r = WriteFireShapefile(db, fires, o, chosen);
    if (!recovered.empty())
        r.message = recovered + "\n" + r.message;
    return r;
}

namespace
{

FireExportResult WriteFireShapefile(CDatabase& db, const FireSelection& fires,
                                    const FireExportOptions& o, const std::string& chosen)
{
    // The widths of the attributes, from the fires to export, before any file is made.
    Names names(db);
    const ExportWidths widths = MeasureExport(db, fires, o, names, true);
    FireExportResult r;
    ShapefilePaths(chosen, r.shpPath, r.dbfPath, r.prjPath);
    // The shape, index, dBase and projection files are written whole under partial names
    // beside the chosen ones, every write checked, and replace the earlier set together: a full
    // disk or a file that cannot be replaced leaves the earlier set as it was (ShapefileSet).
    const std::string shxPath = r.shpPath.substr(0, r.shpPath.size() - 4) + ".shx";
    const std::vector<std::string> targets = {r.shpPath, shxPath, r.dbfPath, r.prjPath};
    ShapefileSet set(targets);
    const auto failure = [&](int error, const std::string& file)
    {
        r.written = 0;
        r.message = set.Shown(
            platform::WriteFailureText("ERROR: Unable to write shape file:\n" + file, error, file));
        if (set.NotPutBack().empty())
            r.message += "\nThe earlier files of the shapefile are kept as they were.";
        else
            for (const std::string& kept : set.NotPutBack())
                r.message += "\nAn earlier file of the shapefile could not take its name back; "
                             "it is kept as\n" + kept;
        return r;
    };
    {
        // The dBase file is made first: a folder that takes no file is told by its name.
        int error = 0;
        std::size_t failed = 0;
        if (!set.Create({2, 0, 1, 3}, error, failed))
        {
            if (failed == 2 && error != platform::kInUse)
            {
                // Said with its cause (a folder that is not there, a name longer than the system
                // allows once the extension is added).
                r.message = platform::WriteFailureText(
                    "ERROR: Could not create database file " + r.dbfPath, error, r.dbfPath);
                return r;
            }
            return failure(error, targets[failed]);
        }
    }
    // What killed exports left in the folder goes.
    platform::RemoveAbandonedWrites(std::filesystem::path(r.shpPath).parent_path());
    // The library is given stand-in names that map to the partial files.
    const std::string standIn = "corvath shapefile part";
    t_shapeParts.clear();
    t_shapeOpen.clear();
    t_shapeParts[standIn + ".shp"] = {set.Partial(0), targets[0]};
    t_shapeParts[standIn + ".shx"] = {set.Partial(1), targets[1]};
    t_shapeParts[standIn + ".dbf"] = {set.Partial(2), targets[2]};
    struct Forget
    {
        ~Forget()
        {
            t_shapeParts.clear();
            t_shapeOpen.clear();
        }
    } forget;
    // A file that could not be written (the library then fails to read back what it wrote) is
    // told by its cause.
    const auto writeFailure = [&](int error)
    { return failure(error, t_shapeFailed.empty() ? r.shpPath : t_shapeFailed); };
    SAHooks hooks = CheckedShapeHooks();
    t_shapeError = 0;
    t_shapeFailed.clear();
    DBFHandle dbf = DBFCreateLL((standIn + ".dbf").c_str(), "LDID/87", &hooks);
    if (!dbf)
    {
        if (t_shapeError != 0)
            return writeFailure(t_shapeError);
        r.message = "ERROR: Could not create database file " + r.dbfPath;
        return r;
    }
    SHPHandle shp = SHPCreateLL((standIn + ".shp").c_str(), SHPT_POINT, &hooks);
    if (!shp)
    {
        DBFClose(dbf);
        if (t_shapeError != 0)
            return writeFailure(t_shapeError);
        r.message = "ERROR: Could not create shape file - problem with shapelib";
        return r;
    }
    DBFAddField(dbf, "ENTITY", FTDouble, 20, 0);
    DBFAddField(dbf, "LATITUDE", FTDouble, 20, 4);
    DBFAddField(dbf, "LONGITUDE", FTDouble, 20, 4);
    DBFAddField(dbf, "FIREID", FTInteger, 20, 0);
    // The dBase field of each selected field that has one.
    std::vector<std::pair<int, int>> columns; // field id, dBase field index
    bool numbers = false;                     // FIRENUMBER is written
    for (int id : o.fields)
    {
        if (id < 0 || id >= kFireExportFieldCount || !kFireExportFields[id].dbfName)
            continue;
        const FireExportField& f = kFireExportFields[id];
        const DBFFieldType type = f.type == 'N' ? FTInteger : (f.type == 'F' ? FTDouble : FTString);
        const std::string name = std::string(f.dbfName).substr(0, 10);
        const int index = DBFAddField(dbf, name.c_str(), type, widths.Of(id), f.decimals);
        if (index >= 0)
            columns.emplace_back(id, index);
        numbers = numbers || (index >= 0 && id == kFireNumberField);
    }
    long cutNumbers = 0; // fire numbers longer than FIRENUMBER

    try
    {
        auto set = OpenFires(db, fires);
        CFireSet& f = *set;
        for (; !f.IsEOF(); f.MoveNext())
        {
            if (f.IsFieldNull(&f.m_LatDD) || f.IsFieldNull(&f.m_LatMM) ||
                f.IsFieldNull(&f.m_LatSS) || f.IsFieldNull(&f.m_LonDD) ||
                f.IsFieldNull(&f.m_LonMM) || f.IsFieldNull(&f.m_LonSS) ||
                f.IsFieldNull(&f.m_FireID) || f.m_LatDD < 1 || f.m_LatDD > 90 || f.m_LatMM > 60 ||
                f.m_LatSS > 60)
            {
                ++r.skipped;
                continue;
            }
            double x = DmsToDecimal(f.m_LonDD, f.m_LonMM, f.m_LonSS);
            double y = DmsToDecimal(f.m_LatDD, f.m_LatMM, f.m_LatSS);
            SHPObject* point = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr);
            const int index = SHPWriteObject(shp, -1, point);
            SHPDestroyObject(point);
            if (index < 0)
            {
                if (t_shapeError == 0)
                    t_shapeError = EIO;
                break;
            }
            DBFWriteDoubleAttribute(dbf, index, 0, index);
            DBFWriteDoubleAttribute(dbf, index, 1, y);
            DBFWriteDoubleAttribute(dbf, index, 2, x);
            DBFWriteIntegerAttribute(dbf, index, 3, static_cast<int>(f.m_FireID));
            for (const auto& [id, column] : columns)
            {
                const Value v = FieldValue(id, f, o, names, true, widths);
                if (v.kind == Value::Integer)
                    DBFWriteIntegerAttribute(dbf, index, column, static_cast<int>(v.integer));
                else if (v.kind == Value::Double)
                    DBFWriteDoubleAttribute(dbf, index, column, v.number);
                else
                    DBFWriteStringAttribute(dbf, index, column, v.text.c_str());
            }
            if (numbers && !f.IsFieldNull(&f.m_FireNumber) &&
                firenumber::LongerThan(f.m_FireNumber, firenumber::kShapefileWidth))
                ++cutNumbers;
            ++r.written;
        }
    }
    catch (...)
    {
        SHPClose(shp);
        DBFClose(dbf);
        throw;
    }
    SHPClose(shp);
    DBFClose(dbf);
    if (t_shapeError != 0)
        return writeFailure(t_shapeError);
    {
        // The projection, through the partial file's own descriptor.
        const std::string_view text(kFireExportProjection);
        std::size_t done = 0;
        while (done < text.size())
        {
            const ssize_t n = ::write(set.Held(3), text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return failure(n < 0 ? errno : EIO, r.prjPath);
            done += static_cast<std::size_t>(n);
        }
    }
    {
        int error = 0;
        std::string failed;
        if (!set.PutInPlace(error, failed))
            return failure(error, failed);
    }
    r.ok = true;
    if (r.skipped > 0)
        r.message =
            Text("Shape File export complete!\n\n%ld records written to\n%s (+.shx)\nwith "
                 "DBF file\n%s\nwith PRJ file\n%s\nWARNING: %ld records were skipped "
                 "(missing LAT / LON)\n",
                 r.written, r.shpPath.c_str(), r.dbfPath.c_str(), r.prjPath.c_str(), r.skipped);
    else
        r.message = Text("Shape File export complete!\n\n%ld records written to\n%s (+.shx)\nwith "
                         "DBF file\n%s\nwith PRJ file\n%s ",
                         r.written, r.shpPath.c_str(), r.dbfPath.c_str(), r.prjPath.c_str());
    // The database keeps every number whole; the attribute that cannot is named.
    if (cutNumbers > 0)
        r.message += Text("\nWARNING: %ld fire numbers are longer than the %zu characters of "
                          "FIRENUMBER and were cut to their first %zu (FIREID tells the fires "
                          "apart; the text export writes the numbers whole)\n",
                          cutNumbers, firenumber::kShapefileWidth, firenumber::kShapefileWidth);
    return r;
}

} // namespace

FireExportResult ExportFireText(CDatabase& db, const FireSelection& fires,
                                const FireExportOptions& o, const std::string& path,
                                CCorvathSet* workingSet, const std::string& printedOn, int runId)
{
    FireExportResult r;
    // Written whole or not at all: a file the disk cannot take whole is not left behind.
    platform::OutputFile file(path);
    if (!file.IsOpen())
    {
        r.message = platform::WriteFailureText("ERROR: Unable to create output file:\n" + path,
                                               file.Error(), path);
        return r;
    }
    std::FILE* out = file.Stream();
    const std::string key =
        filters::AssociationKey(workingSet ? workingSet->m_SIGStation : std::string("######"));
    std::string associations;
    {
        CStatement st = db.Prepare("SELECT [AgencyID],[RegionID],[UnitID],[SubunitID] FROM "
                                   "[cvrFireAssociations] WHERE [SIG/Station] = ?1 ORDER BY rowid");
        st.Bind(1, key);
        auto nameOf = [&](const char* table, const char* column, std::int64_t id)
        {
            CStatement q = db.Prepare(std::string("SELECT [Name] FROM [") + table + "] WHERE [" +
                                      column + "] = ?1");
            q.Bind(1, id);
            const unsigned char* t = q.Step() ? sqlite3_column_text(q.get(), 0) : nullptr;
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        bool any = false;
        while (st.Step())
        {
            any = true;
            sqlite3_stmt* s = st.get();
            associations += "\t" + nameOf("FireAgency", "AgencyID", sqlite3_column_int64(s, 0)) +
                            ", " + nameOf("FireRegions", "RegionID", sqlite3_column_int64(s, 1));
            if (sqlite3_column_type(s, 2) != SQLITE_NULL)
            {
                associations += ", " + nameOf("FireUnits", "UnitID", sqlite3_column_int64(s, 2));
                if (sqlite3_column_type(s, 3) != SQLITE_NULL)
                    associations +=
                        ", " + nameOf("FireSubunits", "SubunitID", sqlite3_column_int64(s, 3));
            }
            associations += "\n";
        }
        if (!any)
        {
            r.message = "ERROR:No associations specified.";
            return r;
        }
    }

    std::string head = "Corvath Fires Textfile Export (for shapefile)\n";
    head += Text("   printed on: %s  (from run # %d)\n", printedOn.c_str(), runId);
    head += "   using database: " + db.GetDatabaseName() + "\n\n";
    if (workingSet)
        CReportOptionsSet::AppendWorkingSet(&head, workingSet);
    else
        head += "\nGeneral Fire Associations\n";
    head += "Fire Associations used:\n\n" + associations + "\n";
    for (std::size_t i = 0; i < o.fields.size(); ++i)
    {
        if (i)
            head += o.delimiter;
        const int id = o.fields[i];
        head += id >= 0 && id < kFireExportFieldCount ? kFireExportFields[id].heading : "";
    }
    head += "\n";
    std::fputs(head.c_str(), out);

    Names names(db);
    try
    {
        const ExportWidths widths = MeasureExport(db, fires, o, names, false);
        auto set = OpenFires(db, fires);
        for (; !set->IsEOF(); set->MoveNext())
        {
            std::string line;
            for (std::size_t i = 0; i < o.fields.size(); ++i)
            {
                if (i)
                    line += o.delimiter;
                line += QuoteDelimited(FieldValue(o.fields[i], *set, o, names, false, widths).text,
                                       o.delimiter);
            }
            line += "\n";
            std::fputs(line.c_str(), out);
            ++r.written;
        }
    }
    catch (...)
    {
        file.Discard();
        throw;
    }
    if (const int error = file.Commit())
    {
        r.written = 0;
        r.message =
            platform::WriteFailureText("ERROR: Unable to write output file:\n" + path, error, path);
        return r;
    }
    r.ok = true;
    r.message = Text("Textfile data export Complete!\n%ld records written to\n%s... ", r.written,
                     path.c_str());
    return r;
}

} // namespace exchange
