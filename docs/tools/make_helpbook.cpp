// Builds the help book: reads the page list, copies the help folder into the book folder and
// writes the project, contents and index files beside the pages, and the list of the book's files
// from which the build zips the book.
//
//   make_helpbook <page list> <help folder> <book folder> <name> <title> <file list>
#include "HelpBook.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

namespace fs = std::filesystem;

namespace
{

bool WriteText(const fs::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
    out.close();
    if (!out)
    {
        std::cerr << "make_helpbook: cannot write " << file.string() << "\n";
        return false;
    }
    return true;
}

bool IsPage(const fs::path& file)
{
    const std::string ext = file.extension().string();
    return ext == ".html" || ext == ".htm";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7)
    {
        std::cerr << "usage: make_helpbook <page list> <help folder> <book folder> <name> "
                     "<title> <file list>\n";
        return 2;
    }
    const fs::path listFile = argv[1];
    const fs::path helpFolder = argv[2];
    const fs::path bookFolder = argv[3];
    const std::string name = argv[4];
    const std::string title = argv[5];
    const fs::path fileList = argv[6];

    std::ifstream in(listFile);
    if (!in)
    {
        std::cerr << listFile.string() << ": cannot be read\n";
        return 1;
    }
    helpbook::Book book;
    std::string error;
    if (!helpbook::ParsePageList(in, book, error))
    {
        std::cerr << listFile.string() << ": " << error << "\n";
        return 1;
    }
    std::set<std::string> listed;
    bool missing = false;
    for (const helpbook::Page& page : book.pages)
    {
        listed.insert(page.file);
        if (!fs::is_regular_file(helpFolder / page.file))
        {
            std::cerr << listFile.string() << ":" << page.line << ": the page " << page.file
                      << " is not in " << helpFolder.string() << "\n";
            missing = true;
        }
    }
    if (missing)
        return 1;

    std::error_code ec;
    fs::remove_all(bookFolder, ec);
    fs::create_directories(bookFolder, ec);
    if (ec)
    {
        std::cerr << "make_helpbook: cannot create " << bookFolder.string() << ": " << ec.message()
                  << "\n";
        return 1;
    }

    // Every file of the help folder goes into the book: the pages and what they show.
    std::vector<std::string> others;
    for (const auto& entry : fs::recursive_directory_iterator(helpFolder))
    {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), helpFolder);
        const std::string rel = relative.generic_string();
        if (rel.front() == '.' || rel.back() == '~')
            continue;
        fs::create_directories((bookFolder / relative).parent_path(), ec);
        fs::copy_file(entry.path(), bookFolder / relative, fs::copy_options::overwrite_existing,
                      ec);
        if (ec)
        {
            std::cerr << "make_helpbook: cannot copy " << entry.path().string() << ": "
                      << ec.message() << "\n";
            return 1;
        }
        if (listed.count(rel))
            continue;
        if (IsPage(relative))
            std::cerr << "make_helpbook: warning: " << rel << " is not in "
                      << listFile.filename().string() << ", so the contents do not lead to it\n";
        others.push_back(rel);
    }
    std::sort(others.begin(), others.end());

    if (!WriteText(bookFolder / (name + ".hhp"),
                   helpbook::ProjectFile(book, name, title, others)) ||
        !WriteText(bookFolder / (name + ".hhc"), helpbook::ContentsFile(book)) ||
        !WriteText(bookFolder / (name + ".hhk"), helpbook::IndexFile(book)))
        return 1;

    std::string files = name + ".hhp\n" + name + ".hhc\n" + name + ".hhk\n";
    for (const helpbook::Page& page : book.pages)
        files += page.file + "\n";
    for (const std::string& other : others)
        files += other + "\n";
    return WriteText(fileList, files) ? 0 : 1;
}
