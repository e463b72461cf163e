// A window manager on the display of the window tests while an object of this class lives, as on
// every desktop: `openbox` (scripts/install-deps.sh installs it), started with a home folder of
// its own and waited for until it has announced itself on the display. Under a manager the
// manager decides which window is active and where the keyboard goes when a window opens or
// closes (a question closing gives its dialog back the keyboard only once the manager has made the
// dialog active again); without one the keyboard follows the pointer, and a test that passes
// there may fail on the user's desktop. The manager is ended with the object; the windows it
// managed stay on the display.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace wxtest
{

// True once a window manager has announced itself on the display (its check window and the hints
// it supports, among them the request for the size of its frames).
inline bool WindowManagerRuns(Display* display)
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

class WindowManager
{
public:
    // On the display `$DISPLAY` names (that of the window tests).
    WindowManager()
    {
        const char* screen = std::getenv("DISPLAY");
        if (!screen || !*screen)
        {
            problem = "no display";
            return;
        }
        m_home = std::filesystem::temp_directory_path() /
                 ("corvath_manager_" + std::to_string(::getpid()));
        std::error_code ignored;
        std::filesystem::create_directories(m_home, ignored);
        Display* display = XOpenDisplay(screen);
        if (!display)
        {
            problem = std::string("cannot open ") + screen;
            return;
        }
        if (WindowManagerRuns(display))
        {
            // One runs already (the test's display is a desktop's): it is the one used.
            XCloseDisplay(display);
            return;
        }
        XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
        XSync(display, False);
        m_manager = Start(screen);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool runs = false;
        while (m_manager && !(runs = WindowManagerRuns(display)) &&
               std::chrono::steady_clock::now() < until)
        {
            int status = 0;
            if (waitpid(m_manager, &status, WNOHANG) == m_manager)
            {
                m_manager = 0;
                break;
            }
            pollfd events{ConnectionNumber(display), POLLIN, 0};
            if (!XPending(display))
                poll(&events, 1, 100);
            while (XPending(display))
            {
                XEvent event;
                XNextEvent(display, &event);
            }
        }
        XCloseDisplay(display);
        if (!runs)
        {
            std::ifstream in(m_home / "manager.txt");
            problem = "the window manager did not start (scripts/install-deps.sh installs "
                      "openbox): " +
                      std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    ~WindowManager()
    {
        if (m_manager)
        {
            kill(m_manager, SIGTERM);
            waitpid(m_manager, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    std::string problem; // empty once a manager runs on the display

private:
    pid_t Start(const std::string& screen)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (m_home / "manager.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<std::string> env{"HOME=" + m_home.string(), "DISPLAY=" + screen};
        for (char** e = environ; *e; ++e)
        {
            const std::string entry(*e);
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0)
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string name = "openbox";
        char* argv[] = {name.data(), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0 ? child : 0;
    }

    std::filesystem::path m_home;
    pid_t m_manager = 0;
};

} // namespace wxtest
