// The rules of the files that text-report windows show, and the page arithmetic of printing
// them, without a toolkit:
// - a text-report document may own its report file (a temporary report written into the
//   database folder): a save under another name deletes the temporary file at once, a save
//   onto the file itself (by whatever spelling of its path) keeps it, and otherwise closing
//   the window deletes it; a file that another window or program has written since the
//   document took it over is the user's and is never deleted (the document gives it up);
// - the batch output pane and the import-log viewer read a file whole and save a copy of it
//   character by character;
// - printing lays unwrapped text out page after page and never loops on a page that takes
//   nothing.
#pragma once

#include "platform/OutputFile.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace corvath
{

// True when the two paths name one file: the file system decides when both exist (other
// spellings, links), otherwise the absolute, normalised paths are compared as text.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// What a text-report document knows of its file.
class ReportFileOwner
{
public:
    // A document opened from path; it owns nothing until MarkTemporary.
    void Opened(const std::filesystem::path& path);
    // The opener hands the file over: closing the window will delete it, as long as nothing
    // else writes it meanwhile. What is owned is the file this process wrote under that name (the
    // stamp its writer took of it, never what the name holds by now), marked as this process's
    // (so that a killed session's files can be found later, platform::RemoveFilesOfEndedOwners);
    // a name under which the process wrote no report makes the document own nothing.
    void MarkTemporary();

    // After a successful save to target: the document no longer owns a file; when the target
    // is another file than the opened one, the temporary file is deleted now, unless another
    // window has written it since. Returns whether a file was deleted. A failed save must not
    // call this.
    bool Saved(const std::filesystem::path& target);
    // At close: deletes the opened file when the document still owns it and nothing else has
    // written it since it was handed over (a file already gone is ignored). Returns whether a
    // file was deleted.
    bool Closed();

    bool Temporary() const { return m_temporary; }
    const std::filesystem::path& OpenedPath() const { return m_openedPath; }

private:
    std::filesystem::path m_openedPath;
    bool m_temporary = false;
    platform::FileStamp m_stamp; // the file as it was handed over
};

// Reads a text file whole (lines of any length). False, and an empty text, when it cannot be
// opened.
bool ReadTextFile(const std::filesystem::path& path, std::string& text);

// Copies a file character by character, nothing added after the last one, through the checked
// write (a copy that cannot be written whole leaves nothing). A file copied onto itself, by
// whatever path, stays as it is.
enum class CopyResult
{
    Ok,
    InputError,  // "Error opening input file": the target is not touched
    TargetError, // "Error opening target file"
    ReadError,   // the input could not be read to its end; no partial copy is left
    WriteError,  // the target could not be written whole (a full disk); no partial copy is left
};
// errorNumber, when given, receives the system's error number of a failed read or write.
CopyResult CopyTextFile(const std::filesystem::path& from, const std::filesystem::path& to,
                        int* errorNumber = nullptr);

// The message shown when a report file cannot be read (saving false) or written (saving
// true), chosen by the system's error number, with %1 replaced by the path.
std::string SaveLoadMessage(int errorNumber, bool saving, const std::string& path);

// One printed page: the range [first, end) of lines (or characters) it shows.
struct PageRange
{
    std::size_t first = 0;
    std::size_t end = 0;
};

// The page loop: from position 0, each page takes what fit(start) says fits (it returns the
// first position that did not fit). The loop ends when a page reaches `end`, or when a page
// takes nothing, so that a page too small for any text never prints blank pages without end.
// An empty text prints one blank page.
std::vector<PageRange> Paginate(std::size_t end,
                                const std::function<std::size_t(std::size_t)>& fit);

// Lines of height lineHeight that fit in printableHeight (0 when none fits).
int LinesPerPage(int printableHeight, int lineHeight);
// The pages of lineCount lines at linesPerPage lines a page.
std::vector<PageRange> PaginateLines(std::size_t lineCount, int linesPerPage);

// The page of the import-log and batch-pane printing in twips: whole inches of the printable
// area (truncated before the multiplication) times 1440, and the text rectangle one inch in
// from every side.
struct TwipsPage
{
    int width = 0;
    int height = 0;
    int textLeft = 0, textTop = 0, textRight = 0, textBottom = 0;
    int TextHeight() const { return textBottom - textTop; }
};
TwipsPage OneInchMarginPage(int horzResPixels, int horzPixelsPerInch, int vertResPixels,
                            int vertPixelsPerInch);

// The report windows print with half-inch margins at the left, top and bottom; a line longer
// than the paper runs off its right edge instead of wrapping.
constexpr int kReportMarginTwips = 720;
// The one-inch margin of the log and pane printing.
constexpr int kLogMarginTwips = 1440;
// The report text: "courier new", 8 points.
constexpr const char* kReportFace = "courier new";
constexpr int kReportPointSize = 8;

} // namespace corvath
