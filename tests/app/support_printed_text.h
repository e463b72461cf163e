// The text of printed pages: a printout on a PostScript file, read back page by page by
// Ghostscript's text extraction.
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

} // namespace printedtext
