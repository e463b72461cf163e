// Every window reads a typed number one way: the shared typed fields and the number rule. The
// source tree is searched for the ways around it: a toolkit spin control made outside the shared
// window library (it clamps a typed value beyond its range, or guesses one from text that is no
// number, without a word), and, in every folder (windows, grids, spin boxes, the calculator,
// settings read back), a conversion that reads the number at the front of a text and drops the
// rest: atoi and its kin, strtol/strtod/std::stoi ... whose end is not looked at, sscanf without
// a %n that it then looks at, a wxString::ToLong ... whose answer is dropped, or a helper of our
// own that returns the number at the front of a text.
#include "tests/support/source_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using namespace sourcetree;

const fs::path& kSource = Root();

// The arguments of the call whose opening parenthesis is at `open`, split at its own commas.
std::vector<std::string> Arguments(const std::string& code, std::size_t open)
{
    std::vector<std::string> args(1);
    int depth = 0;
    for (std::size_t i = open; i < code.size(); ++i)
    {
        const char c = code[i];
        if (c == '(' || c == '[' || c == '{')
        {
            if (depth++ == 0)
                continue;
        }
        else if (c == ')' || c == ']' || c == '}')
        {
            if (--depth == 0)
                break;
        }
        else if (c == ',' && depth == 1)
        {
            args.emplace_back();
            continue;
        }
        args.back() += c;
    }
    for (std::string& a : args)
    {
        a.erase(0, a.find_first_not_of(" \t\r\n"));
        a.erase(a.find_last_not_of(" \t\r\n") + 1);
    }
    return args;
}

struct Finding
{
    fs::path file;
    int line;
    std::string what;
};

// Whether the name (an end pointer or a count of characters read) is used in the code after the
// call that ends at `after`, within the statements that follow it.
bool UsedAfter(const std::string& code, std::size_t after, const std::string& name)
{
    if (name.empty())
        return false;
    const std::string rest = code.substr(after, 400);
    return std::regex_search(rest, std::regex("\\b" + name + "\\b"));
}

// The variable whose address an argument passes ("&end" gives "end"); "" for anything else.
std::string AddressOf(const std::string& arg)
{
    std::smatch m;
    static const std::regex address(R"(^&\s*([A-Za-z_]\w*)$)");
    return std::regex_match(arg, m, address) ? m[1].str() : std::string();
}

// The problems of one file: spin controls made (unless `spinsAllowed`) and conversions that
// read the number at the front of a text.
std::vector<Finding> Problems(const fs::path& file, bool spinsAllowed)
{
    const std::string text = ReadFile(file);
    const std::string code = CodeOnly(text);
    std::vector<Finding> found;
    // `keep` gets the position of the call's opening parenthesis (or of the match's end).
    auto scan = [&](const std::regex& pattern, const std::string& what, auto&& keep)
    {
        for (std::sregex_iterator m(code.begin(), code.end(), pattern), end; m != end; ++m)
        {
            const std::size_t at = static_cast<std::size_t>(m->position(0));
            if (keep(at + static_cast<std::size_t>(m->length(0)) - 1))
                found.push_back({file, LineOf(code, at), what + ": " + m->str(0)});
        }
    };
    const auto always = [](std::size_t) { return true; };
    if (!spinsAllowed)
    {
        scan(std::regex(R"(\bnew\s+wxSpinCtrl(Double)?\s*[\(\{])"), "toolkit spin control", always);
        scan(std::regex(R"(\bwxSpinCtrl(Double)?\s+[A-Za-z_]\w*\s*[\(\{])"), "toolkit spin control",
             always);
    }
    scan(std::regex(R"(\b(std\s*::\s*)?(atoi|atol|atoll|atof|wxAtoi|wxAtol|wxAtof)\s*\()"),
         "leading-number conversion", always);
    // strtod and its kin, and std::stoi and its kin, are fine with an end (a pointer, or a count
    // of characters read) that the code then looks at.
    scan(std::regex(
             R"(\b(std\s*::\s*)?(strtod|strtof|strtold|strtol|strtoll|strtoul|strtoull)\s*\()"),
         "conversion whose end is not looked at",
         [&](std::size_t open)
         {
             const std::vector<std::string> args = Arguments(code, open);
             return args.size() < 2 || !UsedAfter(code, CallEnd(code, open), AddressOf(args[1]));
         });
    scan(std::regex(R"(\bstd\s*::\s*(stoi|stol|stoll|stoul|stoull|stof|stod|stold)\s*\()"),
         "conversion whose end is not looked at",
         [&](std::size_t open)
         {
             const std::vector<std::string> args = Arguments(code, open);
             return args.size() < 2 || !UsedAfter(code, CallEnd(code, open), AddressOf(args[1]));
         });
    // sscanf stops at the first character its format does not take: fine only with a %n whose
    // count the code then looks at.
    scan(std::regex(R"(\b(std\s*::\s*)?(sscanf|swscanf|wxSscanf)\s*\()"),
         "scan whose end is not looked at",
         [&](std::size_t open)
         {
             const std::vector<std::string> args = Arguments(code, open);
             const std::size_t end = CallEnd(code, open);
             // The format as written (the code-only text blanks literals).
             const std::string call = text.substr(open, end - open);
             return args.size() < 3 || call.find("%n") == std::string::npos ||
                    !UsedAfter(code, end, AddressOf(args.back()));
         });
    // The toolkit's ToLong, ToDouble ... take the whole text or answer false: their answer must
    // be looked at, never dropped for the value they may have left.
    scan(
        std::regex(
            R"((^|[;{}])\s*[\w\.\->\(\)\[\]:]*\.To(C)?(Long|ULong|LongLong|ULongLong|Double|Int|UInt)\s*\([^;{}]*\)\s*;)"),
        "conversion whose answer is dropped", always);
    // A helper of our own that returns the number at the front of a text.
    scan(std::regex(
             R"(\b(Parse)?Leading(Int|Integer|Long|Double|Float|Number|Value|Digits)\w*\s*\()"),
         "helper that reads the number at the front of a text", always);
    return found;
}

TEST(TypedTextSources, FindsTheWaysAroundTheNumberRule)
{
    // The search itself, on code that holds each way around and code that does not.
    const fs::path folder = fs::temp_directory_path() / "corvath_typed_text_sources";
    fs::create_directories(folder);
    const fs::path bad = folder / "bad.cpp";
    std::ofstream(bad) << "void f(const char* t, wxString w) {\n"
                          "    int a = atoi(t);\n"
                          "    double b = std::strtod(t,\n nullptr);\n"
                          "    long c = std::strtol(t, nullptr, 10);\n"
                          "    auto* s = new wxSpinCtrl(this, wxID_ANY);\n"
                          "    wxSpinCtrlDouble d(this);\n"
                          "    char* e = nullptr; double g = strtod(t, &e);\n"
                          "    int h = std::stoi(std::string(t));\n"
                          "    int i = 0; std::sscanf(t, \"%d\", &i);\n"
                          "    long j = 0; w.ToLong(&j);\n"
                          "    long k = LeadingInteger(t);\n"
                          "}\n";
    const fs::path good = folder / "good.cpp";
    std::ofstream(good) << "// atoi(t) in a comment, \"strtod(t, nullptr)\" in a text\n"
                           "void g(const char* t, wxString w) {\n"
                           "    char* end = nullptr;\n"
                           "    double b = std::strtod(t, &end);\n"
                           "    if (*end != '\\0') return;\n"
                           "    const char* s = \"new wxSpinCtrl(\";\n"
                           "    wxSpinCtrl* spin = nullptr;\n"
                           "    char q = '\"'; long n = 0x1'000; int atoil = 0;\n"
                           "    std::size_t used = 0; int i = std::stoi(std::string(t), &used);\n"
                           "    if (used != 3) return;\n"
                           "    int y = 0, read = 0;\n"
                           "    if (std::sscanf(t, \"%4d%n\", &y, &read) != 1 || t[read]) return;\n"
                           "    long j = 0; if (!w.ToLong(&j)) return;\n"
                           "}\n";
    const std::vector<Finding> badFound = Problems(bad, false);
    std::vector<int> lines;
    for (const Finding& f : badFound)
        lines.push_back(f.line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 5, 6, 7, 8, 9, 10, 11, 12}));
    for (const Finding& f : Problems(good, false))
        ADD_FAILURE() << f.line << ": " << f.what;
    fs::remove_all(folder);
}

// Every folder, the calculator's and the readers' included: no number is read from the front of
// a text, and no spin control is made outside the shared window library.
TEST(TypedTextSources, NoSourceReadsANumberFromTheFrontOfAText)
{
    ASSERT_TRUE(fs::is_directory(kSource / "gui")) << kSource;
    std::vector<Finding> found;
    for (const fs::directory_entry& top : fs::directory_iterator(kSource))
    {
        if (!IsProgramFolder(top))
            continue;
        const std::string name = top.path().filename().string();
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path()))
        {
            if (!entry.is_regular_file() || !IsSource(entry.path()))
                continue;
            const fs::path relative = fs::relative(entry.path(), kSource);
            for (Finding& f : Problems(entry.path(), name == "gui"))
            {
                f.file = relative;
                found.push_back(f);
            }
        }
    }
    std::string listed;
    for (const Finding& f : found)
        listed += f.file.generic_string() + ":" + std::to_string(f.line) + ": " + f.what + "\n";
    EXPECT_TRUE(found.empty()) << listed;
}

// ---- keystroke filters ----
// No text box outside the shared window library drops a typed key: a validator that filters
// characters (digits only, numeric, a list of characters), a number validator or number cell
// editor of the toolkit, or a character handler of its own would turn "12.5" into 125 unseen. A
// typed number is read whole when it is taken (the shared typed fields, the number rule).

std::vector<Finding> KeystrokeFilters(const fs::path& file)
{
    const std::string code = CodeOnly(ReadFile(file));
    std::vector<Finding> found;
    const std::pair<std::regex, const char*> patterns[] = {
        {std::regex(R"(\bwxFILTER_(DIGITS|NUMERIC|XDIGITS|ALPHA|ALPHANUMERIC|ASCII|SPACE|)"
                    R"(INCLUDE_CHAR_LIST|INCLUDE_LIST|EXCLUDE_CHAR_LIST|EXCLUDE_LIST)\b)"),
         "keystroke filter"},
        {std::regex(R"(\bwx(Make)?(Integer|FloatingPoint|Num)Validator\b)"), "number validator"},
        // The toolkit's number cell editors filter the keys of their boxes.
        {std::regex(R"(\bwxGridCell(Number|Float)Editor\b)"), "number cell editor"},
        {std::regex(R"(\b(wxEVT_CHAR|EVT_CHAR)\b(?!_))"), "character handler"},
    };
    for (const auto& [pattern, what] : patterns)
        for (std::sregex_iterator m(code.begin(), code.end(), pattern), end; m != end; ++m)
            found.push_back({file, LineOf(code, static_cast<std::size_t>(m->position(0))),
                             std::string(what) + ": " + m->str(0)});
    return found;
}

TEST(TypedTextSources, FindsKeystrokeFilters)
{
    const fs::path folder = fs::temp_directory_path() / "corvath_keystroke_filters";
    fs::create_directories(folder);
    const fs::path bad = folder / "bad.cpp";
    std::ofstream(bad) << "void f() {\n"
                          "    auto* a = new wxTextCtrl(p, 1, \"\", pos, size, 0,\n"
                          "                             wxTextValidator(wxFILTER_DIGITS));\n"
                          "    wxTextValidator v(wxFILTER_NUMERIC);\n"
                          "    b->SetValidator(wxIntegerValidator<long>());\n"
                          "    c->Bind(wxEVT_CHAR, &F::OnChar, this);\n"
                          "    attr->SetEditor(new wxGridCellFloatEditor(-1, 2));\n"
                          "}\n";
    const fs::path good = folder / "good.cpp";
    std::ofstream(good) << "// wxFILTER_DIGITS in a comment, \"wxEVT_CHAR\" in a text\n"
                           "void g() {\n"
                           "    Bind(wxEVT_CHAR_HOOK, &G::OnCharHook, this);\n"
                           "    wxTextValidator none(wxFILTER_NONE, &value);\n"
                           "    attr->SetRenderer(new wxGridCellFloatRenderer(-1, 2));\n"
                           "}\n";
    const std::vector<Finding> badFound = KeystrokeFilters(bad);
    ASSERT_EQ(badFound.size(), 5u);
    EXPECT_EQ(badFound[0].line, 3);
    EXPECT_EQ(badFound[1].line, 4);
    EXPECT_EQ(badFound[2].line, 5);
    EXPECT_EQ(badFound[3].line, 7);
    EXPECT_EQ(badFound[4].line, 6);
    EXPECT_TRUE(KeystrokeFilters(good).empty());
    fs::remove_all(folder);
}

TEST(TypedTextSources, NoTextBoxOutsideTheSharedWindowsFiltersKeystrokes)
{
    ASSERT_TRUE(fs::is_directory(kSource / "gui")) << kSource;
    std::vector<Finding> found;
    for (const fs::directory_entry& top : fs::directory_iterator(kSource))
    {
        if (!IsProgramFolder(top) || top.path().filename() == "gui")
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path()))
            if (entry.is_regular_file() && IsSource(entry.path()))
                for (Finding& f : KeystrokeFilters(entry.path()))
                {
                    f.file = fs::relative(entry.path(), kSource);
                    found.push_back(f);
                }
    }
    std::string listed;
    for (const Finding& f : found)
        listed += f.file.generic_string() + ":" + std::to_string(f.line) + ": " + f.what + "\n";
    EXPECT_TRUE(found.empty()) << listed;
}

} // namespace
