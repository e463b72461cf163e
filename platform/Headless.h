// Services for tests and command-line tools: no window opens. Every message is recorded with its
// answer; questions are answered from a script in order, and once the script is empty by the
// default for the buttons shown (Ok, Yes, Retry; Cancel or No where that is the default button).
#pragma once

#include "Platform.h"

#include <deque>
#include <vector>

namespace platform
{

struct RecordedMessage
{
    std::string text;
    std::string caption;
    Buttons buttons;
    Icon icon;
    Answer answer;
    ButtonLabels labels; // empty texts: the usual buttons
};

class HeadlessServices : public Services
{
public:
    HeadlessServices();

    Answer Message(const std::string& text, const std::string& caption, Buttons buttons,
                   Icon icon) override;
    Answer Message(const std::string& text, const std::string& caption, Buttons buttons, Icon icon,
                   const ButtonLabels& labels) override;
    std::unique_ptr<Working> StartWorking(const std::string& caption) override;
    void BeginBusy() override { ++m_busyDepth; }
    void EndBusy() override
    {
        if (m_busyDepth > 0)
            --m_busyDepth;
    }
    void SetStatusText(const std::string& text) override { m_statusText = text; }
    std::filesystem::path ProgramFolder() const override { return m_programFolder; }
    std::time_t Now() const override;

    // Scripting.
    void QueueAnswer(Answer answer) { m_answers.push_back(answer); }
    void SetProgramFolder(const std::filesystem::path& folder) { m_programFolder = folder; }
    // A fixed clock (0 returns to the real one).
    void SetNow(std::time_t when) { m_now = when; }
    // The "Working" dialogs report Cancelled() after this many Pump() calls (-1: never).
    void CancelAfterPumps(long pumps) { m_cancelAfterPumps = pumps; }

    // What happened.
    const std::vector<RecordedMessage>& Messages() const { return m_messages; }
    void ClearMessages() { m_messages.clear(); }
    bool HasMessageContaining(const std::string& fragment) const;
    int BusyDepth() const { return m_busyDepth; }
    const std::string& StatusText() const { return m_statusText; }
    long PumpCount() const { return m_pumps; }
    int WorkingDialogsOpened() const { return m_workingOpened; }
    const std::vector<std::string>& WorkingMessages() const { return m_workingMessages; }

private:
    friend class HeadlessWorking;
    std::vector<RecordedMessage> m_messages;
    std::deque<Answer> m_answers;
    std::filesystem::path m_programFolder;
    std::time_t m_now = 0;
    int m_busyDepth = 0;
    std::string m_statusText;
    long m_cancelAfterPumps = -1;
    long m_pumps = 0;
    int m_workingOpened = 0;
    std::vector<std::string> m_workingMessages;
};

// Installs a HeadlessServices for the lifetime of the object and puts back the previous ones.
class ScopedHeadless
{
public:
    ScopedHeadless() : m_previous(Install(&services)) {}
    ~ScopedHeadless() { Install(m_previous); }
    HeadlessServices services;

private:
    Services* m_previous;
};

} // namespace platform
