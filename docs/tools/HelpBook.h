// The help book of the workbench: the page list of docs/pages.txt, read into a tree of pages, and
// the three files that the help viewer reads beside the pages (the project file, the contents
// tree and the index). Toolkit-free; used by the build tool make_helpbook and by its tests.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace helpbook
{

// One entry of the index: its text and, optionally, an anchor inside the page ("text#anchor";
// a "#" after a blank belongs to the text, as in "CP #1").
struct IndexEntry
{
    std::string text;
    std::string anchor;
};

// One page of the book, in contents order; depth 0 is a top-level entry of the contents tree.
struct Page
{
    std::string file;  // file name in the help folder, such as "welcome.html"
    std::string title; // its entry in the contents tree and in the index
    int depth = 0;
    std::vector<IndexEntry> index; // further index entries
    int line = 0;                  // line of the page list, for messages
};

struct Book
{
    std::vector<Page> pages;
};

// Reads the page list: one page a line, "file | title | index entries separated by ;", indented
// by two blanks per level of the contents tree; blank lines and lines starting with "#" are
// skipped. On a malformed line returns false with a message naming the line.
bool ParsePageList(std::istream& in, Book& book, std::string& error);

// The project file (name.hhp): options, then every page and every other file of the book.
std::string ProjectFile(const Book& book, const std::string& name, const std::string& title,
                        const std::vector<std::string>& otherFiles);
// The contents tree (name.hhc), nested as the page list.
std::string ContentsFile(const Book& book);
// The index (name.hhk): every page's title and index entries, sorted without regard to case.
std::string IndexFile(const Book& book);

// Text with &, <, > and " written as character references.
std::string EscapeHtml(const std::string& text);

} // namespace helpbook
