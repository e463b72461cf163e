// The help book: the page list's reader and the writers of the contents and index, and the book
// the build made (cvr4.htb in the program folder): every page is reachable from the contents
// tree, every entry of the contents and the index leads to a page of the book, and every link and
// image of every page resolves, anchors included. The two documents shown on their own (the About
// document and the NASF guide) are checked the same way and must not lead out of themselves.
#include "HelpBook.h"

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// ---- the page list -------------------------------------------------------------------------

helpbook::Book Parse(const std::string& text, std::string* error = nullptr)
{
    std::istringstream in(text);
    helpbook::Book book;
    std::string message;
    const bool ok = helpbook::ParsePageList(in, book, message);
    if (error)
        *error = ok ? std::string() : message;
    return book;
}

TEST(HelpBookList, ReadsTreeTitlesAndIndexEntries)
{
    std::string error;
    const helpbook::Book book = Parse("# comment\n"
                                      "\n"
                                      "a.html | Alpha | first; A entry#top; CP #1\n"
                                      "  b.html | Beta\n"
                                      "    c.htm | Gamma |\n"
                                      "d.html|Delta|x\r\n",
                                      &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(book.pages.size(), 4u);
    EXPECT_EQ(book.pages[0].file, "a.html");
    EXPECT_EQ(book.pages[0].title, "Alpha");
    EXPECT_EQ(book.pages[0].line, 3);
    ASSERT_EQ(book.pages[0].index.size(), 3u);
    EXPECT_EQ(book.pages[0].index[1].text, "A entry");
    EXPECT_EQ(book.pages[0].index[1].anchor, "top");
    EXPECT_EQ(book.pages[0].index[2].text, "CP #1");
    EXPECT_EQ(book.pages[0].index[2].anchor, "");
    EXPECT_EQ(book.pages[1].depth, 1);
    EXPECT_EQ(book.pages[2].depth, 2);
    EXPECT_TRUE(book.pages[2].index.empty());
    EXPECT_EQ(book.pages[3].depth, 0);
    EXPECT_EQ(book.pages[3].title, "Delta");
}

TEST(HelpBookList, MalformedLinesAreNamedWithTheirLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"a.html | A\n      b.html | B\n", "line 2: indented more than one level"},
        {"  a.html | A\n", "line 1: indented more than one level"},
        {"a.html | A\n b.html | B\n", "line 2: indent by two blanks"},
        {"a.html | A\n\tb.html | B\n", "line 2: indent with blanks"},
        {"a.html\n", "line 1: expected"},
        {"a.html | A | b | c\n", "line 1: expected"},
        {"a.html | \n", "line 1: the page has no title"},
        {"../a.html | A\n", "is not a page file name"},
        {"sub/a.html | A\n", "is not a page file name"},
        {"a.txt | A\n", "is not a page file name"},
        {"a.html | A\nA.HTML | B\n", "line 2: \"A.HTML\" is listed twice"},
        {"a.html | A | entry#\n", "index entry \"entry#\" is incomplete"},
        {"# nothing\n", "the page list names no page"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        Parse(c.text, &error);
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "list: " << c.text << "\nmessage: " << error;
    }
}

TEST(HelpBookList, ContentsNestAsTheListAndIndexIsSorted)
{
    const helpbook::Book book = Parse("a.html | A & B | zeta; beta#x\n"
                                      "  b.html | B\n"
                                      "    c.html | C\n"
                                      "d.html | D\n");
    const std::string contents = helpbook::ContentsFile(book);
    // Opening and closing lists balance, and each page lies inside its parent's list.
    const auto count = [&](const std::string& what)
    {
        size_t n = 0;
        for (auto at = contents.find(what); at != std::string::npos;
             at = contents.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<UL>"), 3u);
    EXPECT_EQ(count("</UL>"), 3u);
    const auto a = contents.find("a.html"), b = contents.find("b.html"),
               c = contents.find("c.html"), d = contents.find("d.html");
    ASSERT_TRUE(a < b && b < c && c < d);
    EXPECT_EQ(contents.substr(c, d - c).find("</UL>") != std::string::npos, true);
    EXPECT_NE(contents.find("value=\"A &amp; B\""), std::string::npos);

    const std::string index = helpbook::IndexFile(book);
    const auto pos = [&](const std::string& what) { return index.find(what); };
    EXPECT_LT(pos("\"A &amp; B\""), pos("\"B\""));
    EXPECT_LT(pos("\"B\""), pos("\"beta\""));
    EXPECT_LT(pos("\"beta\""), pos("\"zeta\""));
    EXPECT_NE(pos("value=\"a.html#x\""), std::string::npos);

    const std::string project = helpbook::ProjectFile(book, "cvr4", "Corvath Help", {"i.png"});
    EXPECT_NE(project.find("Contents file=cvr4.hhc\n"), std::string::npos);
    EXPECT_NE(project.find("Index file=cvr4.hhk\n"), std::string::npos);
    EXPECT_NE(project.find("Default topic=a.html\n"), std::string::npos);
    EXPECT_NE(project.find("[FILES]\na.html\nb.html\nc.html\nd.html\ni.png\n"), std::string::npos);
}

// ---- the built book --------------------------------------------------------------------------

// The entries of a zip archive, read with the toolkit's zip reader.
std::map<std::string, std::string> ReadZip(const fs::path& file)
{
    std::map<std::string, std::string> entries;
    wxFFileInputStream in(wxString::FromUTF8(file.string()));
    if (!in.IsOk())
        return entries;
    wxZipInputStream zip(in);
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(zip.GetNextEntry()), entry)
    {
        if (entry->IsDir())
            continue;
        std::string data;
        char buffer[4096];
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            data.append(buffer, zip.LastRead());
        entries[entry->GetName(wxPATH_UNIX).utf8_string()] = data;
    }
    return entries;
}

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The values of one attribute (href, src, value of a Local param...) in the order they appear.
std::vector<std::string> Values(const std::string& html, const std::regex& pattern)
{
    std::vector<std::string> values;
    for (std::sregex_iterator it(html.begin(), html.end(), pattern), end; it != end; ++it)
        values.push_back((*it)[1].str());
    return values;
}

const std::regex kLocal(R"re(<param\s+name="Local"\s+value="([^"]*)")re", std::regex::icase);
const std::regex kLink(R"re(\s(?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
const std::regex kAnchor(R"re(\s(?:name|id)\s*=\s*"([^"]*)")re", std::regex::icase);

bool IsPage(const std::string& name)
{
    return name.size() > 5 && (name.ends_with(".html") || name.ends_with(".htm"));
}

std::string Unescape(std::string text)
{
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"&amp;", "&"},
                                   {"&quot;", "\""},
                                   {"&lt;", "<"},
                                   {"&gt;", ">"}})
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, from.size(), to);
    return text;
}

// Whether a link of `from` (a file of the book) leads to an existing file and anchor; the
// reason when it does not.
std::string CheckLink(const std::map<std::string, std::string>& book, const std::string& from,
                      const std::string& rawLink)
{
    const std::string link = Unescape(rawLink);
    if (link.starts_with("http://") || link.starts_with("https://") || link.starts_with("mailto:"))
        return std::string();
    if (link.find(':') != std::string::npos || link.starts_with("/") ||
        link.find("..") != std::string::npos)
        return "leaves the book";
    const auto hash = link.find('#');
    std::string file = link.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? std::string() : link.substr(hash + 1);
    if (file.empty())
        file = from;
    const auto target = book.find(file);
    if (target == book.end())
        return "no such file";
    if (!anchor.empty())
    {
        const std::vector<std::string> anchors = Values(target->second, kAnchor);
        if (std::find(anchors.begin(), anchors.end(), anchor) == anchors.end())
            return "no anchor \"" + anchor + "\" in " + file;
    }
    return std::string();
}

class BuiltHelpBook : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_init = std::make_unique<wxInitializer>();
        s_book = ReadZip(fs::path(CORVATH_PROGRAM_DIR) / "cvr4.htb");
    }
    static void TearDownTestSuite() { s_init.reset(); }

    static std::unique_ptr<wxInitializer> s_init;
    static std::map<std::string, std::string> s_book;
};
std::unique_ptr<wxInitializer> BuiltHelpBook::s_init;
std::map<std::string, std::string> BuiltHelpBook::s_book;

TEST_F(BuiltHelpBook, EveryPageIsReachableFromTheContentsAndEveryEntryResolves)
{
    ASSERT_FALSE(s_book.empty()) << "cvr4.htb is missing or not a zip archive";
    ASSERT_TRUE(s_book.count("cvr4.hhp"));
    ASSERT_TRUE(s_book.count("cvr4.hhc"));
    ASSERT_TRUE(s_book.count("cvr4.hhk"));

    const std::string& project = s_book.at("cvr4.hhp");
    const std::smatch topic = [&]
    {
        std::smatch m;
        std::regex_search(project, m, std::regex("Default topic=([^\r\n]+)"));
        return m;
    }();
    ASSERT_FALSE(topic.empty());
    EXPECT_EQ(topic[1].str(), "welcome.html");

    std::set<std::string> inContents;
    for (const std::string& local : Values(s_book.at("cvr4.hhc"), kLocal))
    {
        inContents.insert(Unescape(local));
        EXPECT_EQ(CheckLink(s_book, "cvr4.hhc", local), "") << "contents entry " << local;
    }
    for (const std::string& local : Values(s_book.at("cvr4.hhk"), kLocal))
        EXPECT_EQ(CheckLink(s_book, "cvr4.hhk", local), "") << "index entry " << local;

    size_t pages = 0;
    for (const auto& [name, text] : s_book)
    {
        if (!IsPage(name))
            continue;
        ++pages;
        EXPECT_TRUE(inContents.count(name)) << name << " cannot be reached from the contents";
        EXPECT_NE(project.find("\n" + name + "\n"), std::string::npos)
            << name << " is not in the project's file list";
    }
    EXPECT_EQ(pages, inContents.size());
}

TEST_F(BuiltHelpBook, EveryLinkAndImageOfEveryPageResolves)
{
    ASSERT_FALSE(s_book.empty());
    for (const auto& [name, text] : s_book)
    {
        if (!IsPage(name))
            continue;
        EXPECT_TRUE(std::regex_search(text, std::regex("<title>[^<]+</title>")))
            << name << " has no title";
        for (const std::string& link : Values(text, kLink))
            EXPECT_EQ(CheckLink(s_book, name, link), "") << name << " links to " << link;
    }
}

TEST_F(BuiltHelpBook, AboutDocumentAndNasfGuideStandAlone)
{
    const struct
    {
        const char* file;
        const char* page;
    } documents[] = {{"CVR_42.html", "about-corvath.html"},
                     {"NASFFire.html", "nasf-fire-data.html"}};
    for (const auto& doc : documents)
    {
        const std::string text = ReadFile(fs::path(CORVATH_PROGRAM_DIR) / doc.file);
        ASSERT_FALSE(text.empty()) << doc.file << " is missing from the program folder";
        ASSERT_TRUE(s_book.count(doc.page));
        EXPECT_EQ(text, s_book.at(doc.page)) << doc.file << " is not the book's " << doc.page;
        // Shown alone, the document has only itself: no link may lead to another file.
        std::map<std::string, std::string> alone{{doc.page, text}};
        for (const std::string& link : Values(text, kLink))
            EXPECT_EQ(CheckLink(alone, doc.page, link), "") << doc.file << " links to " << link;
    }
}

} // namespace
