// Every question the program asks, and the answer that Enter gives it. A question whose Yes or OK
// deletes or overwrites must have No or Cancel as its default; a question whose default goes on
// must be one that neither deletes nor overwrites. The source tree is searched for every way a
// question is built (the platform's message boxes with more than one button, the Yes/No
// shortcuts, the saved-run confirmations and a dialog's default button named for deleting; the
// desktop's own replace question of a save dialog, which answers Enter with Replace, is refused)
// and each one found must stand in the list below with the default it was built with. A new
// question therefore fails here until it is listed and judged; a listed one that went away fails
// too, so that the list stays the list of the program's questions.
#include "tests/support/source_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using namespace sourcetree;

const fs::path& kSource = Root();

enum class Enter
{
    GoesOn, // Yes or OK (or the confirming button) is the default
    Keeps,  // No or Cancel (or the button that leaves things as they are) is the default
};

const char* Named(Enter e)
{
    return e == Enter::GoesOn ? "Yes/OK" : "No/Cancel";
}

void PrintTo(Enter e, std::ostream* os)
{
    *os << Named(e);
}

// One question of the program: the file, a text that the code building it holds (its question
// text, or the expression it is asked with), the default it must have and whether its Yes or OK
// deletes or overwrites.
struct Listed
{
    const char* file;
    const char* marker;
    Enter enter;
    bool destructive;
    const char* why;
};

const Listed kQuestions[] = {
    // Deleting.
    {"app/TermWindows.cpp", "\"Delete Term \\\"\"", Enter::Keeps, true, "deletes the term"},
    {"app/TermWindows.cpp", "AskYesNoDefaultNo(question)", Enter::Keeps, true,
     "removes the term's rows outside its years"},
    {"fires/ui/CauseCodeDialogs.cpp", "DeleteQuestion(row)", Enter::Keeps, true,
     "deletes the cause code"},
    {"fires/ui/DeleteRangeDialog.h", "Message(text, \"Corvath\"", Enter::Keeps, true,
     "deletes fire records"},
    {"refdata/ui/StationDialogs.cpp", "DeleteStationQuestion(", Enter::Keeps, true,
     "deletes the station"},
    {"refdata/ui/SigDialogs.cpp", "DeleteSigQuestion(", Enter::Keeps, true, "deletes the SIG"},
    {"refdata/ui/AgencyDialogs.cpp", "DeleteLevelQuestion(", Enter::Keeps, true,
     "deletes the agency level and its dependents"},
    {"refdata/ui/UserVarDialogs.cpp", "AskYesNoDefaultNo(question)", Enter::Keeps, true,
     "deletes the user variable and its values"},
    {"refdata/ui/SelectionDialogs.cpp", "DeleteRangeQuestion(", Enter::Keeps, true,
     "deletes weather records"},
    {"runs/ui/SavedRunDialogs.cpp", "\"Purge all batches and saved runs now?", Enter::Keeps, true,
     "deletes every saved run and batch"},
    {"runs/ui/SavedRunDialogs.cpp", "JoinBatchIds(in) + tail", Enter::Keeps, true,
     "deletes the run and its batches"},
    {"runs/ui/SavedRunDialogs.cpp", "\"Delete batch\"", Enter::Keeps, true, "deletes the batch"},
    {"app/ChildFrame.cpp", "\"The database you are attempting to close has dependent", Enter::Keeps,
     true, "closes the dependent windows without asking to save them"},
    {"app/CorvathView.cpp", "The working set cannot be saved as the form", Enter::Keeps, true,
     "closes the working-set form and drops its unsaved edits"},
    // Overwriting.
    {"gui/ReplaceQuestion.cpp", "already exists.\\nDo you want to replace it?", Enter::Keeps, true,
     "replaces a file chosen in a save dialog"},
    {"runs/ui/SavedRunDialogs.cpp", "\"Restore settings from previously saved run...\"",
     Enter::Keeps, true, "overwrites the current settings and working set"},
    {"runs/ui/SavedRunDialogs.cpp", "\"Save batch information...\"", Enter::Keeps, true,
     "overwrites the batch's description and runs"},
    {"app/EventLocatorDialog.cpp", "\"Load default event criteria?\"", Enter::Keeps, true,
     "overwrites the criteria shown"},
    {"app/EventLocatorDialog.cpp", "\"Set event criteria as default?\"", Enter::Keeps, true,
     "overwrites the stored default criteria"},
    {"hourly/ui/HourlyDialogs.cpp", "\"Load default event criteria?\"", Enter::Keeps, true,
     "overwrites the criteria shown"},
    {"hourly/ui/HourlyDialogs.cpp", "\"Set event criteria as default?\"", Enter::Keeps, true,
     "overwrites the stored default criteria"},
    {"db/CorvathDoc.cpp", "Open the damaged database anyway?", Enter::Keeps, true,
     "writes to a damaged file"},
    // Neither deleting nor overwriting.
    {"app/TermWindows.cpp", "\"Copy Term \\\"\"", Enter::GoesOn, false, "adds a copy"},
    {"app/RichDoc.cpp", "\"Save changes to \"", Enter::GoesOn, false,
     "keeps the user's own edits in the report's own file (No would drop them)"},
    {"projections/ui/PocketCardDialog.cpp", "AskYesNo(question)", Enter::GoesOn, false,
     "goes on with a card without its picture"},
    {"exchange/WxStaging.cpp", "\"WRCC Data Import\"", Enter::GoesOn, false,
     "chooses which of two ids names an imported station"},
    {"db/CorvathDoc.cpp", "UpgradeQuestion(valueChanges), kUpgradeCaption", Enter::GoesOn, false,
     "upgrades the database after its backup copy is made"},
    {"db/DamageCheck.cpp", "Rebuild the indexes now?", Enter::GoesOn, false,
     "rebuilds indexes and changes no row"},
    {"runs/ui/SavedRunDialogs.cpp", "\"Create new batch from saved runs...\"", Enter::GoesOn, false,
     "adds a batch"},
};

// A question found in the code: where, the text of its call as written, and its default.
struct Found
{
    std::string file;
    int line = 0;
    std::string call;
    Enter enter = Enter::GoesOn;
};

// A problem that is no question to list: a message box built around the platform's services.
struct Problem
{
    std::string file;
    int line = 0;
    std::string what;
};

void Scan(const std::string& file, const std::string& text, std::vector<Found>& found,
          std::vector<Problem>& problems)
{
    const std::string code = CodeOnly(text);
    // Every call of a function whose name is one of `names` (a whole word followed by its
    // opening parenthesis): where it starts, its code and its text as written.
    const auto calls = [&](std::initializer_list<const char*> names, auto&& take)
    {
        for (const char* name : names)
        {
            const std::string word = name;
            for (std::size_t at = code.find(word); at != std::string::npos;
                 at = code.find(word, at + 1))
            {
                if (at > 0 &&
                    (std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_'))
                    continue;
                std::size_t open = at + word.size();
                while (open < code.size() && std::isspace(static_cast<unsigned char>(code[open])))
                    ++open;
                if (open >= code.size() || code[open] != '(')
                    continue;
                const std::size_t close = CallEnd(code, open);
                take(at, code.substr(at, close - at), text.substr(at, close - at));
            }
        }
    };
    // The Yes/No shortcuts of the platform's services.
    calls({"AskYesNo", "AskYesNoDefaultNo"},
          [&](std::size_t at, const std::string& codeCall, const std::string& call)
          {
              const bool keeps = codeCall.rfind("AskYesNoDefaultNo", 0) == 0;
              found.push_back({file, LineOf(text, at), call, keeps ? Enter::Keeps : Enter::GoesOn});
          });
    // The platform's message boxes: a question when they have more than one button.
    calls({"Message"},
          [&](std::size_t at, const std::string& codeCall, const std::string& call)
          {
              const std::size_t named = codeCall.find("Buttons::");
              if (named == std::string::npos)
                  return; // the default, OK alone
              std::size_t stop = named + 9;
              while (stop < codeCall.size() &&
                     (std::isalnum(static_cast<unsigned char>(codeCall[stop])) ||
                      codeCall[stop] == '_'))
                  ++stop;
              const std::string kind = codeCall.substr(named + 9, stop - named - 9);
              if (kind == "Ok")
                  return;
              const bool keeps = kind.find("Default") != std::string::npos;
              found.push_back({file, LineOf(text, at), call, keeps ? Enter::Keeps : Enter::GoesOn});
          });
    // The saved-run confirmations, whose last argument names what Enter presses.
    calls({"Confirm"},
          [&](std::size_t at, const std::string& codeCall, const std::string& call)
          {
              if (codeCall.find("EnterPresses::") == std::string::npos)
                  return; // its own definition
              const bool keeps = codeCall.find("EnterPresses::Keep") != std::string::npos;
              found.push_back({file, LineOf(text, at), call, keeps ? Enter::Keeps : Enter::GoesOn});
          });
    // A dialog whose default button (the one Enter presses) is named for deleting, removing,
    // purging, replacing, overwriting or restoring.
    const std::regex setDefault(R"(\b(\w+)\s*->\s*SetDefault\s*\(\s*\))");
    const std::regex named(
        R"re(^\s*=\s*new\s+wxButton\s*\([^"]*"((Delete|Remove|Purge|Replace|Overwrite|Restore)[^"]*)")re");
    if (code.find("SetDefault") != std::string::npos)
        for (std::sregex_iterator m(code.begin(), code.end(), setDefault), end; m != end; ++m)
        {
            // The statement that made the button of that name.
            const std::string variable = (*m)[1].str();
            for (std::size_t at = code.find(variable); at != std::string::npos;
                 at = code.find(variable, at + 1))
            {
                if (at > 0 &&
                    (std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_'))
                    continue;
                const std::size_t end = text.find(';', at);
                const std::string statement =
                    text.substr(at + variable.size(), end - at - variable.size());
                std::smatch button;
                if (std::regex_search(statement, button, named))
                    found.push_back({file, LineOf(text, static_cast<std::size_t>(m->position(0))),
                                     "default button \"" + button[1].str() + "\"", Enter::GoesOn});
            }
        }
    // The desktop's own replace question of a save dialog: its Enter answers Replace.
    for (std::size_t at = code.find("wxFD_OVERWRITE_PROMPT"); at != std::string::npos;
         at = code.find("wxFD_OVERWRITE_PROMPT", at + 1))
        problems.push_back(
            {file, LineOf(text, at),
             "the desktop's replace question (Enter replaces): ask gui::MayReplace"});
    // Message boxes of the toolkit made anywhere but in the platform's services.
    const std::regex toolkitBox(
        R"(\b(wxMessageBox|wxMessageDialog|wxRichMessageDialog|wxGenericMessageDialog)\b)");
    if (file != "gui/WxServices.cpp" && code.find("MessageBox") == std::string::npos &&
        code.find("MessageDialog") == std::string::npos)
        return;
    if (file != "gui/WxServices.cpp")
        for (std::sregex_iterator m(code.begin(), code.end(), toolkitBox), end; m != end; ++m)
            problems.push_back(
                {file, LineOf(text, static_cast<std::size_t>(m->position(0))),
                 "a message box of the toolkit, not of the platform services: " + m->str(0)});
}

std::string Shown(const Found& f)
{
    std::string call = f.call.substr(0, 120);
    std::replace(call.begin(), call.end(), '\n', ' ');
    return f.file + ":" + std::to_string(f.line) + ": " + call;
}

TEST(QuestionDefaults, TheSearchFindsEveryWayAQuestionIsBuilt)
{
    const std::string text =
        "void f() {\n"
        "    platform::AskYesNo(\"Copy?\");\n"
        "    platform::AskYesNoDefaultNo(\"Delete?\");\n"
        "    platform::Get().Message(\"Gone?\", \"C\", platform::Buttons::OkCancel);\n"
        "    platform::Get().Message(\"Told.\", \"C\", platform::Buttons::Ok);\n"
        "    platform::Get().Message(\"Told.\");\n"
        "    platform::Get().Message(\"Sure?\", \"C\", platform::Buttons::YesNoCancelDefaultNo);\n"
        "    Confirm(this, \"Delete batch\", t, v, \"Delete\", \"Exit\", EnterPresses::Keep);\n"
        "    Confirm(this, \"Create\", t, v, \"Create now\", \"Cancel\", EnterPresses::GoOn);\n"
        "    auto* del = new wxButton(this, wxID_OK, \"Delete Selected\");\n"
        "    del->SetDefault();\n"
        "    auto* keep = new wxButton(this, wxID_CANCEL, \"Exit without deleting\");\n"
        "    keep->SetDefault();\n"
        "    // platform::AskYesNo(\"in a comment\");\n"
        "    wxMessageBox(\"x\");\n"
        "    wxFileDialog d(this, t, f, n, w, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);\n"
        "}\n";
    std::vector<Found> found;
    std::vector<Problem> problems;
    Scan("x.cpp", text, found, problems);
    std::vector<std::pair<int, Enter>> got;
    for (const Found& f : found)
        got.emplace_back(f.line, f.enter);
    std::sort(got.begin(), got.end());
    const std::vector<std::pair<int, Enter>> expected = {
        {2, Enter::GoesOn}, {3, Enter::Keeps},  {4, Enter::GoesOn}, {7, Enter::Keeps},
        {8, Enter::Keeps},  {9, Enter::GoesOn}, {11, Enter::GoesOn}};
    EXPECT_EQ(got, expected);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 16);
    EXPECT_EQ(problems[1].line, 15);
}

TEST(QuestionDefaults, EveryQuestionIsListedAndOnlyHarmlessOnesDefaultToYes)
{
    ASSERT_TRUE(fs::is_directory(kSource / "gui")) << kSource;
    // The list itself: whatever deletes or overwrites keeps on Enter.
    for (const Listed& q : kQuestions)
        EXPECT_TRUE(!q.destructive || q.enter == Enter::Keeps)
            << q.file << " " << q.marker << " (" << q.why << ") must default to No or Cancel";

    std::vector<Found> found;
    std::vector<Problem> problems;
    for (const fs::directory_entry& top : fs::directory_iterator(kSource))
    {
        if (!IsProgramFolder(top) || top.path().filename() == "platform")
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path()))
            if (entry.is_regular_file() && IsSource(entry.path()))
                Scan(fs::relative(entry.path(), kSource).generic_string(), ReadFile(entry.path()),
                     found, problems);
    }
    for (const Problem& p : problems)
        ADD_FAILURE() << p.file << ":" << p.line << ": " << p.what;

    std::vector<int> met(std::size(kQuestions), 0);
    for (const Found& f : found)
    {
        int matched = -1;
        for (std::size_t k = 0; k < std::size(kQuestions); ++k)
            if (f.file == kQuestions[k].file &&
                f.call.find(kQuestions[k].marker) != std::string::npos)
            {
                EXPECT_EQ(matched, -1) << Shown(f) << ": two entries of the list fit it";
                matched = static_cast<int>(k);
            }
        if (matched < 0)
        {
            ADD_FAILURE() << Shown(f) << ": a question not in the list (its Enter answers "
                          << Named(f.enter) << "); list it with what its Yes or OK does";
            continue;
        }
        const Listed& q = kQuestions[matched];
        ++met[static_cast<std::size_t>(matched)];
        EXPECT_EQ(f.enter, q.enter) << Shown(f) << ": Enter answers " << Named(f.enter)
                                    << ", listed as " << Named(q.enter) << " (" << q.why << ")";
    }
    for (std::size_t k = 0; k < std::size(kQuestions); ++k)
        EXPECT_EQ(met[k], 1) << kQuestions[k].file << " " << kQuestions[k].marker
                             << ": listed, found " << met[k] << " times";
}

} // namespace
