#include "platform/LineInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

CLineInput::CLineInput(std::FILE* in, std::size_t maxLine, Ends ends)
    : m_in(in), m_maxLine(maxLine), m_dropBlanks(ends == Ends::DropBlanks)
{
}

void CLineInput::SkipMark()
{
    if (m_started)
        return;
    m_started = true;
    while (m_len - m_pos < 3 && Fill())
    {
    }
    if (m_len - m_pos >= 3 && std::memcmp(m_buf + m_pos, "\xEF\xBB\xBF", 3) == 0)
        m_pos += 3;
}

void CLineInput::SkipLineMark()
{
    if (!m_atLineStart)
        return;
    m_atLineStart = false;
    // A carriage return may still wait for its line feed, which belongs to the line before.
    if (m_afterCr)
    {
        while (m_pos == m_len && Fill())
        {
        }
        if (m_pos < m_len && m_buf[m_pos] == '\n')
        {
            ++m_pos;
            m_afterCr = false;
        }
        else if (m_pos < m_len)
            m_afterCr = false;
    }
    while (m_len - m_pos < 3 && Fill())
    {
    }
    if (m_len - m_pos >= 3 && std::memcmp(m_buf + m_pos, "\xEF\xBB\xBF", 3) == 0)
        m_pos += 3;
}

bool CLineInput::NextLine(std::string& line)
{
    SkipMark();
    SkipLineMark();
    line.clear();
    m_overlong = false;
    m_ended = false;
    m_lineLength = 0;
    bool any = false;
    for (;;)
    {
        if (m_pos == m_len && !Fill())
        {
            if (any && !m_failed)
            {
                ++m_lineNumber;
                if (m_dropBlanks)
                    DropTrailingBlanks(line);
                return true;
            }
            return false;
        }
        if (m_afterCr)
        {
            m_afterCr = false;
            if (m_buf[m_pos] == '\n')
            {
                ++m_pos;
                continue;
            }
        }
        // The bytes up to the next line end, or all that the buffer holds, are taken at once.
        const char* const start = m_buf + m_pos;
        const char* const end = m_buf + m_len;
        const char* stop = start;
        while (stop != end && *stop != '\n' && *stop != '\r')
            ++stop;
        const std::size_t n = static_cast<std::size_t>(stop - start);
        if (n > 0)
        {
            any = true;
            m_lineLength += n;
            const std::size_t room = line.size() < m_maxLine ? m_maxLine - line.size() : 0;
            line.append(start, n < room ? n : room);
            if (n > room)
                m_overlong = true;
            m_pos += n;
        }
        if (stop != end)
        {
            m_afterCr = *stop == '\r';
            ++m_pos;
            ++m_lineNumber;
            m_ended = true;
            m_atLineStart = true;
            if (m_dropBlanks)
                DropTrailingBlanks(line);
            return true;
        }
    }
}

// Blanks and tabs that end a delimited line are no part of it: an editor or an export that pads
// its lines leaves no blank after the last field (a tab there would end the last field with a
// control byte, or make a date or a header no longer what it is).
void CLineInput::DropTrailingBlanks(std::string& line)
{
    std::size_t n = line.size();
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t'))
        --n;
    line.resize(n);
}

int CLineInput::FirstUnit()
{
    SkipMark();
    while (m_len - m_pos < 2 && Fill())
    {
    }
    if (m_len - m_pos < 2)
        return -1;
    return static_cast<unsigned char>(m_buf[m_pos]) |
           (static_cast<unsigned char>(m_buf[m_pos + 1]) << 8);
}

bool CLineInput::NextBlock(unsigned char* block, std::size_t size)
{
    SkipMark();
    if (size > sizeof m_buf)
        return false;
    while (m_len - m_pos < size && Fill())
    {
    }
    if (m_len - m_pos < size)
        return false;
    std::memcpy(block, m_buf + m_pos, size);
    m_pos += size;
    return true;
}

std::size_t CLineInput::TakeRest(unsigned char* block, std::size_t size)
{
    const std::size_t n = std::min(size, m_len - m_pos);
    std::memcpy(block, m_buf + m_pos, n);
    m_pos += n;
    return n;
}

// Reads more bytes behind those not yet taken; false at the end or on an error.
bool CLineInput::Fill()
{
    if (m_eof || m_failed)
        return false;
    if (m_pos > 0)
    {
        std::memmove(m_buf, m_buf + m_pos, m_len - m_pos);
        m_len -= m_pos;
        m_pos = 0;
    }
    if (m_len == sizeof m_buf)
        return true;
    const std::size_t got = std::fread(m_buf + m_len, 1, sizeof m_buf - m_len, m_in);
    m_len += got;
    if (got == 0)
    {
        if (std::ferror(m_in))
        {
            m_failed = true;
            m_error = errno;
        }
        else
            m_eof = true;
        return false;
    }
    return true;
}
