// Every reader of a file the user names (the weather, fire and station imports, user values, DOI
// unit codes, term files and their event dates, the pocket card's area-locator picture, the
// template's data files, a fire-danger state file) given a named pipe, a socket or a folder: each
// refuses it by what it is, without waiting for a writer, and its log says what it is. The pipe's
// other end is never opened while a reader runs: each passes only because nothing waited.
#include "ExchangeFixture.h"

#include "app/core/Dib.h"
#include "db/TemplateData.h"
#include "exchange/DoiUnitCodeImport.h"
#include "exchange/FireRecords.h"
#include "exchange/FwsShortImport.h"
#include "exchange/FwxImport.h"
#include "exchange/GenericFireImport.h"
#include "exchange/GenericWxImport.h"
#include "exchange/NasfImport.h"
#include "exchange/RawFireImport.h"
#include "exchange/StationCatalog.h"
#include "exchange/UserValsImport.h"
#include "exchange/WfmiFireImport.h"
#include "exchange/WrccImport.h"
#include "exchange/WxImport.h"
#include "platform/PlainFile.h"
#include "reports/TermDates.h"
#include "reports/TermFile.h"
#include "tests/support/no_wait.h"
#include "vornex/Vornex.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

using namespace exchange_test;

namespace
{

namespace fs = std::filesystem;

// A reader run on `file`, its words written to `log`.
using Reader = std::function<void(CDatabase&, const fs::path& file, std::FILE* log)>;

// One row per reader, wrapped so that readers with different signatures and different ways of
// failing can run in the same loop. Checks on a reader's own result sit inside its lambda; the
// check on the log text is made by the loop.
struct ReaderCase
{
    const char* what;
    Reader read;
    bool logs; // the reader tells why in its log (the others only refuse)
};

// Builds the table on the first call and returns the same one afterwards. The lambdas capture
// nothing, so they may outlive the test that first asked for them; the database, file and log are
// passed in at each call.
const std::vector<ReaderCase>& Readers()
{
    static const std::vector<ReaderCase> readers = {
        {"FW9/FW13 weather",
         [](CDatabase& db, const fs::path& f, std::FILE* log)
         { CWxImport(db).ImportFw9Fw13File(f, log); },
         true},
        {"generic weather layout",
         [](CDatabase& db, const fs::path& f, std::FILE* log)
         {
             genericwx::Layout layout;
             layout.fields = {0, 1, 2};
             genericwx::ImportFile(db, f, log, layout, {}, false);
         },
         true},
        {"WRCC weather",
         [](CDatabase& db, const fs::path& f, std::FILE* log)
         { ImportWrccFile(db, f, log, "452701", false); },
         true},
        {"FWX weather",
         [](CDatabase& db, const fs::path& f, std::FILE* log)
         { ImportFwxFile(db, f, log, false, {}); },
         true},
        {"station catalog",
         [](CDatabase& db, const fs::path& f, std::FILE* log) { ImportStationCatalog(db, f, log); },
         true},
        {"user values",
         [](CDatabase& db, const fs::path& f, std::FILE*)
         {
             uservals::ImportOptions options;
             options.file = f;
             options.delimiters = ",";
             options.columns = {"StationID", "ObsDate", "1"};
             std::ostringstream text;
             // The words go to a local stream that is dropped, so this row rests on the -1 alone
             // and leaves the shared log empty.
             EXPECT_EQ(uservals::ImportUserValues(db, options, text).errors, -1);
         },
         false},
        {"NASF fires",
         [](CDatabase& db, const fs::path& f, std::FILE* log) { ReadNasfFile(db, f, log); }, true},
        {"FWS short fires",
         [](CDatabase& db, const fs::path& f, std::FILE* log)
         {
             FireRunCounts counts;
             ReadFwsShortFile(
                 db, f, log,
                 [](FireTypeFilter& types)
                 {
                     // This reader gets its fire types through a callback, where the WFMI row
                     // hands over the same filter directly.
                     types = FireTypeFilter::All();
                     return true;
                 },
                 counts);
         },
         true},
        {"WFMI fires",
         [](CDatabase& db, const fs::path& f, std::FILE* log)
         { ReadWfmiFile(db, f, log, FireTypeFilter::All()); },
         true},
        {"RAW fires",
         [](CDatabase& db, const fs::path& f, std::FILE* log)
         {
             FireRunCounts counts;
             ReadRawFile(db, f, log, 1, counts);
         },
         true},
        {"generic fire layout",
         [](CDatabase& db, const fs::path& f, std::FILE* log)
         {
             GenericFireLayout layout;
             layout.agency = 7;
             layout.fields = {kGfFireNumber, kGfDiscoveryDate, kGfTotalAcres};
             GenericFireImport(db, layout).ImportFile(f, log);
         },
         true},
        {"DOI unit codes",
         [](CDatabase& db, const fs::path& f, std::FILE* log)
         {
             DoiUnitCodeRun run;
             ReadDoiUnitCodeFile(db, f, log, run);
         },
         true},
        {"term file",
         [](CDatabase& db, const fs::path& f, std::FILE* log)
         {
             std::string error;
             EXPECT_EQ(reports::ImportTermFile(db, f, "045421", error), 0);
             // The reason comes back in a string, not through a log, so it is copied there for the
             // shared text check to find.
             std::fputs(error.c_str(), log);
         },
         true},
        {"term event dates",
         [](CDatabase& db, const fs::path& f, std::FILE*)
         { EXPECT_EQ(reports::ImportEventDates(db, 1, f.string()), -1); },
         false},
        {"area-locator picture",
         [](CDatabase&, const fs::path& f, std::FILE*)
         {
             corvath::PackedDib dib;
             // A picture that is no plain file has to give the same result for the pipe, the link,
             // the socket and the folder.
             EXPECT_EQ(corvath::ReadPackedDib(f, dib), corvath::DibResult::NotFound);
         },
         false},
        {"template data",
         [](CDatabase& db, const fs::path& f, std::FILE*)
         { EXPECT_THROW(LoadTemplateCsv(db, f), TemplateDataError); },
         false},
        {"fire-danger state file",
         [](CDatabase&, const fs::path& f, std::FILE*)
         { EXPECT_EQ(Vornex().LoadState(f.string()), Vornex::kFileOpenError); },
         false},
    };
    return readers;
}

class ReaderPipes : public DatabaseTest
{
protected:
    void TearDown() override
    {
        // Still -1 in a test that made no socket. Closing frees the descriptor only; the socket's
        // name stays in the folder.
        if (m_socket >= 0)
            ::close(m_socket);
        DatabaseTest::TearDown();
    }
    // Makes a file of socket type at `path`; nothing listens on it. The descriptor goes into the
    // member before anything can fail, so TearDown closes it even when this returns false. The
    // member holds one descriptor, so call this at most once per test.
    bool MakeSocket(const fs::path& path)
    {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // The path needs room for its closing null: with the 108 bytes Linux gives sun_path, 107
        // characters fit and 108 are refused. The unbounded copy below relies on this check.
        if (m_socket < 0 || path.string().size() >= sizeof address.sun_path)
            return false;
        std::strcpy(address.sun_path, path.c_str());
        // It is the bind that creates the entry in the file system; the socket call alone leaves
        // nothing for a reader to find.
        return ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    int m_socket = -1;
};

} // namespace

// Runs each row of the table on four targets, 17 x 4 = 68 runs. The 12 rows that log have their
// text checked for three of the targets, which makes 36 text checks.
TEST_F(ReaderPipes, EveryReaderRefusesWhatIsNoPlainFileByWhatItIsWithoutWaiting)
{
    // Short names: a socket's path has a small limit.
    const fs::path pipe = folder / "p.csv";
    const fs::path socket = folder / "s.csv";
    // The link's expected words are those of the pipe it leads to, so a reader must judge what
    // stands behind a link, not the link itself.
    const fs::path link = folder / "l.csv";
    const fs::path sub = folder / "d.csv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    ASSERT_TRUE(MakeSocket(socket));
    fs::create_symlink(pipe, link);
    fs::create_directory(sub);
    const struct
    {
        fs::path file;
        const char* kind;
    } targets[] = {{pipe, "a named pipe (FIFO)"},
                   {link, "a named pipe (FIFO)"},
                   {socket, "a socket"},
                   {sub, "a folder"}};

    for (const ReaderCase& reader : Readers())
        for (const auto& target : targets)
        {
            SCOPED_TRACE(std::string(reader.what) + " of " + target.file.filename().string());
            // The same log name serves each run; opening it with "w" empties it, so words from an
            // earlier run cannot satisfy a later check.
            const fs::path logFile = folder / "reader.log";
            std::FILE* log = std::fopen(logFile.c_str(), "w");
            ASSERT_NE(log, nullptr);
            // An EXPECT, not an ASSERT, so that after a failure the log is still closed and the
            // remaining pairs still run.
            EXPECT_TRUE(testsupport::EndsWithoutWaiting([&] { reader.read(*db, target.file, log); },
                                                        {pipe}));
            // Closing writes out what stdio still buffers; read before this, the log could seem
            // empty.
            std::fclose(log);
            // A folder must still be refused without waiting, but the wording of its log is not
            // compared.
            if (reader.logs && target.file != sub)
            {
                EXPECT_NE(ReadText(logFile).find(std::string("it is ") + target.kind +
                                                 ", not a plain file"),
                          std::string::npos)
                    << ReadText(logFile);
            }
        }
    // Nothing was stored from any of them, and the pipe is still a pipe.
    struct stat st;
    // lstat looks at the name itself, so a link put in the pipe's place would not pass for it.
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ReaderPipes, TheStreamOpenReadsThePlainFileAndNamesWhatElseIsThere)
{
    const fs::path plain = folder / "plain.txt";
    WriteText(plain, "line one\nline two\n");
    std::ifstream in;
    ASSERT_EQ(platform::OpenPlainForReading(in, plain), 0);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "line one\nline two\n");

    const fs::path pipe = folder / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    std::ifstream refused;
    // Starts as the success value, so the comparison below fails unless the call really reported a
    // refusal.
    int error = 0;
    // An ASSERT, because the error and the stream mean something only once the call has ended.
    ASSERT_TRUE(testsupport::EndsWithoutWaiting(
        [&] { error = platform::OpenPlainForReading(refused, pipe); }, {pipe}));
    EXPECT_EQ(error, platform::kNotPlainFile);
    EXPECT_FALSE(refused.is_open());
    EXPECT_EQ(platform::ReadErrorText(pipe, error), "it is a named pipe (FIFO), not a plain file");
    // An ordinary errno value keeps the system's own wording. The code is passed by hand, and no
    // file of that name is made.
    EXPECT_EQ(platform::ReadErrorText(folder / "missing.txt", ENOENT), std::strerror(ENOENT));
}
