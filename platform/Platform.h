// The services that logic code asks of the desktop: message boxes, the "Working" dialog with its
// cancel button, the wait cursor, the program and database folders and the clock.
//
// Logic code never includes a toolkit header; it calls platform::Get(). The workbench installs
// the wxWidgets implementation at start-up; tests install a HeadlessServices, which records every
// message and answers questions from a script.
#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace platform
{

enum class Buttons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
    // The questions whose OK or Yes deletes or overwrites: Cancel or No is the default button,
    // the one Enter presses.
    OkCancelDefaultCancel,
    YesNoDefaultNo,
};

enum class Icon
{
    None,
    Information,
    Warning,
    Error,
    Question,
};

enum class Answer
{
    Ok,
    Cancel,
    Yes,
    No,
    Retry,
};

// The texts of a box's two buttons where they are not the usual ones: the first (OK, Yes or
// Retry) and the second (Cancel or No). An empty text keeps the usual one.
struct ButtonLabels
{
    std::string first;
    std::string second;
};

// The modeless "Working" dialog of a long loop on the user-interface thread. Logic code sets its
// texts, calls Pump() between records (the implementation decides how often it really yields)
// and stops when Cancelled() turns true. Destroying the object closes the dialog.
class Working
{
public:
    virtual ~Working() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetMessage(const std::string& message) = 0;
    // The count line ("%d" of the records done); negative hides it.
    virtual void SetCount(long count) = 0;
    // Percentage done, 0 to 100; negative hides the bar.
    virtual void SetProgress(int percent) = 0;
    // Lets the interface breathe. Returns false once the user has pressed Cancel.
    virtual bool Pump() = 0;
    virtual bool Cancelled() const = 0;
    virtual void Reset() = 0;
};

class Services
{
public:
    virtual ~Services() = default;

    // A message box; returns the button the user pressed.
    virtual Answer Message(const std::string& text, const std::string& caption = "Corvath",
                           Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;
    // The same box with buttons of its own texts; the answer is the button's usual one (the first
    // of OkCancel answers Ok). Where the desktop cannot name buttons, they keep their texts.
    virtual Answer Message(const std::string& text, const std::string& caption, Buttons buttons,
                           Icon icon, const ButtonLabels& labels)
    {
        (void)labels;
        return Message(text, caption, buttons, icon);
    }

    // Opens the "Working" dialog; it closes when the returned object is destroyed.
    virtual std::unique_ptr<Working> StartWorking(const std::string& caption = "Working") = 0;

    // The wait cursor; calls nest.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;

    // A line in the main frame's status bar (ignored where there is none).
    virtual void SetStatusText(const std::string& text) = 0;

    // The folder of the programs, the template database, bitmaps and readme.txt.
    virtual std::filesystem::path ProgramFolder() const = 0;

    // The wall clock. Tests fix it so that reports with time stamps can be compared.
    virtual std::time_t Now() const = 0;
};

// The installed services. Until something is installed a HeadlessServices answers.
Services& Get();

// Installs services and returns the previous ones (which the caller keeps alive).
Services* Install(Services* services);

// Keeps the wait cursor on for the lifetime of the object.
class BusyCursor
{
public:
    BusyCursor() { Get().BeginBusy(); }
    ~BusyCursor() { Get().EndBusy(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Shortcuts for the common message boxes.
inline void ShowError(const std::string& text)
{
    Get().Message(text, "Corvath", Buttons::Ok, Icon::Error);
}
inline void ShowWarning(const std::string& text)
{
    Get().Message(text, "Corvath", Buttons::Ok, Icon::Warning);
}
inline void ShowInfo(const std::string& text)
{
    Get().Message(text, "Corvath", Buttons::Ok, Icon::Information);
}
inline bool AskYesNo(const std::string& text, const std::string& caption = "Corvath")
{
    return Get().Message(text, caption, Buttons::YesNo, Icon::Question) == Answer::Yes;
}
// A question whose Yes deletes or overwrites: No is the default button.
inline bool AskYesNoDefaultNo(const std::string& text, const std::string& caption = "Corvath")
{
    return Get().Message(text, caption, Buttons::YesNoDefaultNo, Icon::Question) == Answer::Yes;
}

// strftime in the C locale on local time; an empty string on failure.
std::string FormatTime(std::time_t when, const char* format);

// The current time, formatted ("%Y/%m/%d-%H:%M:%S" and the like).
std::string NowText(const char* format);

// The process's own executable folder (where the programs and their files are installed).
std::filesystem::path ExecutableFolder();

} // namespace platform
