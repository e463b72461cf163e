/*
 * Printed files are turned into checkable text and positions in two ways: plain scans of the
 * file's own bytes for paper size and page count, and runs of the external gs program for text and
 * ink. PaperOf comes first for anything that needs positions, since its size and orientation
 * decide both the gs arguments and how device coordinates are turned back to the upright paper.
 * Nothing throws for an unreadable file or a failed gs run: the result is an empty list, a zero
 * paper or an empty box. The gs output is written beside the printed file, under its name with
 * another extension.
 */
#include "tests/app/support_printed_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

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
    // The %03d stays in the name for gs to fill with the page number: print.ps gives
    // print.page001.txt, print.page002.txt and so on. The path is copied first because
    // replace_extension changes it in place.
    const fs::path pattern = fs::path(ps).replace_extension(".page%03d.txt");
    const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile='" +
                                pattern.string() + "' '" + ps.string() + "' >/dev/null 2>&1";
    std::vector<std::string> pages;
    if (std::system(command.c_str()) != 0)
        return pages;
    // The first number without a file ends the pages, so no page count is needed beforehand. The
    // name built here must match the pattern handed to gs.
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

namespace
{

// A file that cannot be opened gives an empty string, which fails the callers' header tests and so
// ends as a zero paper or no pages.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs Ghostscript on a printed file with the device's arguments, the paper fixed to the file's
// and a landscape PostScript page (drawn turned a quarter about its corner, off the paper)
// moved back onto it; what the device wrote to its output file, or to its standard error.
std::string Ghostscript(const fs::path& file, const Paper& paper, const std::string& device,
                        bool toStderr)
{
    const fs::path out = fs::path(file).replace_extension(".gs.txt");
    std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER " + device;
    if (!paper.pdf)
    {
        // The PostScript page as it comes out of the printer: portrait paper.
        const double w = paper.landscape ? paper.height : paper.width;
        // A landscape paper of 842 x 595 is swapped back to 595 x 842 here, while a portrait one
        // passes unchanged.
        const double h = paper.landscape ? paper.width : paper.height;
        char fixed[96];
        std::snprintf(fixed, sizeof fixed,
                      " -dDEVICEWIDTHPOINTS=%.0f -dDEVICEHEIGHTPOINTS=%.0f -dFIXEDMEDIA", w, h);
        command += fixed;
    }
    command += toStderr ? " -sOutputFile=/dev/null" : " -sOutputFile='" + out.string() + "'";
    if (!paper.pdf && paper.landscape)
    {
        // The offset has to be set before the file is run, so it precedes the file name; -f ends
        // the PostScript begun by -c, and what follows is again read as a file.
        char offset[64];
        std::snprintf(offset, sizeof offset, " -c '<</PageOffset [%.0f 0]>> setpagedevice' -f",
                      paper.height);
        command += offset;
    }
    command += " '" + file.string() + "' " +
               (toStderr ? "2>'" + out.string() + "' >/dev/null" : ">/dev/null 2>&1");
    if (std::system(command.c_str()) != 0)
        return {};
    return ReadFile(out);
}

} // namespace

Paper PaperOf(const fs::path& file)
{
    Paper paper;
    const std::string text = ReadFile(file);
    if (text.rfind("%PDF", 0) == 0)
    {
        std::smatch box;
        static const std::regex media(
            R"(/MediaBox\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s*\])");
        if (!std::regex_search(text, box, media))
            return paper;
        paper.pdf = true;
        // The box holds two corners, not a size: [0 0 842 595] gives 842 x 595 and so landscape.
        paper.width = std::stod(box[3]) - std::stod(box[1]);
        paper.height = std::stod(box[4]) - std::stod(box[2]);
        paper.landscape = paper.width > paper.height;
        return paper;
    }
    if (text.rfind("%!PS", 0) != 0)
        return paper;
    const bool letter = text.find("%%DocumentPaperSizes: Letter") != std::string::npos;
    paper.landscape = text.find("%%Orientation: Landscape") != std::string::npos;
    // Any PostScript file not marked Letter is taken as A4, 595 x 842 points.
    const double shorter = letter ? 612 : 595;
    const double longer = letter ? 792 : 842;
    paper.width = paper.landscape ? longer : shorter;
    paper.height = paper.landscape ? shorter : longer;
    return paper;
}

int PageCount(const fs::path& file)
{
    const std::string text = ReadFile(file);
    const bool pdf = text.rfind("%PDF", 0) == 0;
    // The PostScript mark begins with a line end, so it counts only at the start of a line.
    const std::string mark = pdf ? "/Type /Page" : "\n%%Page: ";
    int pages = 0;
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
        if (!pdf || at + mark.size() >= text.size() ||
            !std::isalpha(static_cast<unsigned char>(text[at + mark.size()])))
            ++pages; // not "/Type /Pages"
    return pages;
}

std::vector<std::vector<Run>> PrintedRuns(const fs::path& file)
{
    const Paper paper = PaperOf(file);
    std::vector<std::vector<Run>> pages;
    if (paper.width <= 0)
        return pages;
    std::istringstream in(Ghostscript(file, paper, "-sDEVICE=txtwrite -dTextFormat=0", false));
    static const std::regex span(
        R"re(<span bbox="([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)"[^>]*size="([0-9.]+)")re");
    static const std::regex character(R"re(<char [^>]*c="([^"]*)"/>)re");
    // Points into the last page's vector, which may move when it grows; it is therefore set anew
    // after each push_back and cleared at each new page.
    Run* run = nullptr;
    for (std::string line; std::getline(in, line);)
    {
        std::smatch m;
        if (line.find("<page") != std::string::npos)
        {
            pages.emplace_back();
            run = nullptr;
        }
        else if (std::regex_search(line, m, span) && !pages.empty())
        {
            const double x0 = std::stod(m[1]), y0 = std::stod(m[2]);
            const double x1 = std::stod(m[3]), y1 = std::stod(m[4]);
            Run r;
            r.size = std::stod(m[5]);
            if (!paper.pdf && paper.landscape)
            {
                // Turned back: the device's height from the top runs right to left along the
                // paper, its width down the paper.
                r.left = paper.width - y0;
                r.right = paper.width - y1;
                r.baseline = x0;
            }
            else
            {
                r.left = x0;
                r.right = x1;
                r.baseline = y0;
            }
            pages.back().push_back(r);
            run = &pages.back().back();
        }
        else if (run && std::regex_search(line, m, character))
        {
            std::string c = m[1];
            if (c == "&quot;")
                c = "\"";
            else if (c == "&amp;")
                c = "&";
            else if (c == "&lt;")
                c = "<";
            else if (c == "&gt;")
                c = ">";
            else if (c == "&apos;")
                c = "'";
            else if (c == "&#x2212;")
                c = "-"; // the printed font's hyphen is read as the minus sign
            run->text += c;
        }
        else if (line.find("</span>") != std::string::npos)
            run = nullptr;
    }
    return pages;
}

Box InkOnFirstPage(const fs::path& file)
{
    Box box;
    const Paper paper = PaperOf(file);
    if (paper.width <= 0)
        return box;
    // The bbox device reports on standard error, hence the last argument. With one page requested,
    // the first match is that page's box.
    std::string bbox = Ghostscript(file, paper, "-dFirstPage=1 -dLastPage=1 -sDEVICE=bbox", true);
    std::smatch m;
    static const std::regex hires(
        R"(%%HiResBoundingBox: ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+))");
    if (!std::regex_search(bbox, m, hires))
        return box;
    const double x0 = std::stod(m[1]), y0 = std::stod(m[2]);
    const double x1 = std::stod(m[3]), y1 = std::stod(m[4]);
    if (!paper.pdf && paper.landscape)
    {
        // The device's height from the bottom runs along the paper, its width down it.
        box.left = y0;
        box.right = y1;
        box.top = x0;
        box.bottom = x1;
    }
    else
    {
        box.left = x0;
        box.right = x1;
        // Here the device measures from the bottom edge, unlike the text spans, so the vertical
        // values are flipped: on a height of 842, y1 = 800 gives top 42 and y0 = 100 gives bottom
        // 742.
        box.top = paper.height - y1;
        box.bottom = paper.height - y0;
    }
    return box;
}

} // namespace printedtext
