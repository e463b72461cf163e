// The calculator's settings file: defaults, round trip, and files that are missing, short or
// damaged.
#include "calculator/core/CalculatorSettings.h"
#include "platform/PlainFile.h"
#include "support_temp_folder.h"
#include "tests/support/no_wait.h"

#include <sys/stat.h>

#include <fstream>

using namespace calculator;

namespace
{

// Lines 1 to 22 of a record of defaults, and the whole file it gives.
const std::string kDefaultHead = "G\n1\n0\n80\n5\n1\n4\n5\n10\n12\n30\n60\n1\n5\n100\n0\n0\n100\n"
                                 "0.00\n87\n9.00\n18.00\n";
const std::string kDefaultFile = kDefaultHead + "0\n";

using SettingsFile = TempFolderTest;

} // namespace

TEST_F(SettingsFile, DefaultsWriteTwentyThreeLinesAndNoRows)
{
    CalculatorSettings s;
    s.SetDefaults();
    const auto file = SettingsPath(m_folder);
    EXPECT_EQ(file.filename(), "Mireth.cfg");
    ASSERT_TRUE(SaveSettings(file, s));
    EXPECT_EQ(ReadText(file), kDefaultFile);
}

TEST_F(SettingsFile, RoundTripKeepsEveryFieldAndRow)
{
    CalculatorSettings s;
    s.fuelModel = 'U';
    s.slopeClass = 4;
    s.use88 = 1;
    s.temperature = -15;
    s.windSpeed = 42;
    s.stateOfWeather = 9;
    s.fm1 = 2;
    s.fm10 = 3;
    s.fm100 = 17;
    s.fm1000 = 21;
    s.fmHerb = 250;
    s.fmWoody = 199;
    s.season = 4;
    s.greenness = 20;
    s.kbdi = 750;
    s.rainEvent = 1;
    s.deciduous = 1;
    s.prevKbdi = 612;
    s.rainfall = 1.25f;
    s.maxTemp = 101;
    s.cumPrecip = 0.5f;
    s.annualPrecip = 47.75f;
    s.SetTable({'G', 'A', 'T'}, {1, 0, 1});

    const auto file = SettingsPath(m_folder);
    ASSERT_TRUE(SaveSettings(file, s));
    const std::string text = ReadText(file);
    EXPECT_NE(text.find("\n1.25\n101\n0.50\n47.75\n3\nG 1\nA 0\nT 1\n"), std::string::npos) << text;

    CalculatorSettings back;
    const LoadResult r = LoadSettings(file, back);
    EXPECT_TRUE(r.opened);
    EXPECT_TRUE(r.problems.empty());
    EXPECT_EQ(back, s);
}

TEST_F(SettingsFile, PrecipitationIsSavedWithTwoDecimals)
{
    CalculatorSettings s;
    s.rainfall = 0.126f;
    s.cumPrecip = 12.0f;
    const auto file = SettingsPath(m_folder);
    ASSERT_TRUE(SaveSettings(file, s));
    CalculatorSettings back;
    LoadSettings(file, back);
    EXPECT_FLOAT_EQ(back.rainfall, 0.13f);
    EXPECT_NE(ReadText(file).find("\n0.13\n87\n12.00\n"), std::string::npos);
}

TEST_F(SettingsFile, MissingFileLeavesTheDefaultsWithoutAMessage)
{
    CalculatorSettings s;
    const LoadResult r = LoadSettings(SettingsPath(m_folder), s);
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(r.problems.empty());
    EXPECT_EQ(s, CalculatorSettings{});
    EXPECT_EQ(DescribeLoadProblems(SettingsPath(m_folder), r), "");
}

TEST_F(SettingsFile, EachStartFolderHasItsOwnFile)
{
    std::filesystem::create_directories(m_folder / "one");
    std::filesystem::create_directories(m_folder / "two");
    CalculatorSettings first;
    first.fuelModel = 'B';
    ASSERT_TRUE(SaveSettings(SettingsPath(m_folder / "one"), first));
    CalculatorSettings s;
    EXPECT_FALSE(LoadSettings(SettingsPath(m_folder / "two"), s).opened);
    EXPECT_EQ(s.fuelModel, 'G');
    EXPECT_TRUE(LoadSettings(SettingsPath(m_folder / "one"), s).opened);
    EXPECT_EQ(s.fuelModel, 'B');
}

TEST_F(SettingsFile, UnwritableFileReportsFailure)
{
    CalculatorSettings s;
    EXPECT_FALSE(SaveSettings(m_folder / "no such folder" / "Mireth.cfg", s));
}

// A settings file that leads to a file a program is using (here the name of a database's
// journal) is refused by the writer, and the refusal that names it is what the calculator says at
// exit; a file that merely cannot be made is passed over without a word.
TEST_F(SettingsFile, ARefusedSettingsFileIsNamedAndNothingIsWritten)
{
    CalculatorSettings s;
    s.SetDefaults();
    const std::string database = std::string("SQLite format 3") + '\0' + "pages";
    {
        std::ofstream out(m_folder / "fires.cvr", std::ios::binary);
        out << database;
    }
    std::filesystem::create_symlink("fires.cvr-wal", SettingsPath(m_folder));
    int error = 0;
    EXPECT_FALSE(SaveSettings(SettingsPath(m_folder), s, &error));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "fires.cvr-wal"));
    EXPECT_EQ(ReadText(m_folder / "fires.cvr"), database);
    const std::string said = DescribeSaveProblem(SettingsPath(m_folder), error);
    EXPECT_EQ(said.rfind("The settings were not saved.\nCannot write to\n" +
                             SettingsPath(m_folder).string() + "\n",
                         0),
              0u)
        << said;
    EXPECT_NE(said.find("It is the name of a journal file of the database"), std::string::npos);

    const auto nowhere = m_folder / "no such folder" / "Mireth.cfg";
    EXPECT_FALSE(SaveSettings(nowhere, s, &error));
    EXPECT_EQ(DescribeSaveProblem(nowhere, error), "");
}

TEST_F(SettingsFile, FirstLineIsReadByItsFirstCharacter)
{
    std::string text = kDefaultFile;
    text.replace(0, 1, "Gabc xyz");
    WriteText(SettingsPath(m_folder), text);
    CalculatorSettings s;
    s.fuelModel = 'A';
    EXPECT_TRUE(LoadSettings(SettingsPath(m_folder), s).problems.empty());
    EXPECT_EQ(s.fuelModel, 'G');
}

// Files an editor saved: every line end, a byte-order mark, no line end after the last row.
TEST_F(SettingsFile, EveryLineEndAndAByteOrderMarkAreRead)
{
    const std::string lf = kDefaultHead + "2\nB 1\nC 0\n";
    auto ends = [&](const std::string& end)
    {
        std::string text;
        for (char c : lf)
            text += c == '\n' ? end : std::string(1, c);
        return text;
    };
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"CR LF", ends("\r\n")},
        {"CR alone", ends("\r")},
        {"a byte-order mark", "\xEF\xBB\xBF" + lf},
        {"no line end after the last row", lf.substr(0, lf.size() - 1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteText(SettingsPath(m_folder), c.text);
        CalculatorSettings s;
        s.fuelModel = 'A';
        const LoadResult r = LoadSettings(SettingsPath(m_folder), s);
        EXPECT_TRUE(r.problems.empty()) << DescribeLoadProblems(SettingsPath(m_folder), r);
        EXPECT_EQ(s.fuelModel, 'G');
        EXPECT_EQ(s.tableModels, (std::vector<char>{'B', 'C'}));
        EXPECT_EQ(s.tableUse88, (std::vector<int>{1, 0}));
        EXPECT_FLOAT_EQ(s.annualPrecip, 18.0f);
    }
}

TEST_F(SettingsFile, DamagedFilesKeepWhatCannotBeRead)
{
    struct Case
    {
        const char* name;
        std::string text;
        size_t problems;
        void (*check)(const CalculatorSettings&);
    } cases[] = {
        {"short file: the lines present are read, the rest stay as they were", "A\n3\n1\n95\n", 1,
         [](const CalculatorSettings& s)
         {
             EXPECT_EQ(s.fuelModel, 'A');
             EXPECT_EQ(s.slopeClass, 3);
             EXPECT_EQ(s.use88, 1);
             EXPECT_EQ(s.temperature, 95);
             EXPECT_EQ(s.windSpeed, 5);
             EXPECT_FLOAT_EQ(s.annualPrecip, 18.0f);
         }},
        {"empty file", "", 1,
         [](const CalculatorSettings& s) { EXPECT_EQ(s, CalculatorSettings{}); }},
        {"a word where a number belongs keeps that field",
         "G\n1\n0\nhot\n5\n1\n4\n5\n10\n12\n30\n60\n1\n5\n100\n0\n0\n100\nwet\n87\n9.00\n18."
         "00\n0\n",
         2,
         [](const CalculatorSettings& s)
         {
             EXPECT_EQ(s.temperature, 80);
             EXPECT_FLOAT_EQ(s.rainfall, 0.0f);
         }},
        {"a line is read whole: a number followed by anything else keeps that field",
         "G\n1\n0\n95x\n5\n1\n4\n5\n10\n12\n30\n60\n1\n5\n100\n0\n0\n1,5\n0.5in\n87.5\n9.00\n"
         "18.00\n2\nG 1x\nA 0\n",
         5,
         [](const CalculatorSettings& s)
         {
             EXPECT_EQ(s.temperature, 80);
             EXPECT_EQ(s.prevKbdi, 100);
             EXPECT_FLOAT_EQ(s.rainfall, 0.0f);
             EXPECT_EQ(s.maxTemp, 87);
             EXPECT_EQ(s.tableModels, (std::vector<char>{'A'}));
         }},
        {"more rows counted than present", kDefaultHead + "5\nG 1\nA 0\n", 1,
         [](const CalculatorSettings& s)
         {
             EXPECT_EQ(s.tableCount, 2);
             EXPECT_EQ(s.tableModels, (std::vector<char>{'G', 'A'}));
         }},
        {"negative row count reads no rows", kDefaultHead + "-4\nG 1\n", 1,
         [](const CalculatorSettings& s) { EXPECT_EQ(s.tableCount, 0); }},
        {"huge row count reads the rows that are there", kDefaultHead + "2000000000\nT 1\n", 1,
         [](const CalculatorSettings& s)
         {
             EXPECT_EQ(s.tableCount, 1);
             EXPECT_EQ(s.tableUse88, (std::vector<int>{1}));
         }},
        {"unreadable row is skipped", kDefaultHead + "3\nG 1\n?\nH 0\n", 1,
         [](const CalculatorSettings& s) {
             EXPECT_EQ(s.tableModels, (std::vector<char>{'G', 'H'}));
         }},
        {"a line far longer than a line of the file ever is does not shift the others",
         "G" + std::string(500, 'x') + "\n" + kDefaultFile.substr(2), 0,
         [](const CalculatorSettings& s)
         {
             EXPECT_EQ(s.fuelModel, 'G');
             EXPECT_EQ(s.slopeClass, 1);
             EXPECT_EQ(s.temperature, 80);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteText(SettingsPath(m_folder), c.text);
        CalculatorSettings s;
        const LoadResult r = LoadSettings(SettingsPath(m_folder), s);
        EXPECT_TRUE(r.opened);
        EXPECT_EQ(r.problems.size(), c.problems);
        c.check(s);
        // A damaged file is reported once at start, naming what could not be read.
        const std::string warning = DescribeLoadProblems(SettingsPath(m_folder), r);
        EXPECT_EQ(warning.empty(), c.problems == 0);
        for (const auto& problem : r.problems)
            EXPECT_NE(warning.find(problem), std::string::npos);
    }
}

// A fuel model the calculator does not have is named when the file is read, and the file keeps
// it as it was written: a table row "Z 7" is not read as model Z with no parameters nor written
// back as "Z 1", and a line 1 of "Z" is not written back as a zero character.
TEST_F(SettingsFile, UnknownFuelModelsAreNamedAndKeptAsWritten)
{
    const std::string head = "Z" + kDefaultHead.substr(1);
    WriteText(SettingsPath(m_folder), head + "4\nG 1\nZ 7\nA 2\nA 0\n");
    CalculatorSettings s;
    const LoadResult r = LoadSettings(SettingsPath(m_folder), s);
    ASSERT_EQ(r.problems.size(), 3u);
    EXPECT_NE(r.problems[0].find("line 1 (fuel model Z)"), std::string::npos) << r.problems[0];
    EXPECT_NE(r.problems[1].find("line 25 (table row \"Z 7\"): no fuel model Z"), std::string::npos)
        << r.problems[1];
    EXPECT_NE(r.problems[2].find("line 26 (table row \"A 2\"): model flag 2 is neither 0 nor 1"),
              std::string::npos)
        << r.problems[2];
    const std::string warning = DescribeLoadProblems(SettingsPath(m_folder), r);
    EXPECT_NE(warning.find("table row \"Z 7\""), std::string::npos);
    // The table holds the rows of fuel models only.
    EXPECT_EQ(s.tableModels, (std::vector<char>{'G', 'A'}));
    EXPECT_EQ(s.tableUse88, (std::vector<int>{1, 0}));
    EXPECT_EQ(s.fuelModel, 'Z');

    // Written back: the rows kept aside follow the table's, as they stood.
    ASSERT_TRUE(SaveSettings(SettingsPath(m_folder), s));
    EXPECT_EQ(ReadText(SettingsPath(m_folder)), head + "4\nG 1\nA 0\nZ 7\nA 2\n");
    CalculatorSettings again;
    EXPECT_EQ(LoadSettings(SettingsPath(m_folder), again).problems.size(), 3u);
    EXPECT_EQ(again, s);
}

// A settings file of the start folder that is no settings file (a link or another name of a
// database, closed here) is never written over: the settings of the run are kept beside it, the
// next run reads them from there, and each run says once where they are.
TEST_F(SettingsFile, ASettingsFileThatIsADatabaseStaysAndTheSettingsAreKeptBeside)
{
    const std::string database = std::string("SQLite format 3") + '\0' + "pages";
    WriteText(m_folder / "fires.cvr", database);
    for (const bool hard : {false, true})
    {
        SCOPED_TRACE(hard ? "hard link" : "link");
        std::filesystem::remove(SettingsPath(m_folder));
        std::filesystem::remove(m_folder / "Mireth.cfg.settings");
        if (hard)
            std::filesystem::create_hard_link(m_folder / "fires.cvr", SettingsPath(m_folder));
        else
            std::filesystem::create_symlink("fires.cvr", SettingsPath(m_folder));
        for (int run = 0; run < 2; ++run)
        {
            SettingsSession session(m_folder);
            CalculatorSettings s;
            const std::vector<std::string> atStart = session.Load(s);
            ASSERT_EQ(atStart.size(), 1u);
            EXPECT_NE(atStart[0].find("The settings are kept in\n" +
                                      (m_folder / "Mireth.cfg.settings").string()),
                      std::string::npos)
                << atStart[0];
            EXPECT_EQ(s.temperature, run == 0 ? 80 : 91); // the defaults, then what was kept
            s.temperature = 91;
            EXPECT_TRUE(session.Save(s).empty());
            EXPECT_EQ(ReadText(m_folder / "fires.cvr"), database);
        }
    }
}

// What stands at Mireth.cfg is replaced only while it is laid out as the calculator's settings. A
// text of the user's ("hello world", a file with a word where a number belongs, a short file, a
// settings file with lines after its rows) stays byte for byte: the run's settings go to
// "Mireth.cfg.settings" beside it, and the start says so once. A settings file the calculator
// can read keeps the lines it does not know (an unknown fuel model, a row "Z 7", what follows the
// letter of line 1) as they stood.
TEST_F(SettingsFile, OnlyASettingsFileIsReplacedAndItsUnknownLinesStay)
{
    const struct
    {
        const char* what;
        std::string text;
    } foreign[] = {
        {"a line of words", "hello world"},
        {"words beginning with a fuel model", "Hello\nworld\n"},
        {"a word where a number belongs", "G\n1\n0\nhot\n" + kDefaultFile.substr(9)},
        {"a short file", "A\n3\n1\n95\n"},
        {"text after the rows", kDefaultHead + "1\nG 1\nmy notes\n"},
        {"a row count that is no number", kDefaultHead + "two\nG 1\n"},
        {"a blank line 1", "\n" + kDefaultFile.substr(2)},
    };
    for (const auto& c : foreign)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_folder / "Mireth.cfg.settings");
        WriteText(SettingsPath(m_folder), c.text);
        EXPECT_FALSE(ReadsAsSettings(c.text));
        SettingsSession session(m_folder);
        CalculatorSettings s;
        const std::vector<std::string> atStart = session.Load(s);
        ASSERT_EQ(atStart.size(), 1u);
        EXPECT_NE(atStart[0].find("was left as it is.\nThe settings are kept in\n" +
                                  (m_folder / "Mireth.cfg.settings").string()),
                  std::string::npos)
            << atStart[0];
        EXPECT_EQ(s, CalculatorSettings{}); // nothing of the user's file is taken as settings
        s.fuelModel = 'H';
        EXPECT_TRUE(session.Save(s).empty());
        EXPECT_EQ(ReadText(SettingsPath(m_folder)), c.text);
        EXPECT_EQ(ReadText(m_folder / "Mireth.cfg.settings"), SettingsText(s));
    }

    const std::string zHead = "Z" + kDefaultHead.substr(1);
    const struct
    {
        const char* what;
        std::string text;
        std::string written; // after a run that changed nothing
    } own[] = {
        {"the defaults", kDefaultFile, kDefaultFile},
        {"an unknown fuel model and rows", zHead + "3\nG 1\nZ 7\nA 2\n",
         zHead + "3\nG 1\nZ 7\nA 2\n"},
        {"text after the letter of line 1", "Gabc xyz" + kDefaultFile.substr(1),
         "Gabc xyz" + kDefaultFile.substr(1)},
        {"blank lines after the rows, CR LF, a byte-order mark",
         "\xEF\xBB\xBFG\r\n" + kDefaultFile.substr(2) + "\r\n \n", kDefaultFile},
        {"more rows counted than present", kDefaultHead + "4\nG 1\n", kDefaultHead + "1\nG 1\n"},
        {"an empty file", "", kDefaultFile},
    };
    for (const auto& c : own)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_folder / "Mireth.cfg.settings");
        WriteText(SettingsPath(m_folder), c.text);
        EXPECT_TRUE(ReadsAsSettings(c.text));
        SettingsSession session(m_folder);
        CalculatorSettings s;
        for (const std::string& said : session.Load(s))
            EXPECT_EQ(said.find("Mireth.cfg.settings"), std::string::npos) << said;
        EXPECT_EQ(session.KeptIn(), SettingsPath(m_folder));
        EXPECT_TRUE(session.Save(s).empty());
        EXPECT_EQ(ReadText(SettingsPath(m_folder)), c.written);
        EXPECT_FALSE(std::filesystem::exists(m_folder / "Mireth.cfg.settings"));
    }
}

// A named pipe at Mireth.cfg is never opened as the settings (its open would wait for another
// program; its other end is never opened here): the start says the settings are kept beside it,
// and the exit writes them there. The settings file's own reader and writer refuse it too.
TEST_F(SettingsFile, ANamedPipeAtTheSettingsNameIsNeverWaitedFor)
{
    const std::filesystem::path pipe = SettingsPath(m_folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    ASSERT_TRUE(testsupport::EndsWithoutWaiting(
        [&]
        {
            SettingsSession session(m_folder);
            CalculatorSettings s;
            const std::vector<std::string> atStart = session.Load(s);
            ASSERT_EQ(atStart.size(), 1u);
            EXPECT_NE(atStart[0].find("The settings are kept in\n" +
                                      (m_folder / "Mireth.cfg.settings").string()),
                      std::string::npos)
                << atStart[0];
            s.temperature = 91;
            EXPECT_TRUE(session.Save(s).empty());

            CalculatorSettings read;
            EXPECT_FALSE(LoadSettings(pipe, read).opened);
            int error = 0;
            EXPECT_FALSE(SaveSettings(pipe, s, &error));
            EXPECT_EQ(error, platform::kNotPlainFile);
        },
        {pipe}));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    CalculatorSettings kept;
    EXPECT_TRUE(LoadSettings(m_folder / "Mireth.cfg.settings", kept).opened);
    EXPECT_EQ(kept.temperature, 91);
}
