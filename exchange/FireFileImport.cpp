#include "exchange/FireFileImport.h"

#include <cstdarg>

void FireLog(std::FILE* log, const char* format, ...)
{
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
    return !m_working || (m_working->Pump() && !m_working->Cancelled());
}

void FireFileProgress::SetCount(long count) const
{
    if (m_working)
        m_working->SetCount(count);
}

bool FireTypeFilter::Imports(int code) const
{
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
