// The text of printed pages: a printout on a PostScript file, read back page by page by
// Ghostscript's text extraction; and where on the paper the text and the ink of a page lie (a
// PostScript file of the toolkit's printer, or a PDF file of the desktop's Print to File).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace printedtext
{

// Text without its blanks and line ends: extracted from a rotated (landscape) page, lines run
// together, so printed text is compared without them.
std::string Squeezed(const std::string& text);

// The text of each page of a PostScript file (blanks dropped); empty when it cannot be read.
std::vector<std::string> ExtractedPages(const std::filesystem::path& ps);

// The paper of a printed file as it lies upright, in points: a PostScript file's paper and
// orientation from its comments, a PDF file's from its first page's media box. Zero when the
// file cannot be read.
struct Paper
{
    double width = 0;
    double height = 0;
    bool landscape = false;
    bool pdf = false;
};
Paper PaperOf(const std::filesystem::path& file);

// The number of pages of a printed file (PostScript of the toolkit's printer, or PDF); 0 when
// it cannot be read.
int PageCount(const std::filesystem::path& file);

// A run of text on a printed page with its place on the upright paper, in points from the
// paper's top-left corner: from its left to its right end, on its baseline.
struct Run
{
    std::string text;
    double left = 0;
    double right = 0;
    double baseline = 0;
    double size = 0; // of its font
};

// The runs of text on each page of a printed file (PostScript of the toolkit's printer, or PDF).
std::vector<std::vector<Run>> PrintedRuns(const std::filesystem::path& file);

// The box of everything printed on the first page, in points from the top-left corner of the
// upright paper; empty (all zero) when nothing is printed or the file cannot be read.
struct Box
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};
Box InkOnFirstPage(const std::filesystem::path& file);

} // namespace printedtext
