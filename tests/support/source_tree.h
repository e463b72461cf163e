// Reading the program's own source tree in a test: the files, their code without comments and
// literals, and the line a place in a file stands on.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sourcetree
{

// The top of the source tree the test was built from.
inline const std::filesystem::path& Root()
{
    static const std::filesystem::path root = CORVATH_SOURCE_DIR;
    return root;
}

inline std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The code without its comments and the contents of its string and character literals, each
// replaced by blanks (line breaks kept, so that positions and line numbers in it are those of the
// file).
inline std::string CodeOnly(const std::string& text)
{
    std::string out = text;
    enum
    {
        Code,
        Line,
        Block,
        String,
        Char
    } state = Code;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state)
        {
        case Code:
            if (c == '/' && next == '/')
                state = Line;
            else if (c == '/' && next == '*')
                state = Block;
            else if (c == '"')
                state = String;
            else if (c == '\'' &&
                     !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))
                state = Char;
            if (state == Line || state == Block)
                out[i] = ' ';
            continue;
        case Line:
            if (c == '\n')
                state = Code;
            else
                out[i] = ' ';
            continue;
        case Block:
            if (c == '*' && next == '/')
            {
                out[i] = out[i + 1] = ' ';
                ++i;
                state = Code;
            }
            else if (c != '\n')
                out[i] = ' ';
            continue;
        case String:
        case Char:
            if (c == '\\')
            {
                out[i] = ' ';
                if (i + 1 < out.size() && text[i + 1] != '\n')
                    out[++i] = ' ';
            }
            else if ((state == String && c == '"') || (state == Char && c == '\''))
                state = Code;
            else if (c != '\n')
                out[i] = ' ';
            continue;
        }
    }
    return out;
}

// The line (from 1) that the character at `at` stands on.
inline int LineOf(const std::string& text, std::size_t at)
{
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// A C++ source or header file.
inline bool IsSource(const std::filesystem::path& file)
{
    const std::string ext = file.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc";
}

// A top folder of the tree that holds the program's code: not a file, a hidden folder, the
// tests, a build folder or the benchmarks.
inline bool IsProgramFolder(const std::filesystem::directory_entry& top)
{
    const std::string name = top.path().filename().string();
    return top.is_directory() && !name.empty() && name[0] != '.' && name != "tests" &&
           name.rfind("build", 0) != 0 && name != "bench";
}

// The end (one past the closing parenthesis) of the call whose opening parenthesis is at `open`.
inline std::size_t CallEnd(const std::string& code, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < code.size(); ++i)
    {
        if (code[i] == '(')
            ++depth;
        else if (code[i] == ')' && --depth == 0)
            return i + 1;
    }
    return code.size();
}

} // namespace sourcetree
