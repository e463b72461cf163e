// Both programs started as the user starts them, on the display of the window tests and on a
// display of the test's own where a window manager runs (as on every desktop): the workbench on a
// copy of the demo database and the calculator, each closed through its own window's close (the
// title bar's close, as the desktop sends it) once its window is there. What they print on the
// terminal holds no warning of the toolkit.
#include "tests/support/toolkit_warnings.h"
#include "tests/support/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace
{

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The mapped window at or below `window` whose name begins with `title` and holds `also`; 0 when
// there is none. Under a window manager the programs' windows lie inside the manager's frames.
Window FindWindowNamed(Display* display, Window window, const std::string& title,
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
void SendClose(Display* display, Window window)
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

struct Started
{
    bool windowShown = false;  // its window came on the display
    bool closed = false;       // it ended after the close
    int status = -1;           // its exit status
    int width = 0, height = 0; // its window's size on the display when it came
    std::string printed;       // what it printed on the terminal
};

// Starts `words` in `folder` with the environment of this process but for `set` ("NAME=value"),
// its terminal into `output`; `keep` (when not -1) is passed on as its descriptor 3. The process
// id, or 0 when it could not start (`error` says why).
pid_t Spawn(std::vector<std::string> words, const std::vector<std::string>& set,
            const fs::path& folder, const fs::path& output, int keep = -1, int* error = nullptr)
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
    if (error)
        *error = spawned;
    return spawned == 0 ? child : 0;
}

// Starts a program in `folder` with `args`, its settings kept in that folder, on `screen` (empty:
// the display of the window tests), waits for its window (named beginning with `title` and
// holding `also`), closes it and waits for it to end.
Started StartAndClose(const fs::path& program, const std::vector<std::string>& args,
                      const fs::path& folder, const std::string& screen, const std::string& title,
                      const std::string& also)
{
    Started result;
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    // The settings of the user's own start stay as they are.
    std::vector<std::string> set{"HOME=" + folder.string()};
    if (!screen.empty())
        set.push_back("DISPLAY=" + screen);
    int error = 0;
    const pid_t child = Spawn(words, set, folder, folder / "terminal.txt", -1, &error);
    if (!child)
    {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
        return result;
    }

    Display* display = XOpenDisplay(screen.empty() ? nullptr : screen.c_str());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    bool ended = false;
    int status = 0;
    Window window = 0;
    while (display && !ended && std::chrono::steady_clock::now() < until)
    {
        window = FindWindowNamed(display, DefaultRootWindow(display), title, also);
        if (window)
            break;
        ended = waitpid(child, &status, WNOHANG) == child;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    result.windowShown = window != 0;
    XWindowAttributes attributes{};
    if (window && XGetWindowAttributes(display, window, &attributes))
    {
        result.width = attributes.width;
        result.height = attributes.height;
    }
    if (window)
        SendClose(display, window);
    while (!ended && std::chrono::steady_clock::now() < until)
    {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    if (display)
        XCloseDisplay(display);
    result.closed = ended && window;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.printed = Read(folder / "terminal.txt");
    return result;
}

// A display of the test's own, of the given screen ("1280x1024x24"), with a window manager
// running on it, as on the desktop. `problem` says what failed to start.
class ManagedDisplay
{
public:
    ManagedDisplay(const std::string& screen, const fs::path& folder, bool manager = true)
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
            problem = "the display server did not start: " + Read(folder / "server.txt");
            return;
        }
        name = ":" + number.substr(0, number.find('\n'));

        if (!manager)
            return; // the bare display
        Display* display = XOpenDisplay(name.c_str());
        if (!display)
        {
            problem = "cannot open " + name;
            return;
        }
        XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
        XSync(display, False);
        m_manager = Spawn({"openbox"}, {"HOME=" + folder.string(), "DISPLAY=" + name}, folder,
                          folder / "manager.txt");
        // Waits for the manager's announcement on the display, or for the manager's end.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool runs = false;
        while (m_manager && !(runs = wxtest::WindowManagerRuns(display)) &&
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
            problem = "the window manager did not start (scripts/install-deps.sh installs "
                      "openbox): " +
                      Read(folder / "manager.txt");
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

class ProgramStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("corvath_start_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

// Starts the workbench on a copy of the demo database, then the calculator, in `folder` on
// `screen` (empty: the display of the window tests), and closes each.
void StartBothAndClose(const fs::path& folder, const std::string& screen)
{
    const fs::path bin(CORVATH_PROGRAM_DIR);
    fs::copy_file(bin / "demo" / "Corvath Demo.cvr", folder / "Start Demo.cvr");
    const struct
    {
        const char* program;
        std::vector<std::string> args;
        const char* title; // the window's name begins so
        const char* also;  // and holds this
        const char* kept;  // the settings file its close writes
    } programs[] = {
        {"corvath", {(folder / "Start Demo.cvr").string()}, "Corvath", "Start Demo", ".Corvath4"},
        {"mireth2", {}, "Mireth", "", "Mireth.cfg"},
    };
    for (const auto& p : programs)
    {
        SCOPED_TRACE(p.program);
        const Started started =
            StartAndClose(bin / p.program, p.args, folder, screen, p.title, p.also);
        EXPECT_TRUE(started.windowShown) << "its window never came: " << started.printed;
        EXPECT_TRUE(started.closed) << "it did not end when its window was closed";
        EXPECT_EQ(started.status, 0);
        EXPECT_TRUE(fs::exists(folder / p.kept)) << "its close kept no settings";
        EXPECT_EQ(wxtest::ToolkitWarnings(started.printed), "");
    }
}

bool ProgramsBuilt()
{
    const fs::path bin(CORVATH_PROGRAM_DIR);
    return fs::exists(bin / "corvath") && fs::exists(bin / "mireth2") &&
           fs::exists(bin / "demo" / "Corvath Demo.cvr");
}

} // namespace

TEST_F(ProgramStart, BothProgramsStartAndCloseWithoutToolkitWarnings)
{
    if (!ProgramsBuilt())
        GTEST_SKIP() << "the programs and the demo database have not been built";
    StartBothAndClose(folder, "");
}

// With a window manager the first window of a program is made before the size of its frame is
// known; the workbench's main window is laid out then, with the place the last run kept or none.
TEST_F(ProgramStart, BothProgramsStartUnderAWindowManagerWithoutToolkitWarnings)
{
    if (!ProgramsBuilt())
        GTEST_SKIP() << "the programs and the demo database have not been built";
    const struct
    {
        const char* screen;
        const char* what;
        const char* kept; // the workbench's settings of the last run
    } cases[] = {
        {"1280x1024x24", "no settings", ""},
        {"800x600x24", "no settings", ""},
        // Smaller than the calculator: its boxes scroll.
        {"640x480x24", "no settings", ""},
        {"1024x768x24", "closed maximised",
         "[MainWindow]\nX=40\nY=30\nWidth=700\nHeight=500\nMaximized=1\n"},
        {"1024x768x24", "kept on no display (not restored)",
         "[MainWindow]\nX=5000\nY=4000\nWidth=900\nHeight=600\nMaximized=0\n"},
        {"800x600x24", "kept smaller than the working-set window needs (not restored)",
         "[MainWindow]\nX=10\nY=10\nWidth=480\nHeight=360\nMaximized=0\n"},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.screen) + ", " + c.what);
        const fs::path home = folder / std::to_string(++n);
        fs::create_directories(home);
        if (*c.kept)
            std::ofstream(home / ".Corvath4") << c.kept;
        const ManagedDisplay display(c.screen, home);
        ASSERT_EQ(display.problem, "");
        StartBothAndClose(home, display.name);
    }
}

// Without a window manager nothing fits a window to the screen: the workbench's main window,
// 1024 by 720 of its own, opens within a screen of 640 by 480 (it ran past it).
TEST_F(ProgramStart, MainWindowFitsASmallScreenWithoutAWindowManager)
{
    if (!ProgramsBuilt())
        GTEST_SKIP() << "the programs and the demo database have not been built";
    const ManagedDisplay display("640x480x24", folder, false);
    ASSERT_EQ(display.problem, "");
    const fs::path bin(CORVATH_PROGRAM_DIR);
    fs::copy_file(bin / "demo" / "Corvath Demo.cvr", folder / "Small Demo.cvr");
    const Started started = StartAndClose(bin / "corvath", {(folder / "Small Demo.cvr").string()},
                                          folder, display.name, "Corvath", "Small Demo");
    ASSERT_TRUE(started.windowShown) << started.printed;
    EXPECT_TRUE(started.closed);
    EXPECT_LE(started.width, 640);
    EXPECT_LE(started.height, 480);
    EXPECT_GE(started.width, 600); // as large as the screen allows
}

namespace
{

// The pointer moved to (x, y) of the screen and its first button pressed and released there, as a
// user clicks, through the display's test extension.
void ClickAt(Display* display, int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

void PressKey(Display* display, KeySym key)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// Waits (up to a minute, while `child` runs) for a window named beginning with `title` and
// holding `also`; 0 when none came.
Window WaitForWindow(Display* display, pid_t child, const std::string& title,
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

// The menus popped up on the display (mapped windows of the toolkit's own, not the manager's).
int MenusShown(Display* display)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int shown = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes a{};
            shown += XGetWindowAttributes(display, children[i], &a) && a.override_redirect &&
                     a.map_state == IsViewable && a.width > 40 && a.height > 40;
        }
    if (children)
        XFree(children);
    return shown;
}

// Waits (up to `limit`) until `menus` menus are popped up.
bool WaitForMenus(Display* display, int menus,
                  std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (MenusShown(display) < menus)
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Waits (up to a minute) until something dark is drawn in the 16 x 16 pixels around (x, y) of
// the screen, as a box's frame or a button's label is once its window has been painted.
bool WaitForDrawing(Display* display, int x, int y)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until)
    {
        int dark = 0;
        if (XImage* image = XGetImage(display, DefaultRootWindow(display), x - 8, y - 8, 16, 16,
                                      AllPlanes, ZPixmap))
        {
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j < 16; ++j)
                {
                    const unsigned long pixel = XGetPixel(image, i, j);
                    const unsigned long sum =
                        ((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff);
                    dark += sum < 3 * 160;
                }
            XDestroyImage(image);
        }
        if (dark > 4)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

// As a user works on a desktop (a window manager runs): the workbench started on a copy of the
// demo database (the main window at the place and size it takes without settings), the
// climatology window opened from the toolbar, a statistics graph of the energy release component
// run there, then File > Print Preview > Graph, the program's first preview, each by the mouse
// and keys through the display. Nothing the program prints on the terminal is a warning of the
// toolkit or of the drawing library under it (a preview frame shown before it had its size drew
// its control bar's buttons at negative heights; the climatology window's menus, put up before
// its tab was placed, drew the tab unplaced).
TEST_F(ProgramStart, FirstPrintPreviewPrintsNoToolkitWarning)
{
    if (!ProgramsBuilt())
        GTEST_SKIP() << "the programs and the demo database have not been built";
    const ManagedDisplay screen("1280x1024x24", folder);
    ASSERT_EQ(screen.problem, "");
    const fs::path bin(CORVATH_PROGRAM_DIR);
    fs::copy_file(bin / "demo" / "Corvath Demo.cvr", folder / "Start Demo.cvr");
    int error = 0;
    const pid_t child = Spawn({(bin / "corvath").string(), (folder / "Start Demo.cvr").string()},
                              {"HOME=" + folder.string(), "DISPLAY=" + screen.name}, folder,
                              folder / "terminal.txt", -1, &error);
    ASSERT_NE(child, 0) << std::strerror(error);
    Display* display = XOpenDisplay(screen.name.c_str());
    ASSERT_NE(display, nullptr);
    const auto finish = [&]
    {
        if (const Window main = FindWindowNamed(display, DefaultRootWindow(display), "Corvath", ""))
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
        XCloseDisplay(display);
        return Read(folder / "terminal.txt");
    };

    const Window main = WaitForWindow(display, child, "Corvath", "Working Set");
    ASSERT_NE(main, 0u) << finish();
    // Where the main window's own area begins on the screen; the places clicked lie in it.
    int left = 0, top = 0;
    Window inside = 0;
    XTranslateCoordinates(display, main, DefaultRootWindow(display), 0, 0, &left, &top, &inside);
    ClickAt(display, left + 233, top + 45); // the toolbar's Climatology button
    ASSERT_NE(WaitForWindow(display, child, "Corvath", "Climatology Options"), 0u) << finish();
    // The row's name drawn: the grid is laid out.
    ASSERT_TRUE(WaitForDrawing(display, left + 101, top + 460)) << finish();
    ClickAt(display, left + 412, top + 460); // Energy Release Component's Stats Graph box
    ASSERT_TRUE(WaitForDrawing(display, left + 872, top + 646)) << finish();
    ClickAt(display, left + 872, top + 646); // Run
    ASSERT_NE(WaitForWindow(display, child, "Corvath", "Statistics Graph"), 0u) << finish();
    // File, clicked again while it has not opened (a click that comes while the graph window's
    // menus are put up, before the toolkit has placed them, reaches none).
    int clicks = 0;
    do
    {
        ClickAt(display, left + 18, top + 12);
        ++clicks;
    } while (!WaitForMenus(display, 1, std::chrono::seconds(5)) && clicks < 10);
    ASSERT_EQ(MenusShown(display), 1) << "File did not open\n" << finish();
    ClickAt(display, left + 73, top + 138); // Print Preview
    PressKey(display, XK_Right);            // its list opened, Graph
    ASSERT_TRUE(WaitForMenus(display, 2)) << "Print Preview did not open\n" << finish();
    PressKey(display, XK_Return);
    const Window preview = WaitForWindow(display, child, "", "Print Preview");
    EXPECT_NE(preview, 0u) << "no preview came";
    if (preview)
        SendClose(display, preview);
    const std::string printed = finish();
    EXPECT_EQ(wxtest::ToolkitWarnings(printed), "");
}

namespace
{

// A mapped window at or below `window` that stands over `owner` (a question of its own).
Window TransientOf(Display* display, Window window, Window owner)
{
    Window over = 0;
    XWindowAttributes attributes{};
    if (window != owner && XGetTransientForHint(display, window, &over) && over == owner &&
        XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
        return window;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count))
        for (unsigned i = 0; i < count && !found; ++i)
            found = TransientOf(display, children[i], owner);
    if (children)
        XFree(children);
    return found;
}

// In the desktop's print dialog, the file printer's row double-clicked once it is listed: chosen,
// and the job printed into the file the dialog offers.
void ChooseFilePrinter(Display* display, pid_t child)
{
    const Window dialog = WaitForWindow(display, child, "Print", "");
    int x = 0, y = 0;
    Window inside = 0;
    XTranslateCoordinates(display, dialog, DefaultRootWindow(display), 0, 0, &x, &y, &inside);
    // "Print to File", the first row of the list of printers.
    if (!WaitForDrawing(display, x + 100, y + 86))
        return;
    for (int i = 0; i < 2; ++i)
    {
        XTestFakeMotionEvent(display, -1, x + 100, y + 86, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    }
    XFlush(display);
}

// Waits (up to a minute, while `child` runs) until one of `files` is there and ends with
// "%%EOF": that one (empty when none came).
fs::path WaitForPrintedFile(pid_t child, const std::vector<fs::path>& files)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until)
    {
        for (const fs::path& file : files)
        {
            const std::string text = Read(file);
            if (text.size() > 5 &&
                text.find("%%EOF", text.size() > 64 ? text.size() - 64 : 0) != std::string::npos)
                return file;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

} // namespace

// As a user prints twice into a file on a desktop: the workbench started on a copy of the demo
// database, a statistics graph of the energy release component run from the climatology window,
// then Ctrl+P and the desktop's print dialog answered with Enter (Print to File, the file it
// offers), twice, each by the mouse and keys through the display. The second dialog offers the
// file the first job wrote (printing there brings the program's own question "... already exists.
// Do you want to replace it?", whose Escape keeps the file), never the program's own file of the
// first job ("/proc/self/fd/<n>/pages.pdf", into which nothing could be printed, silently).
TEST_F(ProgramStart, TheSecondPrintToFileOffersTheFileTheFirstOneWrote)
{
    if (!ProgramsBuilt())
        GTEST_SKIP() << "the programs and the demo database have not been built";
    // The desktop's printers: the file printer alone (no network printers to wait for), and its
    // file in the start folder.
    fs::create_directories(folder / ".config" / "gtk-3.0");
    std::ofstream(folder / ".config" / "gtk-3.0" / "settings.ini")
        << "[Settings]\ngtk-print-backends=file\n";
    const ManagedDisplay screen("1280x1024x24", folder);
    ASSERT_EQ(screen.problem, "");
    const fs::path bin(CORVATH_PROGRAM_DIR);
    fs::copy_file(bin / "demo" / "Corvath Demo.cvr", folder / "Start Demo.cvr");
    int error = 0;
    const pid_t child = Spawn({(bin / "corvath").string(), (folder / "Start Demo.cvr").string()},
                              {"HOME=" + folder.string(), "DISPLAY=" + screen.name,
                               "XDG_CONFIG_HOME=" + (folder / ".config").string(),
                               "XDG_DOCUMENTS_DIR=" + folder.string()},
                              folder, folder / "terminal.txt", -1, &error);
    ASSERT_NE(child, 0) << std::strerror(error);
    Display* display = XOpenDisplay(screen.name.c_str());
    ASSERT_NE(display, nullptr);
    const auto finish = [&]
    {
        if (const Window main = FindWindowNamed(display, DefaultRootWindow(display), "Corvath", ""))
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
        XCloseDisplay(display);
        return Read(folder / "terminal.txt");
    };

    const Window main = WaitForWindow(display, child, "Corvath", "Working Set");
    ASSERT_NE(main, 0u) << finish();
    int left = 0, top = 0;
    Window inside = 0;
    XTranslateCoordinates(display, main, DefaultRootWindow(display), 0, 0, &left, &top, &inside);
    ClickAt(display, left + 233, top + 45); // the toolbar's Climatology button
    ASSERT_NE(WaitForWindow(display, child, "Corvath", "Climatology Options"), 0u) << finish();
    ASSERT_TRUE(WaitForDrawing(display, left + 101, top + 460)) << finish();
    ClickAt(display, left + 412, top + 460); // Energy Release Component's Stats Graph box
    ASSERT_TRUE(WaitForDrawing(display, left + 872, top + 646)) << finish();
    ClickAt(display, left + 872, top + 646); // Run
    ASSERT_NE(WaitForWindow(display, child, "Corvath", "Statistics Graph"), 0u) << finish();

    // The first print: the dialog's own file ("output.pdf"), printed.
    ClickAt(display, left + 58, top + 45); // the toolbar's Print button
    ASSERT_NE(WaitForWindow(display, child, "Print", ""), 0u) << "no print dialog\n" << finish();
    ChooseFilePrinter(display, child);
    const fs::path printed =
        WaitForPrintedFile(child, {folder / "output.pdf", folder / "Documents" / "output.pdf"});
    ASSERT_FALSE(printed.empty()) << "the first print wrote no file\n" << finish();
    const std::string first = Read(printed);

    // The second: the dialog offers that file again; the desktop asks whether to replace it
    // (Enter replaces), then the program's own question comes, which Escape answers No.
    ClickAt(display, left + 58, top + 45);
    const Window dialog = WaitForWindow(display, child, "Print", "");
    ASSERT_NE(dialog, 0u) << "no print dialog\n" << finish();
    ChooseFilePrinter(display, child);
    Window question = 0;
    bool replaced = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!question && std::chrono::steady_clock::now() < until)
    {
        question = FindWindowNamed(display, DefaultRootWindow(display), "Confirm Save As", "");
        if (!question && !replaced && TransientOf(display, DefaultRootWindow(display), dialog))
        {
            PressKey(display, XK_Return);
            replaced = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(question, 0u) << "the second print did not offer " << printed << "\n" << finish();
    PressKey(display, XK_Escape);
    // The question gone, its No answered: nothing was printed into the file.
    const auto closing = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (FindWindowNamed(display, DefaultRootWindow(display), "Confirm Save As", "") &&
           std::chrono::steady_clock::now() < closing)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Read(printed), first);
    const std::string terminal = finish();
    EXPECT_EQ(terminal.find("/proc/self/fd"), std::string::npos) << terminal;
}
