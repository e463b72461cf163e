// Small services that every part of the workbench uses: degrees-minutes-seconds conversions,
// image export types and file-dialog filters, the recent-file filter, the folder rule of file
// dialogs, the status-bar caption of the variable sort order and the printer pen scale.
#pragma once

#include "platform/Angles.h"

#include <exception>
#include <filesystem>
#include <string>

namespace corvath
{

// The program's version text, shown in the About box.
inline constexpr const char* kVersionText = "4.2 build 24.19";

// Degrees, minutes and seconds of latitudes and longitudes (platform/Angles.h).
using platform::DecimalToDMS;
using platform::DMSToDecimal;

// Image export types: 0 bmp, 1 png, 2 jpg, 3 tif, 4 gif.
enum ImageType
{
    kImageBmp = 0,
    kImagePng = 1,
    kImageJpg = 2,
    kImageTif = 3,
    kImageGif = 4,
};

// The file-dialog filter of an image export, the given type's entry first (an unknown type is
// bmp). The text ends in "||" as stored; WxFilter() gives the form a wx file dialog takes.
std::string ImageFilter(int imageType);
// The default extension of an image type ("bmp" for an unknown type).
std::string ImageExtension(int imageType);
// The type of a file extension (without the dot, any case): png 1, jpg 2, gif 4, tif 3,
// anything else 0.
int ImageTypeFromExtension(const std::string& extension);

// A "a|b|c||" filter without its closing bars.
std::string WxFilter(const std::string& filter);

// Whether a path goes into the recent-file list: a path of 7 characters or fewer always; a
// longer one only when it names a database (last three characters "mdb", or the extension
// ".cvr" or ".db"), letters compared without regard to case.
bool PassesRecentFileFilter(const std::string& path);

// The folder part of a chosen path (the text before its last '/'); a path without a separator
// is returned whole, a path directly under the root gives "/".
std::string FolderOfPath(const std::string& path);
// The path made absolute (against the working folder of this moment) and normalised: every path
// the program keeps (databases, recent files, folders) is absolute from the moment it is taken,
// so nothing depends on the working folder later. An empty path stays empty.
std::filesystem::path AbsolutePath(const std::filesystem::path& path);

// The database the program opens at start: the one named on the command line, else the most
// recent one of the list. A recent database that can no longer be read is passed over without a
// word (it may lie on a drive not mounted now); a database the user named on the command line that
// cannot be read gives `problem`, a message naming the file and the cause, and nothing opens.
struct StartDatabase
{
    std::filesystem::path path; // absolute; empty when nothing opens
    std::string problem;        // empty unless a named database cannot be read
};
StartDatabase ChooseStartDatabase(const std::filesystem::path& commandLine,
                                  const std::filesystem::path& mostRecent);

// The status-bar caption of a variable sort order (0 id, 1 alphabetical, 2 group).
std::string SortOrderCaption(int order);
// The next variable sort order: 0 to 1, 1 to 2, 2 (and anything else) to 0.
int NextSortOrder(int order);

// A pen width for an output device: widened by the ratio of the output's vertical dots per inch
// to the screen's when that ratio is above 1, otherwise unchanged.
int PrinterScale(int screenDpiY, int outputDpiY, int length);

// Shows a database error's message in a warning box (the error is not used afterwards).
void ReportDBException(const std::exception& error);

} // namespace corvath
