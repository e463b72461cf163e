/*
 * Holds a pointer to the desktop services in use and falls back to a HeadlessServices when none is
 * installed. Callers reach the services through Get(), and NowText takes its time from there too,
 * so a fixed clock reaches formatted stamps. The headless side answers message boxes from a queue
 * or by a rule per button set and records each box. Its Working object writes into the
 * HeadlessServices that opened it, so that owner must outlive it.
 */
#include "Platform.h"
#include "Headless.h"

#include <array>
#include <clocale>
#include <system_error>
#include <unistd.h>

namespace platform
{

namespace
{
// Not owned here; null means that the fallback answers.
Services* g_installed = nullptr;

// Built at the first call that finds nothing installed, then kept, so what it records lasts from
// one call to the next.
Services& Fallback()
{
    static HeadlessServices fallback;
    return fallback;
}
} // namespace

Services& Get()
{
    return g_installed ? *g_installed : Fallback();
}

// Null brings the fallback back. Passing the returned pointer to a later call restores the earlier
// state, even when that pointer is null.
Services* Install(Services* services)
{
    Services* previous = g_installed;
    g_installed = services;
    return previous;
}

std::string FormatTime(std::time_t when, const char* format)
{
    std::tm parts{};
    if (!localtime_r(&when, &parts))
        return {};
    std::array<char, 256> buffer{};
    // strftime's numeric fields do not depend on the locale; the formats used here hold no names.
    const size_t n = std::strftime(buffer.data(), buffer.size(), format, &parts);
    // strftime gives 0 when the result and its terminator exceed the 256 bytes, which ends here as
    // an empty string.
    return std::string(buffer.data(), n);
}

std::string NowText(const char* format)
{
    return FormatTime(Get().Now(), format);
}

std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable link the current folder stands in; the error-code overload keeps a second
    // failure from throwing.
    if (ec)
        return std::filesystem::current_path(ec);
    return self.parent_path();
}

// ---------------------------------------------------------------------------------------------
// Headless services

class HeadlessWorking : public Working
{
public:
    explicit HeadlessWorking(HeadlessServices& owner) : m_owner(owner) {}
    void SetCaption(const std::string&) override {}
    void SetMessage(const std::string& message) override
    {
        m_owner.m_workingMessages.push_back(message);
    }
    void SetCount(long) override {}
    void SetProgress(int) override {}
    bool Pump() override
    {
        ++m_owner.m_pumps;
        // With a limit of 3 the third Pump returns false. The count belongs to the owner and Reset
        // leaves it alone, so a Pump after Reset cancels again while the count is at the limit or
        // past it.
        if (m_owner.m_cancelAfterPumps >= 0 && m_owner.m_pumps >= m_owner.m_cancelAfterPumps)
            m_cancelled = true;
        return !m_cancelled;
    }
    bool Cancelled() const override { return m_cancelled; }
    void Reset() override { m_cancelled = false; }

private:
    HeadlessServices& m_owner;
    bool m_cancelled = false;
};

HeadlessServices::HeadlessServices() : m_programFolder(ExecutableFolder()) {}

Answer HeadlessServices::Message(const std::string& text, const std::string& caption,
                                 Buttons buttons, Icon icon)
{
    return Message(text, caption, buttons, icon, ButtonLabels());
}

Answer HeadlessServices::Message(const std::string& text, const std::string& caption,
                                 Buttons buttons, Icon icon, const ButtonLabels& labels)
{
    Answer answer;
    // Queued answers are used in order and are not matched against the buttons: a queued Retry is
    // returned for a Yes/No box too.
    if (!m_answers.empty())
    {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    else
    {
        switch (buttons)
        {
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            answer = Answer::Yes;
            break;
        case Buttons::RetryCancel:
            answer = Answer::Retry;
            break;
        case Buttons::OkCancelDefaultCancel:
            answer = Answer::Cancel; // what Enter presses
            break;
        case Buttons::YesNoDefaultNo:
            answer = Answer::No;
            break;
        default:
            answer = Answer::Ok;
            break;
        }
    }
    m_messages.push_back({text, caption, buttons, icon, answer, labels});
    return answer;
}

std::unique_ptr<Working> HeadlessServices::StartWorking(const std::string&)
{
    ++m_workingOpened;
    return std::make_unique<HeadlessWorking>(*this);
}

std::time_t HeadlessServices::Now() const
{
    // Zero stands for "not fixed", so the epoch itself cannot be set as the time.
    return m_now != 0 ? m_now : std::time(nullptr);
}

bool HeadlessServices::HasMessageContaining(const std::string& fragment) const
{
    for (const auto& m : m_messages)
        if (m.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

} // namespace platform
