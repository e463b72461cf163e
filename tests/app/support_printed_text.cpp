#include "tests/app/support_printed_text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace printedtext
{

std::string Squeezed(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f')
            out += c;
    return out;
}

std::vector<std::string> ExtractedPages(const fs::path& ps)
{
    const fs::path pattern = fs::path(ps).replace_extension(".page%03d.txt");
    const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile='" +
                                pattern.string() + "' '" + ps.string() + "' >/dev/null 2>&1";
    std::vector<std::string> pages;
    if (std::system(command.c_str()) != 0)
        return pages;
    for (int page = 1;; ++page)
    {
        char name[32];
        std::snprintf(name, sizeof name, ".page%03d.txt", page);
        std::ifstream in(fs::path(ps).replace_extension(name));
        if (!in)
            break;
        pages.push_back(Squeezed(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
    }
    return pages;
}

} // namespace printedtext
