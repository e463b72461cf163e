// A program of the project run as a user runs it on a desktop, for a window test that works it
// through the display: a display server of the test's own with a window manager (openbox, which
// scripts/install-deps.sh installs), the program started on it, its windows found by name, and
// keys and clicks sent through the display's test extension (XTest), as the user's keyboard and
// mouse send them. Needs X11 and XTst (the window tests of tests/app link them).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace desktop
{

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts `words` in `folder` with this process's environment but for `set` ("NAME=value"), its
// terminal into `output`; `keep` (when not -1) is passed on as its descriptor 3. The process id,
// or 0 when it could not start.
inline pid_t Spawn(std::vector<std::string> words, const std::vector<std::string>& set,
                   const fs::path& folder, const fs::path& output, int keep = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (keep != -1)
        posix_spawn_file_actions_adddup2(&actions, keep, 3);
    std::vector<std::string> env = set;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry(*e);
        const auto named = [&entry](const std::string& s)
        { return entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0; };
        if (std::none_of(set.begin(), set.end(), named))
            env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : 0;
}

// The mapped window at or below `window` whose name begins with `title` and holds `also`; 0 when
// there is none. Under a window manager the programs' windows lie inside the manager's frames.
inline Window FindWindowNamed(Display* display, Window window, const std::string& title,
                              const std::string& also)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name)
    {
        const std::string text(name);
        XFree(name);
        XWindowAttributes attributes{};
        if (text.rfind(title, 0) == 0 && text.find(also) != std::string::npos &&
            XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable)
            return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = FindWindowNamed(display, children[i], title, also);
    if (children)
        XFree(children);
    return found;
}

// Asks the window to close as its title bar's close does.
inline void SendClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// A key pressed and released, with the modifier keys given held down meanwhile.
inline void PressKey(Display* display, KeySym key, std::vector<KeySym> modifiers = {})
{
    for (KeySym m : modifiers)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, m), True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *m), False, CurrentTime);
    XFlush(display);
}

// Digits and lower-case letters typed one key each.
inline void TypeText(Display* display, const std::string& text)
{
    for (char c : text)
        PressKey(display, static_cast<KeySym>(static_cast<unsigned char>(c)));
}

// Waits (up to a minute, while `child` runs) for a window named beginning with `title` and
// holding `also`; 0 when none came.
inline Window WaitForWindow(Display* display, pid_t child, const std::string& title,
                            const std::string& also)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until)
    {
        if (const Window found = FindWindowNamed(display, DefaultRootWindow(display), title, also))
            return found;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// Whether `w` is `ancestor` or lies inside it.
inline bool Inside(Display* display, Window ancestor, Window w)
{
    while (w && w != DefaultRootWindow(display))
    {
        if (w == ancestor)
            return true;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        w = parent;
    }
    return false;
}

// Waits (up to a minute) until the window has the keyboard focus of the display: the focus lies
// in it, or on the manager's frame around it.
inline bool WaitForFocus(Display* display, Window window)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until)
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus > PointerRoot &&
            (Inside(display, window, focus) || Inside(display, focus, window)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// True once a window manager has announced itself on the display.
inline bool ManagerRuns(Display* display)
{
    const auto property = [display](const char* name, Atom type)
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        const bool found =
            XGetWindowProperty(display, DefaultRootWindow(display),
                               XInternAtom(display, name, False), 0, 1024, False, type, &actualType,
                               &format, &count, &left, &data) == Success &&
            actualType == type && count > 0;
        std::vector<Atom> atoms;
        if (found && format == 32)
            atoms.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
        if (data)
            XFree(data);
        return std::make_pair(found, atoms);
    };
    if (!property("_NET_SUPPORTING_WM_CHECK", XA_WINDOW).first)
        return false;
    const auto [supported, hints] = property("_NET_SUPPORTED", XA_ATOM);
    const Atom frameExtents = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    return supported && std::find(hints.begin(), hints.end(), frameExtents) != hints.end();
}

// A display of the test's own, of the given screen ("1280x1024x24"), with openbox running on it.
// `problem` says what failed to start.
class ManagedDisplay
{
public:
    ManagedDisplay(const std::string& screen, const fs::path& folder)
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
        {
            problem = "no pipe";
            return;
        }
        // The server writes its display number on the descriptor once it takes clients.
        m_server = Spawn(
            {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
            {"HOME=" + folder.string()}, folder, folder / "server.txt", ready[1]);
        close(ready[1]);
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        while (m_server && number.find('\n') == std::string::npos && poll(&wait, 1, 60000) > 0)
        {
            char c = 0;
            if (read(ready[0], &c, 1) != 1)
                break;
            number += c;
        }
        close(ready[0]);
        if (number.find('\n') == std::string::npos)
        {
            problem = "the display server did not start: " + ReadFile(folder / "server.txt");
            return;
        }
        name = ":" + number.substr(0, number.find('\n'));
        Display* display = XOpenDisplay(name.c_str());
        if (!display)
        {
            problem = "cannot open " + name;
            return;
        }
        m_manager = Spawn({"openbox"}, {"HOME=" + folder.string(), "DISPLAY=" + name}, folder,
                          folder / "manager.txt");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool runs = false;
        while (m_manager && !(runs = ManagerRuns(display)) &&
               std::chrono::steady_clock::now() < until)
        {
            int status = 0;
            if (waitpid(m_manager, &status, WNOHANG) == m_manager)
            {
                m_manager = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        XCloseDisplay(display);
        if (!runs)
            problem = "the window manager did not start (scripts/install-deps.sh installs "
                      "openbox): " +
                      ReadFile(folder / "manager.txt");
    }
    ~ManagedDisplay()
    {
        for (pid_t* process : {&m_manager, &m_server})
            if (*process)
            {
                kill(*process, SIGTERM);
                waitpid(*process, nullptr, 0);
            }
    }
    ManagedDisplay(const ManagedDisplay&) = delete;
    ManagedDisplay& operator=(const ManagedDisplay&) = delete;

    std::string name; // ":N"
    std::string problem;

private:
    pid_t m_server = 0;
    pid_t m_manager = 0;
};

// Ends a started program: its main window asked to close (the title bar's close), then, when it
// has not ended within a minute, killed. What it printed on the terminal.
inline std::string EndProgram(Display* display, pid_t child, const std::string& mainTitle,
                              const fs::path& terminal)
{
    if (const Window main = FindWindowNamed(display, DefaultRootWindow(display), mainTitle, ""))
        SendClose(display, main);
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool ended = false;
    while (!(ended = waitpid(child, &status, WNOHANG) == child) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!ended)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    return ReadFile(terminal);
}

} // namespace desktop
