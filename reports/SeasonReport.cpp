/*
 * Gathers the text of a season report in memory and moves it to its place at the end. Begin must
 * come first, as it reserves the file in the database folder; the writers then append to m_text,
 * and Deliver writes that text to the run folder or to the reserved file. WriteHeading also reads
 * the delimiter, so a caller asks for Delimiter only after it. The window opener, the run id
 * source and the replace hook are program-wide state, and each setter hands back the previous
 * function so that it can be restored.
 */
#include "reports/SeasonReport.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/ReportOptionsSet.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/TempReport.h"
#include "engine/Variables.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

using textcoding::Padded;

namespace reports
{

namespace
{

// The function-local static is built on first use, so a hook can be installed during static
// initialisation without depending on the order in which source files are initialised.
ReportWindowOpener& Opener()
{
    static ReportWindowOpener opener;
    return opener;
}

RunIdSource& RunIds()
{
    static RunIdSource source;
    return source;
}

// Prints twice: the first pass measures the text, the second fills a buffer of that size, so no
// length limit applies.
std::string VFormat(const char* format, va_list args)
{
    // vsnprintf uses up the list it is given. Measuring on a copy leaves args at its start for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Zero is an empty result and a negative size a formatting failure; both give an empty string.
    if (size <= 0)
        return {};
    // One more byte for the terminating null that vsnprintf writes: "%d" with 1987 measures 4 and
    // needs 5. The returned string leaves the null out.
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(size));
}

// Takes off spaces and tabs at the end only; a text of nothing but blanks becomes empty.
std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

} // namespace

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = VFormat(format, args);
    va_end(args);
    return out;
}

std::string FormatVersionStamp()
{
    return Format("CV+%s %s", kProgramVersion,
                  platform::FormatTime(platform::Get().Now(), "%m/%d/%Y-%H:%M").c_str());
}

ReportWindowOpener SetReportWindowOpener(ReportWindowOpener opener)
{
    // A moved-from std::function has an unspecified state, so the new opener must be assigned
    // before the next use.
    ReportWindowOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

// Calling an empty std::function throws, hence the test; with no opener installed the answer is
// false.
bool OpenReportWindow(const std::filesystem::path& file, const std::string& title)
{
    return Opener() ? Opener()(file, title) : false;
}

RunIdSource SetCurrentRunIdSource(RunIdSource source)
{
    RunIdSource previous = std::move(RunIds());
    RunIds() = std::move(source);
    return previous;
}

int CurrentRunId()
{
    // Without an installed source (tools, tests) reports name run 1.
    return RunIds() ? RunIds()() : 1;
}

// The lambda holds its own copy of the id. Nested scopes must end in reverse order, because each
// destructor puts back the source that its constructor found.
ScopedRunId::ScopedRunId(int runId) : m_previous(SetCurrentRunIdSource([runId] { return runId; }))
{
}

ScopedRunId::~ScopedRunId()
{
    SetCurrentRunIdSource(std::move(m_previous));
}

// Gives 0 for no database, no options row and a database error alike, and shows no message, so a
// caller cannot tell these cases apart.
long ReadReportDelimiter(const CClimAnalysis& analysis)
{
    if (!analysis.Database())
        return 0;
    try
    {
        CReportOptionsSet options(analysis.Database());
        options.Open();
        long delimiter = options.IsEOF() ? 0 : options.m_Delimiter;
        options.Close();
        return delimiter;
    }
    catch (const CDBException&)
    {
        return 0;
    }
}

// User variables take their count from the user-value rows, every other id from the run's
// processed records.
long RecordsProcessedFor(const CClimAnalysis& analysis, int id)
{
    return IsUserVariable(id) ? analysis.m_nUserValueRows : analysis.m_nRecordsProcessed;
}

bool SigBlockShowsModels(const std::vector<int>& reportedIds)
{
    return ModelFlagsFor(reportedIds).library;
}

// Appends straight to `out`, title first. When reading the members fails, the message is shown and
// the lines already appended stay.
void WriteSigStationsBlock(const CClimAnalysis& analysis, std::string& out, bool withModels)
{
    const ClimWorkingSet& ws = analysis.WorkingSet();
    if (!ws.IsSIG() || !analysis.Database())
        return;
    out += Format("\nStations in %s\n", ws.key.c_str());
    try
    {
        // The members and weights the run took, and their stations as they stood then.
        const std::vector<RunStation> members = analysis.WorkingSetRow()
                                                    ? RunStationsOf(*analysis.WorkingSetRow())
                                                    : ReadRunStations(analysis.Database(), ws.key);
        for (const RunStation& m : members)
        {
            // For a member that was not found, use88 keeps its default and the model text is left
            // blank; its id and weight are still listed.
            ClimStation s;
            s.found = m.found;
            s.name = TrimRight(m.name);
            s.nfdrsFM = TrimRight(m.nfdrsFM);
            if (m.found)
                s.use88 = m.use88;
            const std::string& id = m.id;
            if (withModels)
                out += Format("    %s - %s Model: %s      Weight: %.2f\n",
                              Padded(id, 6, false).c_str(), Padded(s.name, 20, true).c_str(),
                              s.found ? analysis.FormatModelDescriptor(s).c_str() : "", m.weight);
            else
                out += Format("    %s - %s Weight: %.2f\n", Padded(id, 6, false).c_str(),
                              Padded(s.name, 20, true).c_str(), m.weight);
        }
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
}

SeasonReport::SeasonReport(const CClimAnalysis& analysis) : m_analysis(analysis) {}

// Begin and Deliver clear m_path when they fail, so there is nothing to release after either.
SeasonReport::~SeasonReport()
{
    // Only the reserved file itself, while it is still as reserved.
    if (!m_delivered && !m_path.empty())
        platform::ReleaseOwned(m_path, m_reserved);
}

bool SeasonReport::Begin()
{
    // The first free name, made as a plain new file (never through a link, never over a file
    // of that name) and marked as this process's from the moment it exists.
    const int fd = CreateTempReportFile(m_analysis.DatabaseFolder(), m_path);
    if (fd < 0)
    {
        // Saved at once, since building the message could change errno.
        const int error = errno;
        platform::ShowError(platform::WriteFailureText(
            "Error: could not create the report file " + m_path.string() + ".", error,
            m_path.string()));
        // Cleared only after the message has used it. An empty path means that no file is
        // reserved, and Deliver then returns an empty text.
        m_path.clear();
        return false;
    }
    // The very file made, whatever its name holds by now.
    m_reserved = platform::MarkOwned(m_path, platform::StampOfOpen(fd));
    ::close(fd);
    return true;
}

// Returns 0 or the error code. The stamp moves on only after a successful write, so that later
// writes and releases still recognise the file as this report's own.
int SeasonReport::WriteReserved()
{
    platform::FileStamp written;
    const int error = platform::WriteOwnedFile(m_path, m_text, &m_reserved, &written);
    if (error == 0)
        m_reserved = written;
    return error;
}

void SeasonReport::WriteHeading(const std::string& heading)
{
    // The heading brings its own line break; none is added here.
    m_text += heading;
    m_text +=
        Format("   printed on: %s  (from run # %d)\n",
               platform::FormatTime(platform::Get().Now(), "%m/%d/%Y   at  %I:%M:%S %p").c_str(),
               CurrentRunId());
    const std::string name =
        m_analysis.Database() ? m_analysis.Database()->GetDatabaseName() : std::string();
    m_text += Format("   using database: %s\n", name.c_str());
    m_text += "\n";
    if (!m_analysis.Database())
        return;
    try
    {
        CReportOptionsSet options(m_analysis.Database());
        options.Open();
        if (!options.IsEOF())
        {
            // Taken before the header is built, so a header that fails still leaves the delimiter
            // set.
            m_delimiter = options.m_Delimiter;
            if (m_analysis.WorkingSetRow())
            {
                std::string header;
                // The inner try keeps a failing header from skipping Close; the text gathered in
                // `header` up to then is still appended.
                try
                {
                    options.AppendHeader(&header, m_analysis.WorkingSetRow());
                }
                catch (const CDBException& e)
                {
                    platform::ShowError(e.GetErrorMessage());
                }
                m_text += header;
            }
        }
        options.Close();
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
}

// The format is read by printf, so ready-made text that may hold a percent sign belongs in Append.
void SeasonReport::Write(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_text += VFormat(format, args);
    va_end(args);
}

void SeasonReport::WriteSigBlock(const std::vector<int>& reportedIds)
{
    WriteSigStationsBlock(m_analysis, m_text, SigBlockShowsModels(reportedIds));
}

// Ends at the stamp without a line break. The SIG block starts with one, so it can follow
// directly.
void SeasonReport::WriteCountFooter(long observations, long recordsProcessed)
{
    m_text += Format("\n%ld weather observations used. %ld records processed.\n%s", observations,
                     recordsProcessed, FormatVersionStamp().c_str());
}

void SeasonReport::WriteStampFooter()
{
    m_text += Format("\n%s\n", FormatVersionStamp().c_str());
}

namespace
{
ReportReplaceHook& ReplaceHook()
{
    static ReportReplaceHook hook;
    return hook;
}
} // namespace

ReportReplaceHook SetReportReplaceHook(ReportReplaceHook hook)
{
    ReportReplaceHook previous = std::move(ReplaceHook());
    ReplaceHook() = std::move(hook);
    return previous;
}

// The folder and the file name are joined as plain text, so "runs/A_" and "List.txt" give
// "runs/A_List.txt". A refused run folder falls back to the reserved file; if that write fails
// too, control goes on to the common path below, which tries once more and reports the error.
// Meant to be called once per report.
std::string SeasonReport::Deliver(bool openWindow, const std::string& batchFileName,
                                  const std::string& title)
{
    if (m_path.empty())
        return {};
    if (m_analysis.m_bBatch && !batchFileName.empty())
    {
        // Written straight into the run folder, whole or not at all: the new report takes the
        // old one's place in one step, and a replay stopped at any point leaves no finished
        // report under a temporary name. The (empty) name Begin reserved goes afterwards. A name
        // made of a stored short name stays a name of the run folder, whatever it holds.
        const std::filesystem::path target =
            m_analysis.m_strBatchFolder + platform::FileNamePart(batchFileName);
        // Called before the target is written, so the hook still finds the old report there.
        if (ReplaceHook())
            ReplaceHook()(m_path, target);
        const int refused = platform::WriteWholeFile(target, m_text);
        if (refused == 0)
        {
            platform::ReleaseOwned(m_path, m_reserved);
            m_path.clear();
            m_delivered = true;
            return target.string();
        }
        if (WriteReserved() == 0)
        {
            // Kept for the user: no later clean-up takes it.
            platform::UnmarkOwned(m_path);
            // Stops the destructor from releasing the kept file. This branch returns the temporary
            // path and opens no window, whatever openWindow says.
            m_delivered = true;
            platform::ShowError(platform::WriteFailureText(
                "Error: could not replace the report file " + target.string() +
                    ".\nThe report stays in " + m_path.string() + ".",
                refused, target.string()));
            return m_path.string();
        }
    }
    if (const int error = WriteReserved())
    {
        // Nothing of the report stays behind, not even the name Begin reserved.
        platform::ReleaseOwned(m_path, m_reserved);
        platform::ShowError(platform::WriteFailureText("Error: could not write the report file " +
                                                           m_path.string() + ".",
                                                       error, m_path.string()));
        m_path.clear();
        return {};
    }
    m_delivered = true;
    // A window owns the file from here (its mark stays); a file left to the caller is the
    // caller's to keep.
    if (openWindow)
        OpenReportWindow(m_path, title);
    else
        platform::UnmarkOwned(m_path);
    return m_path.string();
}

} // namespace reports
