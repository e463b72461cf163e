// What a program prints on the terminal, and the toolkit's warnings among it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace wxtest
{

// The lines of the toolkit's warnings and criticals (GTK, GDK, GLib, GObject) among `printed`, and
// those of the drawing library below it (pixman's "Invalid rectangle").
inline std::string ToolkitWarnings(const std::string& printed)
{
    const auto fromToolkit = [](const std::string& line)
    {
        for (const char* domain : {"Gtk-", "Gdk-", "GLib-"})
            for (const char* level : {"CRITICAL", "WARNING"})
                if (line.find(std::string(domain) + level) != std::string::npos ||
                    line.find(std::string(domain) + "GObject-" + level) != std::string::npos)
                    return true;
        // The drawing library under the toolkit reports a bad rectangle in its own words.
        return line.find("pixman") != std::string::npos ||
               line.find("Invalid rectangle") != std::string::npos;
    };
    std::string found;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
        if (fromToolkit(line))
            found += line + "\n";
    return found;
}

// What this program prints on the terminal (its standard error, where the toolkit writes its
// warnings) while an object of this class lives, kept in `file`.
class TerminalOutput
{
public:
    explicit TerminalOutput(const std::filesystem::path& file) : m_file(file)
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int into = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (m_saved >= 0 && into >= 0)
            ::dup2(into, STDERR_FILENO);
        if (into >= 0)
            ::close(into);
    }
    ~TerminalOutput() { Stop(); }
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    // What was printed; the terminal is the program's own again.
    std::string Stop()
    {
        if (m_saved >= 0)
        {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
        std::ifstream in(m_file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_file;
    int m_saved = -1;
};

} // namespace wxtest
