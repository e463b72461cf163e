/*
 * Turns the indented text of a page list into a flat vector of pages with depths, and writes from
 * it the three text files of a help project. ParsePageList checks the list line by line and stops
 * at the first error; ProjectFile, ContentsFile and IndexFile then only read the resulting Book
 * and return their text as strings. The tree is never stored as such: ContentsFile rebuilds the
 * nesting from the depths of consecutive pages, so the order of the pages matters. Parsing must
 * have succeeded first, since ProjectFile takes the first page as the default topic.
 */
#include "HelpBook.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace helpbook
{
namespace
{

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Keeps empty parts, so "a||b" gives three and an empty text gives one empty part; callers decide
// whether an empty part matters. For the last part, at is npos and the oversized length is cut off
// by substr at the end of the text.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true)
    {
        const auto at = text.find(separator, start);
        parts.push_back(Trim(text.substr(start, at - start)));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

std::string Lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which the
    // bytes of UTF-8 text can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A page file name: letters, digits, '-', '_' and '.', ending in ".html" or ".htm"; no folders,
// so that every page lies in the book's own folder.
bool IsPageFileName(const std::string& name)
{
    if (name.empty() || name.front() == '.')
        return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.')
            return false;
    const auto dot = name.rfind('.');
    const std::string ext = Lower(name.substr(dot));
    return ext == ".html" || ext == ".htm";
}

// Both values stand inside quoted attributes, so they are escaped here and callers must pass plain
// text. The indent, two blanks a level, only makes the output readable.
std::string Entry(const std::string& name, const std::string& local, int indent)
{
    const std::string pad(static_cast<size_t>(indent) * 2, ' ');
    return pad + "<LI> <OBJECT type=\"text/sitemap\">\n" + pad + "  <param name=\"Name\" value=\"" +
           EscapeHtml(name) + "\">\n" + pad + "  <param name=\"Local\" value=\"" +
           EscapeHtml(local) + "\">\n" + pad + "  </OBJECT>\n";
}

// Leaves BODY and HTML open; ContentsFile and IndexFile close them after their lists.
const char* const kSitemapHead = "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n"
                                 "<HTML>\n<HEAD>\n<meta charset=\"utf-8\">\n</HEAD>\n<BODY>\n"
                                 "<OBJECT type=\"text/site properties\">\n"
                                 "  <param name=\"ImageType\" value=\"Folder\">\n"
                                 "</OBJECT>\n";

} // namespace

// Works in a single pass, so the "&" of a reference it has just written is not escaped again. Text
// that already holds "&amp;" does become "&amp;amp;", so escape only once.
std::string EscapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool ParsePageList(std::istream& in, Book& book, std::string& error)
{
    // The pages of an earlier read are dropped. After a failure the book holds the pages above the
    // bad line, so use it only when the result is true.
    book.pages.clear();
    std::set<std::string> files;
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what)
    {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line))
    {
        // Blank and comment lines count too, so that messages give the line as an editor shows it.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string content = Trim(line);
        if (content.empty() || content.front() == '#')
            continue;
        // Looks at the whole line, so a tab between two fields is refused as well.
        if (line.find('\t') != std::string::npos)
            return fail("indent with blanks, not tabs");
        const auto indent = line.find_first_not_of(' ');
        if (indent % 2 != 0)
            return fail("indent by two blanks per level");
        Page page;
        page.depth = static_cast<int>(indent / 2);
        page.line = number;
        // With -1 before the first page, that page can only have depth 0. After a page of depth 1,
        // depth 2 is accepted and 3 refused, while a return to any shallower level is allowed.
        const int previous = book.pages.empty() ? -1 : book.pages.back().depth;
        if (page.depth > previous + 1)
            return fail("indented more than one level below the page above it");

        const std::vector<std::string> fields = Split(content, '|');
        if (fields.size() < 2 || fields.size() > 3)
            return fail("expected \"file | title | index entries\"");
        page.file = fields[0];
        page.title = fields[1];
        if (!IsPageFileName(page.file))
            return fail("\"" + page.file + "\" is not a page file name (name.html, no folders)");
        if (page.title.empty())
            return fail("the page has no title");
        // The set holds lower-case names, so "Welcome.html" and "welcome.html" clash; on a file
        // system that ignores case they would be one file.
        if (!files.insert(Lower(page.file)).second)
            return fail("\"" + page.file + "\" is listed twice");
        if (fields.size() == 3 && !fields[2].empty())
        {
            for (const std::string& item : Split(fields[2], ';'))
            {
                if (item.empty())
                    continue;
                // "text#anchor" points into the page; a "#" after a blank is text ("CP #1").
                IndexEntry entry;
                auto hash = item.rfind('#');
                // Only the last "#" is examined. "Wind#speed" gives the text "Wind" and the anchor
                // "speed"; "CP #1" keeps its whole text, because npos makes the substr below take
                // everything.
                if (hash != std::string::npos && (hash == 0 || item[hash - 1] == ' '))
                    hash = std::string::npos;
                entry.text = Trim(item.substr(0, hash));
                if (hash != std::string::npos)
                    entry.anchor = Trim(item.substr(hash + 1));
                // Refuses "Wind#", whose anchor is empty.
                if (entry.text.empty() || (hash != std::string::npos && entry.anchor.empty()))
                    return fail("index entry \"" + item + "\" is incomplete");
                page.index.push_back(entry);
            }
        }
        book.pages.push_back(page);
    }
    if (book.pages.empty())
    {
        error = "the page list names no page";
        return false;
    }
    return true;
}

std::string ProjectFile(const Book& book, const std::string& name, const std::string& title,
                        const std::vector<std::string>& otherFiles)
{
    std::ostringstream out;
    out << "[OPTIONS]\n"
        << "Compatibility=1.1 or later\n"
        << "Contents file=" << name << ".hhc\n"
        << "Index file=" << name << ".hhk\n"
        << "Default topic=" << book.pages.front().file << "\n"
        << "Display compile progress=No\n"
        << "Full-text search=Yes\n"
        << "Language=0x409 English (United States)\n"
        << "Charset=UTF-8\n"
        << "Title=" << title << "\n"
        << "\n[FILES]\n";
    for (const Page& page : book.pages)
        out << page.file << "\n";
    for (const std::string& file : otherFiles)
        out << file << "\n";
    return out.str();
}

// The variable depth counts the lists open inside the outermost one. For pages of depths 0, 1, 2,
// 0, one list is opened before the second page and one before the third, and both are closed
// before the fourth; the loop after the last page closes whatever is still open.
std::string ContentsFile(const Book& book)
{
    std::string out = kSitemapHead;
    out += "<UL>\n";
    int depth = 0;
    for (const Page& page : book.pages)
    {
        for (; depth < page.depth; ++depth)
            out += std::string(static_cast<size_t>(depth + 1) * 2, ' ') + "<UL>\n";
        for (; depth > page.depth; --depth)
            out += std::string(static_cast<size_t>(depth) * 2, ' ') + "</UL>\n";
        out += Entry(page.title, page.file, page.depth + 1);
    }
    for (; depth > 0; --depth)
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + "</UL>\n";
    out += "</UL>\n</BODY>\n</HTML>\n";
    return out;
}

std::string IndexFile(const Book& book)
{
    struct Item
    {
        std::string text;
        std::string local;
    };
    std::vector<Item> items;
    for (const Page& page : book.pages)
    {
        items.push_back({page.title, page.file});
        for (const IndexEntry& entry : page.index)
            items.push_back(
                {entry.text, entry.anchor.empty() ? page.file : page.file + "#" + entry.anchor});
    }
    // The sort is stable, so entries whose texts differ only in case, or not at all, stay in page
    // list order and the output is the same for the same input. Equal entries are not merged.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return Lower(a.text) < Lower(b.text); });
    std::string out = kSitemapHead;
    out += "<UL>\n";
    for (const Item& item : items)
        out += Entry(item.text, item.local, 1);
    out += "</UL>\n</BODY>\n</HTML>\n";
    return out;
}

} // namespace helpbook
