// The program's help book, cvr4.htb of the program folder, in the toolkit's HTML help viewer
// (contents tree, index and search): Help > Contents and Help > Open Help.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

class wxFrame;
class wxHtmlHelpController;
class wxWindow;

// File names of the program's documents in the program folder.
inline constexpr const char* kHelpBookFile = "cvr4.htb";
inline constexpr const char* kHelpWelcomePage = "welcome.html";

class CHelpBook
{
public:
    // The viewer window belongs to parent (the main frame) and closes with it.
    CHelpBook(std::filesystem::path file, wxWindow* parent);
    ~CHelpBook();
    CHelpBook(const CHelpBook&) = delete;
    CHelpBook& operator=(const CHelpBook&) = delete;

    // Opens the viewer on the contents tree and the book's first page. A help file that is
    // missing or cannot be read is reported in a message box; returns whether the viewer shows.
    bool ShowContents();
    // Opens the viewer on one page of the book (a file name such as "welcome.html").
    bool ShowPage(const std::string& page);

    // The viewer, once the book was loaded; null before.
    wxHtmlHelpController* Controller() const { return m_controller.get(); }
    const std::filesystem::path& File() const { return m_file; }

private:
    bool Load();

    std::filesystem::path m_file;
    wxWindow* m_parent;
    std::unique_ptr<wxHtmlHelpController> m_controller;
};
