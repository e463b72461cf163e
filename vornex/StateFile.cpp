// State files: one station's library state as text, so that projections can go on from the
// end of a climatology run.
//
// Layout: the line "VORNEX-STATE", the line "format 1", one "key value..." line per field, the
// line "end", then "checksum <16 hex digits>", an FNV-1a 64-bit hash of every byte before the
// checksum line. Doubles are written in their shortest exact form, so a restored object goes on
// exactly as the saved one would have. A file with another first line, a damaged body, a wrong
// checksum or a missing field is refused with kFileFormatError; another format number gives
// kFileVersionError. The object is changed only by a file that passed every check.
#include "vornex/VornexState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

namespace vornex
{

namespace
{
SaveStepHook& Hook();
} // namespace

void SetSaveStepHook(SaveStepHook hook)
{
    Hook() = hook;
}

namespace
{

SaveStepHook& Hook()
{
    static SaveStepHook hook = nullptr;
    return hook;
}

constexpr const char* kMagic = "VORNEX-STATE";
constexpr int kFormat = 1;
constexpr std::size_t kMaxFileSize = 64 * 1024;

std::uint64_t Fnv1a(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string FormatDouble(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

class Writer
{
public:
    void Int(const char* key, long value) { m_out << key << ' ' << value << '\n'; }
    void Real(const char* key, double value) { m_out << key << ' ' << FormatDouble(value) << '\n'; }
    template <std::size_t N> void Reals(const char* key, const std::array<double, N>& values)
    {
        m_out << key;
        for (double v : values)
            m_out << ' ' << FormatDouble(v);
        m_out << '\n';
    }
    std::string Text() const { return m_out.str(); }

private:
    std::ostringstream m_out;
};

// The fields of a state file by key, each a list of numbers as text.
class Reader
{
public:
    bool Load(const std::string& body)
    {
        std::istringstream in(body);
        std::string line;
        while (std::getline(in, line))
        {
            std::istringstream words(line);
            std::string key;
            if (!(words >> key))
                return false;
            std::vector<std::string> values;
            std::string word;
            while (words >> word)
                values.push_back(word);
            if (!m_fields.emplace(key, std::move(values)).second)
                return false; // a key twice
        }
        return true;
    }

    bool Int(const char* key, long lo, long hi, int& target)
    {
        long value = 0;
        if (!Number(key, 0, 1, value) || value < lo || value > hi)
            return Fail();
        target = static_cast<int>(value);
        return true;
    }
    bool Bool(const char* key, bool& target)
    {
        int value = 0;
        if (!Int(key, 0, 1, value))
            return false;
        target = value != 0;
        return true;
    }
    bool Real(const char* key, double lo, double hi, double& target)
    {
        double value = 0;
        if (!Number(key, 0, 1, value) || !(value >= lo && value <= hi))
            return Fail();
        target = value;
        return true;
    }
    template <std::size_t N>
    bool Reals(const char* key, double lo, double hi, std::array<double, N>& target)
    {
        for (std::size_t i = 0; i < N; ++i)
        {
            double value = 0;
            if (!Number(key, i, N, value) || !(value >= lo && value <= hi))
                return Fail();
            target[i] = value;
        }
        return true;
    }
    bool ok() const { return m_ok; }

private:
    template <typename T>
    bool Number(const char* key, std::size_t index, std::size_t count, T& value)
    {
        const auto it = m_fields.find(key);
        if (it == m_fields.end() || it->second.size() != count)
            return false;
        const std::string& text = it->second[index];
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        return result.ec == std::errc() && result.ptr == text.data() + text.size();
    }
    bool Fail()
    {
        m_ok = false;
        return false;
    }

    std::map<std::string, std::vector<std::string>> m_fields;
    bool m_ok = true;
};

} // namespace

std::string FormatState(const StationState& s)
{
    Writer w;
    w.Int("version", s.version);
    w.Int("initialized", s.initialized);
    w.Int("climate", s.climateClass);
    w.Int("julianFreeze", s.julianFreeze);
    w.Int("julianGreen", s.julianGreen);
    w.Int("julianDormant", s.julianDormant);
    w.Int("latitude", s.latitude);
    w.Int("herbAnnual", s.herbAnnual);
    w.Int("deciduous", s.deciduous);
    w.Int("fm1Eq10", s.fm1Eq10);
    w.Real("start100", s.start100);
    w.Real("start1000", s.start1000);
    w.Real("startKbdi", s.startKbdi);
    w.Real("avgPrecip", s.avgPrecip);
    w.Int("fuelModel", static_cast<unsigned char>(s.fuelLetter));
    w.Int("fuelCustom", s.fuelCustom);
    w.Int("annualPending", s.annualPending);
    w.Real("annualStart1000", s.annualStart1000);
    w.Real("annualStartKbdi", s.annualStartKbdi);
    w.Int("started", s.started);
    w.Int("lastYear", s.lastYear);
    w.Int("lastJulian", s.lastJulian);
    w.Real("ymc100", s.ymc100);
    w.Reals("bndryt", s.bndryt);
    w.Reals("mc1000h", s.mc1000h);
    w.Int("ring", s.ring);
    w.Real("ym1000", s.ym1000);
    w.Real("yx1000", s.yx1000);
    w.Int("herbStage", s.herbStage);
    w.Int("woodStage", s.woodStage);
    w.Int("greenDeclared", s.greenDeclared);
    w.Int("freezeDeclared", s.freezeDeclared);
    w.Int("dormantDeclared", s.dormantDeclared);
    w.Real("mchrbi", s.mchrbi);
    w.Real("ymcherb", s.ymcherb);
    w.Real("ymcwood", s.ymcwood);
    w.Real("kbdi", s.kbdi);
    w.Real("spellRain", s.spellRain);
    w.Real("yesterdayRain", s.yesterdayRain);
    w.Reals("current", std::array<double, 6>{s.current.mc1, s.current.mc10, s.current.mc100,
                                             s.current.mc1000, s.current.mcHerb, s.current.mcWood});
    w.Real("x1000", s.x1000);
    w.Real("fractionCured", s.fractionCured);
    w.Real("indexKbdi", s.indexKbdi);
    w.Int("rainEvent", s.rainEvent);
    w.Int("snow", s.snow);
    w.Int("herbGreen", s.herbGreen);
    w.Int("shrubGreen", s.shrubGreen);
    w.Int("season", s.season);

    std::string text =
        std::string(kMagic) + "\nformat " + std::to_string(kFormat) + "\n" + w.Text() + "end\n";
    char checksum[40];
    std::snprintf(checksum, sizeof checksum, "checksum %016llx\n",
                  static_cast<unsigned long long>(Fnv1a(text)));
    return text + checksum;
}

short ParseState(const std::string& text, StationState& out)
{
    // Header.
    const std::string magicLine = std::string(kMagic) + "\n";
    if (text.compare(0, magicLine.size(), magicLine) != 0)
        return Vornex::kFileFormatError;
    std::size_t pos = magicLine.size();
    const std::size_t formatEnd = text.find('\n', pos);
    if (formatEnd == std::string::npos || text.compare(pos, 7, "format ") != 0)
        return Vornex::kFileFormatError;
    int format = 0;
    const char* first = text.data() + pos + 7;
    const char* last = text.data() + formatEnd;
    const auto parsed = std::from_chars(first, last, format);
    if (parsed.ec != std::errc() || parsed.ptr != last)
        return Vornex::kFileFormatError;
    if (format != kFormat)
        return Vornex::kFileVersionError;

    // Checksum over everything before its own line, which must be the last.
    const std::size_t endPos = text.rfind("\nend\nchecksum ");
    if (endPos == std::string::npos)
        return Vornex::kFileFormatError;
    const std::size_t checksumPos = endPos + 5;
    const std::string checksumLine = text.substr(checksumPos);
    unsigned long long stored = 0;
    if (checksumLine.size() != 9 + 16 + 1 || checksumLine.back() != '\n')
        return Vornex::kFileFormatError;
    const auto hex = std::from_chars(checksumLine.data() + 9, checksumLine.data() + 25, stored, 16);
    if (hex.ec != std::errc() || hex.ptr != checksumLine.data() + 25)
        return Vornex::kFileFormatError;
    if (stored != Fnv1a(text.substr(0, checksumPos)))
        return Vornex::kFileFormatError;

    // Fields.
    Reader r;
    if (!r.Load(text.substr(formatEnd + 1, endPos + 1 - (formatEnd + 1))))
        return Vornex::kFileFormatError;
    StationState s;
    int fuel = 0;
    std::array<double, 6> current{};
    constexpr double kBig = 1.0e6;
    r.Int("version", 78, 88, s.version);
    r.Bool("initialized", s.initialized);
    r.Int("climate", 1, 4, s.climateClass);
    r.Int("julianFreeze", 0, 366, s.julianFreeze);
    r.Int("julianGreen", 0, 366, s.julianGreen);
    r.Int("julianDormant", 0, 366, s.julianDormant);
    r.Int("latitude", -90, 90, s.latitude);
    r.Bool("herbAnnual", s.herbAnnual);
    r.Bool("deciduous", s.deciduous);
    r.Bool("fm1Eq10", s.fm1Eq10);
    r.Real("start100", 0.0, 100.0, s.start100);
    r.Real("start1000", 0.0, 100.0, s.start1000);
    r.Real("startKbdi", 0.0, 800.0, s.startKbdi);
    r.Real("avgPrecip", 0.0, kBig, s.avgPrecip);
    r.Int("fuelModel", 0, 127, fuel);
    r.Int("fuelCustom", -32768, 32767, s.fuelCustom);
    r.Bool("annualPending", s.annualPending);
    r.Real("annualStart1000", 0.0, 100.0, s.annualStart1000);
    r.Real("annualStartKbdi", 0.0, 800.0, s.annualStartKbdi);
    r.Bool("started", s.started);
    r.Int("lastYear", -32768, 32767, s.lastYear);
    r.Int("lastJulian", 0, 366, s.lastJulian);
    r.Real("ymc100", -kBig, kBig, s.ymc100);
    r.Reals("bndryt", -kBig, kBig, s.bndryt);
    r.Reals("mc1000h", -kBig, kBig, s.mc1000h);
    r.Int("ring", 0, 6, s.ring);
    r.Real("ym1000", -kBig, kBig, s.ym1000);
    r.Real("yx1000", -kBig, kBig, s.yx1000);
    r.Int("herbStage", kPregreen, kFrozen, s.herbStage);
    r.Int("woodStage", kWoodPregreen, kWoodDormant, s.woodStage);
    r.Bool("greenDeclared", s.greenDeclared);
    r.Bool("freezeDeclared", s.freezeDeclared);
    r.Bool("dormantDeclared", s.dormantDeclared);
    r.Real("mchrbi", -kBig, kBig, s.mchrbi);
    r.Real("ymcherb", -kBig, kBig, s.ymcherb);
    r.Real("ymcwood", -kBig, kBig, s.ymcwood);
    r.Real("kbdi", 0.0, 800.0, s.kbdi);
    r.Real("spellRain", 0.0, kBig, s.spellRain);
    r.Real("yesterdayRain", 0.0, kBig, s.yesterdayRain);
    r.Reals("current", 0.0, kBig, current);
    r.Real("x1000", -kBig, kBig, s.x1000);
    r.Real("fractionCured", 0.0, 1.0, s.fractionCured);
    r.Real("indexKbdi", 0.0, 800.0, s.indexKbdi);
    r.Int("rainEvent", 0, 1, s.rainEvent);
    r.Int("snow", 0, 1, s.snow);
    r.Int("herbGreen", 0, 20, s.herbGreen);
    r.Int("shrubGreen", 0, 20, s.shrubGreen);
    r.Int("season", -32768, 32767, s.season);
    if (!r.ok() || (s.version != 78 && s.version != 88))
        return Vornex::kFileFormatError;
    s.fuelLetter = static_cast<char>(fuel);
    s.current = {current[0], current[1], current[2], current[3], current[4], current[5]};
    s.Rebuild();
    if (fuel != 0 && !s.fuel)
        return Vornex::kFileFormatError;
    out = s;
    return Vornex::kOk;
}

} // namespace vornex

std::string Vornex::StateText() const
{
    return vornex::FormatState(*m_state);
}

namespace
{

// Whether the entry `name` of the folder `dir` may be replaced by a state file: a plain file of
// one name that is a state file of this library (its first line). A file of anything else (a
// database, a file of the user's), a link, a folder or a second name of a file is never replaced.
// `key` receives the file's device and inode.
bool IsOwnStateFile(int dir, const std::string& name, struct stat& key)
{
    if (::fstatat(dir, name.c_str(), &key, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISREG(key.st_mode) || key.st_nlink != 1)
        return false;
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::string magic = std::string(vornex::kMagic) + "\n";
    std::string head(magic.size(), '\0');
    struct stat opened;
    const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == key.st_dev &&
                      opened.st_ino == key.st_ino;
    const ssize_t got = same ? ::pread(fd, head.data(), head.size(), 0) : -1;
    ::close(fd);
    return got == static_cast<ssize_t>(head.size()) && head == magic;
}

// The name part a partial file carries: the name itself, or for a name too long to leave room for
// the rest within the system's 255 bytes, its first bytes and "~" with sixteen hex digits of the
// whole name (the form the workbench's writer gives and its clean-up recognises).
std::string PartialNamePart(const std::string& name)
{
    constexpr std::size_t kLimit = 255 - 44;
    if (name.size() <= kLimit)
        return name;
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ULL;
    char digits[18];
    std::snprintf(digits, sizeof digits, "~%016llx", static_cast<unsigned long long>(hash));
    std::size_t keep = kLimit - 17;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep) + digits;
}

// A test's hook between the steps of a save (vornex::SetSaveStepHook).
using vornex::SaveStep;

void AtStep(SaveStep step, int dir, const std::string& from, const std::string& to)
{
    if (vornex::Hook())
        vornex::Hook()(step, dir, from.c_str(), to.c_str());
}

bool Same(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Is(int dir, const std::string& name, const struct stat& file)
{
    struct stat st;
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && Same(st, file);
}

// The state file being written, held open until it has its name.
struct Held
{
    int fd = -1;
    ~Held()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Removes the partial name while it is the file written: another file put under it stays.
void RemoveIfHeld(int dir, const std::string& temp, const struct stat& mine)
{
    if (Is(dir, temp, mine))
        ::unlinkat(dir, temp.c_str(), 0);
}

// A file of another program's found under the partial name (which a clean-up removes once this
// process has ended) takes a name of its own in plain sight, when it has no other name.
void KeepFound(int dir, const std::string& temp, const std::string& name, const struct stat& mine)
{
    struct stat st;
    if (::fstatat(dir, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || Same(st, mine) ||
        st.st_nlink > 1 || S_ISDIR(st.st_mode))
        return;
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 8; ++attempt)
        if (::renameat2(dir, temp.c_str(), dir,
                        (PartialNamePart(name) + ".corvath-kept-" + std::to_string(::getpid()) +
                         "-" + std::to_string(counter.fetch_add(1) % 1000000000u))
                            .c_str(),
                        RENAME_NOREPLACE) == 0 ||
            errno != EEXIST)
            return;
}

// A new name for the held file: by its descriptor, only while nothing has the name.
bool PlaceHeld(int dir, const std::string& temp, const std::string& name, int fd,
               const struct stat& mine)
{
    if (!Is(dir, temp, mine))
    {
        KeepFound(dir, temp, name, mine);
        return false;
    }
    AtStep(SaveStep::Place, dir, temp, name);
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, link, dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
    {
        AtStep(SaveStep::Placed, dir, temp, name);
        RemoveIfHeld(dir, temp, mine);
        KeepFound(dir, temp, name, mine);
        return true;
    }
    const int error = errno;
    struct stat now;
    if (error == EEXIST || (::fstat(fd, &now) == 0 && now.st_nlink == 0))
    {
        RemoveIfHeld(dir, temp, mine);
        KeepFound(dir, temp, name, mine);
        return false;
    }
    // A system that cannot name a file by its descriptor: renamed, and what took the name is
    // checked.
    if (::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) != 0)
    {
        RemoveIfHeld(dir, temp, mine);
        return false;
    }
    AtStep(SaveStep::Placed, dir, temp, name);
    if (Is(dir, name, mine))
        return true;
    // Another file had the partial name by then and took the name: it goes back.
    if (::renameat2(dir, name.c_str(), dir, temp.c_str(), RENAME_NOREPLACE) == 0)
        KeepFound(dir, temp, name, mine);
    return false;
}

// The held file in place of the state file `checked`: the two names are exchanged, then the name
// must hold the held file and the partial name the file checked; else the exchange is undone
// and each file has its name back (a state file that came out of its name through the undo takes
// it back), nothing is replaced.
bool ReplaceHeld(int dir, const std::string& temp, const std::string& name, int fd,
                 const struct stat& mine, const struct stat& checked)
{
    (void)fd;
    if (!Is(dir, temp, mine))
    {
        KeepFound(dir, temp, name, mine);
        return false;
    }
    AtStep(SaveStep::Place, dir, temp, name);
    if (::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_EXCHANGE) != 0)
    {
        RemoveIfHeld(dir, temp, mine);
        return false;
    }
    AtStep(SaveStep::Placed, dir, temp, name);
    struct stat out;
    const bool placed = Is(dir, name, mine);
    const bool gone = ::fstatat(dir, temp.c_str(), &out, AT_SYMLINK_NOFOLLOW) != 0;
    if (placed && (gone || Same(out, checked)))
    {
        if (!gone)
            RemoveIfHeld(dir, temp, checked);
        KeepFound(dir, temp, name, mine);
        return true;
    }
    ::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_EXCHANGE);
    for (int round = 0; round < 4; ++round)
    {
        struct stat st;
        if (::fstatat(dir, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            break;
        if (Same(st, mine))
        {
            RemoveIfHeld(dir, temp, mine);
            continue;
        }
        if (!Same(st, checked))
            break;
        if (::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0)
            continue;
        if (::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_EXCHANGE) != 0)
            break;
    }
    KeepFound(dir, temp, name, mine);
    return false;
}

// The folder of `path`, held open while the state is written: every step is done in it, so that
// a folder of the path renamed meanwhile cannot send a step elsewhere.
struct Folder
{
    int fd = -1;
    ~Folder()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

short Vornex::SaveState(const std::string& path) const
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(nameAt);
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return kFileOpenError;
    Folder folder;
    const std::string dirPath = nameAt == 0 ? "." : nameAt == 1 ? "/" : path.substr(0, nameAt - 1);
    folder.fd = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd < 0)
        folder.fd = ::open(dirPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd < 0)
        return kFileOpenError;
    const int dir = folder.fd;
    struct stat checked;
    const bool exists = ::fstatat(dir, name.c_str(), &checked, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists ? !IsOwnStateFile(dir, name, checked) : errno != ENOENT)
        return kFileOpenError;
    const std::string text = StateText();
    // Written beside the target and renamed over it, so that a failed write never leaves a
    // half-written state file behind.
    // The temporary file is a new file of the workbench's partial-file form
    // (".<name>.corvath-partial-<process>-<n>"), made exclusively: no file of the user's is ever
    // taken for it, and one that a killed program left is removed with the other partial files.
    static std::atomic<unsigned> counter{0};
    struct stat mine;
    const std::string temp = "." + PartialNamePart(name) + ".corvath-partial-" +
                             std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1) % 1000000000u);
    Held held;
    held.fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (held.fd < 0)
        return kFileOpenError;
    bool written = ::fstat(held.fd, &mine) == 0;
    for (std::size_t done = 0; written && done < text.size();)
    {
        const ssize_t n = ::write(held.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += written ? static_cast<std::size_t>(n) : 0;
    }
    // The close is where a write that failed late shows (a full disk, a network folder): a
    // second descriptor of the file is closed, and the file stays held by the first.
    const int flushed = written ? ::fcntl(held.fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (!written || flushed < 0 || ::close(flushed) != 0)
    {
        RemoveIfHeld(dir, temp, mine);
        return kFileOpenError;
    }
    // The file written and held (never what the partial name holds by then) takes the name.
    const bool placed = exists ? ReplaceHeld(dir, temp, name, held.fd, mine, checked)
                               : PlaceHeld(dir, temp, name, held.fd, mine);
    return placed ? kOk : kFileOpenError;
}

short Vornex::LoadState(const std::string& path)
{
    // Only a plain file is read: the open waits for nothing (a named pipe's open would wait for
    // a writer), and what was opened is checked before any read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return kFileOpenError;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return kFileOpenError;
    }
    std::string text;
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            ::close(fd);
            return kFileOpenError;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > vornex::kMaxFileSize)
        {
            ::close(fd);
            return kFileFormatError;
        }
    }
    ::close(fd);
    vornex::StationState loaded;
    const short status = vornex::ParseState(text, loaded);
    if (status != kOk)
        return status;
    static_cast<vornex::StationState&>(*m_state) = loaded;
    return kOk;
}
