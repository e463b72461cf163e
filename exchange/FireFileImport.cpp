/*
 * Writes the log lines, progress window and summary text that the fire-file readers share. Log
 * output goes through FireLog, so a null log silences a message while the field checks still
 * answer true for a record to refuse. A reader makes a FireFileProgress for its file, calls Pump
 * between records and stops once it answers false. The field checks run before a record is stored,
 * and the counts gathered on the way end in FireRunSummary.
 */
#include "exchange/FireFileImport.h"

#include "exchange/LineInput.h"

#include <cstdarg>
#include <cstring>

void FireLog(std::FILE* log, const char* format, ...)
{
    // Returning before va_start matters: once a va_list is started, va_end has to run in the same
    // function.
    if (!log)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(log, format, args);
    va_end(args);
}

FireFileProgress::FireFileProgress(std::FILE* log, const std::filesystem::path& path,
                                   const std::string& caption, const char* separator)
{
    // The separator serves as the printf format itself, so it must take exactly one string;
    // another conversion in it would read an argument that is not there.
    FireLog(log, separator, path.string().c_str());
    m_working = platform::Get().StartWorking(caption);
    if (m_working)
    {
        m_working->Reset();
        m_working->SetMessage("Reading: " + path.string());
        m_working->SetCaption(caption);
    }
}

bool FireFileProgress::Pump() const
{
    // No dialog counts as "go on". With one, messages are pumped first, so a press of Cancel
    // handled in this call is already seen by Cancelled().
    return !m_working || (m_working->Pump() && !m_working->Cancelled());
}

void FireFileProgress::SetCount(long count) const
{
    if (m_working)
        m_working->SetCount(count);
}

bool FireTypeFilter::Imports(int code) const
{
    // The place of a code in kCodes is also its place in selected: code 13 is at index 2 and
    // answers selected[2]. Reordering one array without the other would import the wrong types.
    for (std::size_t i = 0; i < kCodes.size(); ++i)
        if (kCodes[i] == code)
            return selected[i];
    return false;
}

bool FireTypeFilter::Importable(int code)
{
    for (int c : kCodes)
        if (c == code)
            return true;
    return false;
}

FireTypeFilter FireTypeFilter::All()
{
    FireTypeFilter f;
    f.selected.fill(true);
    return f;
}

bool FireFieldHasControlByte(std::FILE* log, long recordNo, const char* field,
                             const std::string& text, bool key, const std::string& lines)
{
    // Both searches give the position of the byte found, or npos for a clean field; the position
    // is needed below to name the byte in the log.
    const std::size_t at = key ? KeyControlByte(text) : ControlByte(text);
    if (at == std::string::npos)
        return false;
    // A line feed in a field is a line break its quotes kept: no fire's text holds one.
    if (text[at] == '\n')
        FireLog(log,
                "\tRecord Number %ld%s, %s holds a line break within its quotes: a fire's texts "
                "hold none, the record is not read.\n",
                recordNo, lines.c_str(), field);
    else
        FireLog(log, "\tRecord Number %ld%s, %s holds the control byte %s.\n", recordNo,
                lines.c_str(), field, KeyControlName(text, at).c_str());
    return true;
}

bool FireFieldTooLong(std::FILE* log, long recordNo, const char* field, const std::string& text,
                      std::size_t limit)
{
    // A field of exactly limit bytes still passes: with a limit of 10, 10 bytes are read and 11
    // are refused.
    if (text.size() <= limit)
        return false;
    FireLog(log, "\tRecord Number %ld, %s is longer than %zu characters: the record is not read.\n",
            recordNo, field, limit);
    return true;
}

std::string RecordLines(long first, long last)
{
    if (first <= 0)
        return {};
    if (last > first)
        return " (lines " + std::to_string(first) + " to " + std::to_string(last) + ")";
    return " (line " + std::to_string(first) + ")";
}

void LogMissingAcres(std::FILE* log, long recordNo, const std::string& lines)
{
    FireLog(log, "\tRecord Number %ld%s, Missing required field: Total Acres.\n", recordNo,
            lines.c_str());
}

void LogFireLineTooLong(std::FILE* log, long lineNo, std::size_t limit)
{
    FireLog(log, "\tError: Line Number %ld is longer than %zu characters: it was not read.\n",
            lineNo, limit);
}

void LogFireReadError(std::FILE* log, long lineNo, int error)
{
    // The error is an errno value handed in by the caller, who must take it right after the failed
    // read, since later library calls may change errno.
    FireLog(log,
            "\tError: the file could not be read after line %ld (%s): the rest of the file was "
            "not imported.\n",
            lineNo, std::strerror(error));
}

void LogNotAFireFile(std::FILE* log, const std::filesystem::path& path, const char* kind,
                     const std::string& why)
{
    FireLog(log, "\tError: %s is not %s: %s.\n", path.string().c_str(), kind, why.c_str());
}

std::string FireRunSummary(const std::string& standard, const FireRunCounts& counts)
{
    std::string text = standard;
    char buf[96];
    // This line is written even for 0 fires, unlike those below. A 64-bit long takes at most 20
    // characters, so the longest of these lines fits the buffer.
    std::snprintf(buf, sizeof buf, "\n%ld fires were added.", counts.added);
    text += buf;
    if (counts.updated > 0)
    {
        std::snprintf(buf, sizeof buf, "\n%ld fires were updated.", counts.updated);
        text += buf;
    }
    if (counts.newUnits > 0)
    {
        std::snprintf(buf, sizeof buf, "\n%ld new Fire Units were created.", counts.newUnits);
        text += buf;
    }
    if (counts.newSubunits > 0)
    {
        std::snprintf(buf, sizeof buf, "\n%ld new Fire SubUnits were created.", counts.newSubunits);
        text += buf;
    }
    return text;
}
