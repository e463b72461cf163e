#include "app/core/ReportFiles.h"

#include "platform/OutputFile.h"
#include "platform/PlainFile.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvath
{

namespace fs = std::filesystem;

bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec))
    {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec)
            return same;
    }
    const fs::path x = fs::absolute(a, ec).lexically_normal();
    const fs::path y = fs::absolute(b, ec).lexically_normal();
    return x == y;
}

void ReportFileOwner::Opened(const fs::path& path)
{
    if (m_temporary)
        platform::UnmarkOwned(m_openedPath);
    m_openedPath = path;
    m_temporary = false;
}

void ReportFileOwner::MarkTemporary()
{
    if (m_temporary)
        return;
    m_temporary = true;
    m_stamp = platform::MarkOwned(m_openedPath);
}

bool ReportFileOwner::Saved(const fs::path& target)
{
    if (!m_temporary)
        return false;
    m_temporary = false;
    // The file just written is never the one deleted.
    if (SameFile(target, m_openedPath))
    {
        platform::UnmarkOwned(m_openedPath);
        return false;
    }
    // Nor is a file that another window saved its text into meanwhile.
    return platform::ReleaseOwned(m_openedPath, m_stamp);
}

bool ReportFileOwner::Closed()
{
    if (!m_temporary)
        return false;
    m_temporary = false;
    return platform::ReleaseOwned(m_openedPath, m_stamp);
}

bool ReadTextFile(const fs::path& path, std::string& text)
{
    text.clear();
    // Only a plain file, never waited for (a named pipe's open would wait for its writer).
    std::FILE* in = platform::OpenPlainForReading(path);
    if (!in)
        return false;
    char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        text.append(chunk, got);
    const bool read = !std::ferror(in);
    std::fclose(in);
    if (!read)
        return false;
    // Text mode: a CR before a line end is not part of the text.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    text.swap(out);
    return true;
}

CopyResult CopyTextFile(const fs::path& from, const fs::path& to, int* errorNumber)
{
    std::FILE* in = platform::OpenPlainForReading(from);
    if (!in)
        return CopyResult::InputError;
    // A file copied onto itself (by this path, another spelling or a link) stays as it is:
    // opening it for writing would empty it before the first read.
    if (SameFile(from, to))
    {
        std::fclose(in);
        return CopyResult::Ok;
    }
    platform::OutputFile out(to);
    if (!out.IsOpen())
    {
        std::fclose(in);
        if (errorNumber)
            *errorNumber = out.Error();
        return CopyResult::TargetError;
    }
    // Every read is checked, and the output checks its writes and its close: a full disk or an
    // unreadable input must not pass for a copy, and leaves no partial copy behind.
    CopyResult result = CopyResult::Ok;
    int error = 0;
    std::vector<char> buffer(1 << 16);
    for (;;)
    {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got > 0 && !out.Write(std::string_view(buffer.data(), got)))
            break;
        if (got < buffer.size())
        {
            if (std::ferror(in))
            {
                error = errno;
                result = CopyResult::ReadError;
            }
            break;
        }
    }
    std::fclose(in);
    if (result == CopyResult::Ok)
    {
        error = out.Commit();
        if (error != 0)
            result = CopyResult::WriteError;
    }
    else
        out.Discard();
    if (result != CopyResult::Ok && errorNumber)
        *errorNumber = error;
    return result;
}

std::string SaveLoadMessage(int errorNumber, bool saving, const std::string& path)
{
    return platform::FileErrorMessage(errorNumber, saving, path);
}

std::vector<PageRange> Paginate(std::size_t end, const std::function<std::size_t(std::size_t)>& fit)
{
    std::vector<PageRange> pages;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t next = fit ? fit(start) : start;
        if (next <= start && !(pages.empty() && end == 0))
        {
            // Nothing fits: one page shows what it can (nothing), then the loop stops.
            if (pages.empty())
                pages.push_back({start, start});
            break;
        }
        pages.push_back({start, next < end ? next : end});
        if (next >= end)
            break;
        start = next;
    }
    return pages;
}

int LinesPerPage(int printableHeight, int lineHeight)
{
    if (printableHeight <= 0 || lineHeight <= 0)
        return 0;
    return printableHeight / lineHeight;
}

std::vector<PageRange> PaginateLines(std::size_t lineCount, int linesPerPage)
{
    return Paginate(
        lineCount, [&](std::size_t start)
        { return linesPerPage > 0 ? start + static_cast<std::size_t>(linesPerPage) : start; });
}

TwipsPage OneInchMarginPage(int horzResPixels, int horzPixelsPerInch, int vertResPixels,
                            int vertPixelsPerInch)
{
    TwipsPage page;
    if (horzPixelsPerInch > 0)
        page.width = (horzResPixels / horzPixelsPerInch) * 1440;
    if (vertPixelsPerInch > 0)
        page.height = (vertResPixels / vertPixelsPerInch) * 1440;
    page.textLeft = kLogMarginTwips;
    page.textTop = kLogMarginTwips;
    page.textRight = page.width - kLogMarginTwips;
    page.textBottom = page.height - kLogMarginTwips;
    return page;
}

} // namespace corvath
