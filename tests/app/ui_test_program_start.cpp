// Both programs started as the user starts them, on the display of the window tests: the
// workbench on a copy of the demo database and the calculator, each closed through its own
// window's close (the title bar's close, as the desktop sends it) once its window is there. What
// they print on the terminal holds no warning of the toolkit.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The top-level window of the display whose name begins with `title` and holds `also`; 0 when
// there is none.
Window FindWindowNamed(Display* display, const std::string& title, const std::string& also)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
    {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name)
        {
            const std::string text(name);
            XWindowAttributes attributes{};
            if (text.rfind(title, 0) == 0 && text.find(also) != std::string::npos &&
                XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
    }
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
    bool windowShown = false; // its window came on the display
    bool closed = false;      // it ended after the close
    int status = -1;          // its exit status
    std::string printed;      // what it printed on the terminal
};

// Starts a program in `folder` with `args`, its settings kept in that folder, waits for its window
// (named beginning with `title` and holding `also`), closes it and waits for it to end.
Started StartAndClose(const fs::path& program, const std::vector<std::string>& args,
                      const fs::path& folder, const std::string& title, const std::string& also)
{
    Started result;
    const fs::path output = folder / "terminal.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The settings of the user's own start stay as they are.
    std::vector<std::string> settings{"HOME=" + folder.string()};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "HOME=", 5) != 0)
            settings.emplace_back(*e);
    std::vector<char*> env;
    for (std::string& entry : settings)
        env.push_back(entry.data());
    env.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
        return result;
    }

    Display* display = XOpenDisplay(nullptr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    bool ended = false;
    int status = 0;
    Window window = 0;
    while (display && !ended && std::chrono::steady_clock::now() < until)
    {
        window = FindWindowNamed(display, title, also);
        if (window)
            break;
        ended = waitpid(child, &status, WNOHANG) == child;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    result.windowShown = window != 0;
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
    result.printed = Read(output);
    return result;
}

// The lines of the toolkit's warnings and criticals among what was printed.
std::string ToolkitWarnings(const std::string& printed)
{
    const auto fromToolkit = [](const std::string& line)
    {
        for (const char* domain : {"Gtk-", "Gdk-", "GLib-"})
            for (const char* level : {"CRITICAL", "WARNING"})
                if (line.find(std::string(domain) + level) != std::string::npos ||
                    line.find(std::string(domain) + "GObject-" + level) != std::string::npos)
                    return true;
        return false;
    };
    std::string found;
    std::size_t start = 0;
    while (start < printed.size())
    {
        std::size_t end = printed.find('\n', start);
        if (end == std::string::npos)
            end = printed.size();
        const std::string line = printed.substr(start, end - start);
        if (fromToolkit(line))
            found += line + "\n";
        start = end + 1;
    }
    return found;
}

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

} // namespace

TEST_F(ProgramStart, BothProgramsStartAndCloseWithoutToolkitWarnings)
{
    const fs::path bin(CORVATH_PROGRAM_DIR);
    const fs::path demo = bin / "demo" / "Corvath Demo.cvr";
    if (!fs::exists(bin / "corvath") || !fs::exists(bin / "mireth2") || !fs::exists(demo))
        GTEST_SKIP() << "the programs and the demo database have not been built";
    fs::copy_file(demo, folder / "Start Demo.cvr");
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
        const Started started = StartAndClose(bin / p.program, p.args, folder, p.title, p.also);
        EXPECT_TRUE(started.windowShown) << "its window never came: " << started.printed;
        EXPECT_TRUE(started.closed) << "it did not end when its window was closed";
        EXPECT_EQ(started.status, 0);
        EXPECT_TRUE(fs::exists(folder / p.kept)) << "its close kept no settings";
        EXPECT_EQ(ToolkitWarnings(started.printed), "");
    }
}
