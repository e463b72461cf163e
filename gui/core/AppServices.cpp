/*
 * Stateless helpers that turn image types, paths, sort orders and pen widths into what dialogs,
 * the status bar and drawing need; an unknown code gets a default instead of an error. The choice
 * of the start database tests a candidate by really opening it, and hands a refusal back as text
 * for the caller to show. Messages go through the platform services, so no toolkit header is
 * needed.
 */
#include "AppServices.h"

#include "platform/Platform.h"
#include "platform/PlainFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <system_error>

namespace corvath
{

namespace
{
std::string Lower(std::string text)
{
    // Each byte is taken as unsigned char because tolower is undefined for negative values, which
    // UTF-8 bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only the text is lowered, so the tail must be given in lower case. The length is tested first:
// for a shorter text the subtraction would wrap round and substr would throw.
bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && Lower(text.substr(text.size() - tail.size())) == tail;
}
} // namespace

std::string ImageFilter(int imageType)
{
    switch (imageType)
    {
    case kImagePng:
        return "PNG Files (*.png)|*.png|Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|GIF "
               "Files (*.gif)|*.gif|TIFF Files (*.tif)|*.tif|All Files (*.*)|*.*||";
    case kImageJpg:
        return "JPEG Files (*.jpg)|*.jpg|PNG Files (*.png)|*.png|Bitmap Files (*.bmp)|*.bmp|GIF "
               "Files (*.gif)|*.gif|TIFF Files (*.tif)|*.tif|All Files (*.*)|*.*||";
    case kImageTif:
        return "TIFF Files (*.tif)|*.tif|PNG Files (*.png)|*.png|Bitmap Files (*.bmp)|*.bmp|JPEG "
               "Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|All Files (*.*)|*.*||";
    case kImageGif:
        return "GIF Files (*.gif)|*.gif|Bitmap Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png|JPEG "
               "Files (*.jpg)|*.jpg|TIFF Files (*.tif)|*.tif|All Files (*.*)|*.*||";
    default:
        return "Bitmap Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png|JPEG Files (*.jpg)|*.jpg|GIF "
               "Files (*.gif)|*.gif|TIFF Files (*.tif)|*.tif|All Files (*.*)|*.*||";
    }
}

std::string ImageExtension(int imageType)
{
    switch (imageType)
    {
    case kImagePng:
        return "png";
    case kImageJpg:
        return "jpg";
    case kImageTif:
        return "tif";
    case kImageGif:
        return "gif";
    default:
        return "bmp";
    }
}

int ImageTypeFromExtension(const std::string& extension)
{
    // The whole extension is compared: "PNG" gives 1, but ".png" with its dot falls through to 0.
    const std::string ext = Lower(extension);
    if (ext == "png")
        return kImagePng;
    if (ext == "jpg")
        return kImageJpg;
    if (ext == "gif")
        return kImageGif;
    if (ext == "tif")
        return kImageTif;
    return kImageBmp;
}

std::string WxFilter(const std::string& filter)
{
    std::string out = filter;
    while (!out.empty() && out.back() == '|')
        out.pop_back();
    return out;
}

bool PassesRecentFileFilter(const std::string& path)
{
    // The length is in bytes: "/b.txt" has 6 and passes whatever its ending, "/a/b.txt" has 8 and
    // is refused below.
    if (path.size() <= 7)
        return true;
    return EndsWithNoCase(path, "mdb") || EndsWithNoCase(path, ".cvr") ||
           EndsWithNoCase(path, ".db");
}

std::string FolderOfPath(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return path;
    // For "/b.db" the text before the slash is empty and would name no folder.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::filesystem::path AbsolutePath(const std::filesystem::path& path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // Normalising works on the text alone: "/a/../b" becomes "/b" even where /a is a symbolic
    // link. On an error the path comes back as it was given.
    return ec ? path : absolute.lexically_normal();
}

namespace
{

// Whether the plain file at path can be read: opened (never waiting) and closed again.
bool Readable(const std::filesystem::path& path)
{
    const int fd = platform::OpenPlainFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

// A path on the command line decides alone: when it fails, the recent database is not tried
// instead.
StartDatabase ChooseStartDatabase(const std::filesystem::path& commandLine,
                                  const std::filesystem::path& mostRecent)
{
    StartDatabase start;
    if (commandLine.empty())
    {
        const std::filesystem::path recent = AbsolutePath(mostRecent);
        if (!recent.empty() && Readable(recent))
            start.path = recent;
        return start;
    }
    const std::filesystem::path named = AbsolutePath(commandLine);
    std::error_code ec;
    const bool exists = std::filesystem::exists(named, ec);
    const bool folder = exists && std::filesystem::is_directory(named, ec);
    // Looked at before it is opened: a named pipe's open would wait for another program.
    mode_t mode = 0;
    // Also false for a missing path or a folder, where mode stays 0. Any status but kNotPlainFile
    // counts as plain, which leaves a file that cannot be opened for Readable to find.
    const bool plain =
        exists && !folder && platform::PlainFileStatus(named, &mode) != platform::kNotPlainFile;
    if (plain && Readable(named))
    {
        start.path = named;
        return start;
    }
    // The order matters: plain is false in the first two cases as well, so it must be asked after
    // them.
    const std::string cause =
        !exists  ? "The file does not exist."
        : folder ? "It is a folder, not a database file."
        : !plain ? "It is " + platform::KindOfFile(mode) + ", not a plain file: no database."
                 : "The file cannot be read.";
    start.problem = "Error: Could not open the database named on the command line:\n" +
                    named.string() + "\n" + cause;
    return start;
}

std::string SortOrderCaption(int order)
{
    switch (order)
    {
    case 1:
        return "Current variable sort order: Alphabetical";
    case 2:
        return "Current variable sort order: Group (WX/NFDRS/CFDR)";
    default:
        return "Current variable sort order: ID (cvrClimateOptions table)";
    }
}

int NextSortOrder(int order)
{
    switch (order)
    {
    case 0:
        return 1;
    case 1:
        return 2;
    default:
        return 0;
    }
}

int PrinterScale(int screenDpiY, int outputDpiY, int length)
{
    if (screenDpiY <= 0)
        return length;
    // Divided as double: 600 over 96 is 6.25, so a width of 4 becomes 25, not 24. The product is
    // cut, not rounded: a width of 2 gives 12.
    const double ratio = static_cast<double>(outputDpiY) / screenDpiY;
    if (ratio > 1.0)
        return static_cast<int>(length * ratio);
    return length;
}

// Nothing is rethrown, so the caller carries on after the message.
void ReportDBException(const std::exception& error)
{
    platform::Get().Message(error.what(), "Corvath", platform::Buttons::Ok,
                            platform::Icon::Warning);
}

} // namespace corvath
