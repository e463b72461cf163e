// What every fire-file reader does around its records: the file's separator in the import log,
// the "Working" dialog with its caption and "Reading: <path>" message, the per-record pump that
// keeps the window alive and tells whether the user pressed Cancel, and the fire-type choice of
// the federal fire files.
#pragma once

#include "platform/Platform.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// printf into the import log; nothing when the log is null.
void FireLog(std::FILE* log, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// The separator most readers write before a file's lines.
inline constexpr const char* kFireFileSeparator =
    "**************************************************\nImport File Name: %s\n";

class FireFileProgress
{
public:
    // Writes separator (a format with one "%s" for the path) into the log, then opens the
    // "Working" dialog with the caption and the reading message. Without a dialog (the services
    // may offer none) the reader goes on without progress and cancel.
    FireFileProgress(std::FILE* log, const std::filesystem::path& path, const std::string& caption,
                     const char* separator = kFireFileSeparator);
    FireFileProgress(const FireFileProgress&) = delete;
    FireFileProgress& operator=(const FireFileProgress&) = delete;

    platform::Working* Working() const { return m_working.get(); }
    // Lets the window breathe; false once the user has pressed Cancel.
    bool Pump() const;
    void SetCount(long count) const;
    // Closes the dialog.
    void Close() { m_working.reset(); }

private:
    std::unique_ptr<platform::Working> m_working;
};

// The fire types that a federal fire file can bring in: 10 x fire type + protection type. Only
// these fifteen codes are importable; the user picks which of them to read.
struct FireTypeFilter
{
    static constexpr int kCount = 15;
    static constexpr std::array<int, kCount> kCodes = {11, 12, 13, 14, 15, 16, 19, 21,
                                                       22, 23, 25, 26, 37, 48, 49};
    // One flag per code of kCodes, in that order.
    std::array<bool, kCount> selected{};

    // Whether fires of the code are read: an importable code whose flag is set.
    bool Imports(int code) const;
    static bool Importable(int code);
    static FireTypeFilter All();
};
