// The driver of every fuzz target (see FuzzDriver.h).
//
//   fuzz_<reader> [--iterations N] [--seconds S] [--seed K] [--max-size B] <seed folder|file>...
//
// Every seed file is imported once as it stands, then mutants of the seeds until N inputs or S
// seconds (whichever comes first; 200 inputs when neither is given). The environment variables
// CORVATH_FUZZ_ITERATIONS and CORVATH_FUZZ_SECONDS replace the limits of the command line, so a
// longer run can be asked of CTest without editing anything. Given only files and no limit, the
// driver replays those files once each (the way to rerun a saved failing input).
#include "FuzzDriver.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define CORVATH_FUZZ_SANITIZER 1
#endif

namespace
{

using Bytes = std::vector<std::uint8_t>;

// The input being imported and where it goes when the run stops on it; read by the signal
// handler, so kept as plain data.
const std::uint8_t* g_input = nullptr;
std::size_t g_inputSize = 0;
char g_savePath[4096] = {};

void WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0)
            return;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void Say(const char* text)
{
    WriteAll(2, text, std::strlen(text));
}

// Saves the current input (async-signal-safe: open, write and close only).
void SaveInput()
{
    if (!g_input && g_inputSize > 0)
        return;
    const int fd = ::open(g_savePath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    WriteAll(fd, g_input, g_inputSize);
    ::close(fd);
    Say("\nThe input that stopped the run is saved as ");
    Say(g_savePath);
    Say("\nReplay it by giving that file to the same program.\n");
}

void OnFatalSignal(int sig)
{
    SaveInput();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

#if defined(CORVATH_FUZZ_SANITIZER)
void OnSanitizerDeath()
{
    SaveInput();
}
#endif

Bytes ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes and texts that readers of fixed-column and delimited weather and fire files trip on.
const std::uint8_t kBytes[] = {0,   '\r', '\n', '\t', ' ', 0x7F, 0xFF, 0x80, 0x01, '0', '9',
                               '-', '.',  ',',  ';',  ':', 'e',  'T',  '/',  '|',  '~', '"'};
const char* const kTokens[] = {"2147483648",  "-2147483649", "9223372036854775808",
                               "1e308",       "-1e308",      "nan",
                               "inf",         "-9999",       "999",
                               "000",         "  0",         "\r\n",
                               "\r",          "0.5",         "-0",
                               "99999999999", "12/31/9999",  "02/29/2023",
                               "1899",        "W13",         "\xEF\xBB\xBF"};

class Mutator
{
public:
    Mutator(std::uint64_t seed, std::size_t maxSize) : m_rng(seed), m_maxSize(maxSize) {}

    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(m_rng() % n); }

    // One to six changes of a copy of `input`; `other` is a second seed to splice in.
    Bytes Mutate(Bytes data, const Bytes& other)
    {
        const std::size_t changes = 1 + Below(6);
        for (std::size_t c = 0; c < changes; ++c)
            Change(data, other);
        if (data.size() > m_maxSize)
            data.resize(m_maxSize);
        return data;
    }

private:
    void Insert(Bytes& data, std::size_t at, const std::uint8_t* bytes, std::size_t n)
    {
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), bytes, bytes + n);
    }

    void Change(Bytes& data, const Bytes& other)
    {
        const std::size_t at = Below(data.size() + 1);
        switch (Below(11))
        {
        case 0: // flip a bit
            if (!data.empty())
                data[Below(data.size())] ^= static_cast<std::uint8_t>(1u << Below(8));
            break;
        case 1: // set a byte
            if (!data.empty())
                data[Below(data.size())] = kBytes[Below(std::size(kBytes))];
            break;
        case 2: // insert a byte
        {
            const std::uint8_t b = kBytes[Below(std::size(kBytes))];
            Insert(data, at, &b, 1);
            break;
        }
        case 3: // delete a range
            if (!data.empty())
            {
                const std::size_t from = Below(data.size());
                const std::size_t n = std::min(data.size() - from, 1 + Below(16));
                data.erase(data.begin() + static_cast<std::ptrdiff_t>(from),
                           data.begin() + static_cast<std::ptrdiff_t>(from + n));
            }
            break;
        case 4: // copy a range elsewhere
            if (!data.empty())
            {
                const std::size_t from = Below(data.size());
                const std::size_t n = std::min(data.size() - from, 1 + Below(80));
                const Bytes piece(data.begin() + static_cast<std::ptrdiff_t>(from),
                                  data.begin() + static_cast<std::ptrdiff_t>(from + n));
                Insert(data, Below(data.size() + 1), piece.data(), piece.size());
            }
            break;
        case 5: // insert a token
        case 6: // overwrite with a token
        {
            const char* t = kTokens[Below(std::size(kTokens))];
            const std::size_t n = std::strlen(t);
            if (Below(2) == 0 || at + n > data.size())
                Insert(data, at, reinterpret_cast<const std::uint8_t*>(t), n);
            else
                std::memcpy(data.data() + at, t, n);
            break;
        }
        case 7: // the head of this input and the tail of another
            if (!other.empty())
            {
                data.resize(at);
                const std::size_t from = Below(other.size());
                data.insert(data.end(), other.begin() + static_cast<std::ptrdiff_t>(from),
                            other.end());
            }
            break;
        case 8: // cut the input short
            data.resize(at);
            break;
        case 9: // repeat a line
        {
            std::size_t begin = at;
            while (begin > 0 && data[begin - 1] != '\n')
                --begin;
            std::size_t end = begin;
            while (end < data.size() && data[end] != '\n')
                ++end;
            if (end < data.size())
                ++end;
            const Bytes line(data.begin() + static_cast<std::ptrdiff_t>(begin),
                             data.begin() + static_cast<std::ptrdiff_t>(end));
            const std::size_t times = 1 + Below(20);
            for (std::size_t i = 0; i < times && data.size() < m_maxSize; ++i)
                Insert(data, end, line.data(), line.size());
            break;
        }
        default: // a long run of one byte (over-long lines, long numbers)
        {
            const Bytes run(1 + Below(6000), Below(2) ? '9' : kBytes[Below(std::size(kBytes))]);
            Insert(data, at, run.data(), run.size());
            break;
        }
        }
    }

    std::mt19937_64 m_rng;
    std::size_t m_maxSize;
};

long EnvLimit(const char* name, long fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

void Run(const Bytes& input)
{
    g_input = input.data();
    g_inputSize = input.size();
    LLVMFuzzerTestOneInput(input.data(), input.size());
    g_input = nullptr;
    g_inputSize = 0;
}

} // namespace

[[noreturn]] void FuzzFail(const std::string& message)
{
    std::fprintf(stderr, "\nFUZZ FAILURE: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

int main(int argc, char** argv)
{
    const std::string program = std::filesystem::path(argv[0]).filename().string();
    long iterations = -1;
    double seconds = -1.0;
    std::uint64_t seed = 1;
    std::size_t maxSize = 1 << 16;
    std::vector<std::filesystem::path> sources;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--iterations" && hasValue)
            iterations = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--seconds" && hasValue)
            seconds = std::strtod(argv[++i], nullptr);
        else if (arg == "--seed" && hasValue)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--max-size" && hasValue)
            maxSize = static_cast<std::size_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (!arg.empty() && arg[0] == '-')
        {
            std::fprintf(stderr,
                         "usage: %s [--iterations N] [--seconds S] [--seed K] [--max-size B] "
                         "<seed folder|file>...\n",
                         program.c_str());
            return 2;
        }
        else
            sources.emplace_back(arg);
    }
    iterations = EnvLimit("CORVATH_FUZZ_ITERATIONS", iterations);
    if (const char* s = std::getenv("CORVATH_FUZZ_SECONDS"); s && *s)
        seconds = std::strtod(s, nullptr);

    std::vector<Bytes> seeds;
    bool onlyFiles = true;
    for (const auto& source : sources)
    {
        std::error_code ec;
        if (std::filesystem::is_directory(source, ec))
        {
            onlyFiles = false;
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(source))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files)
                seeds.push_back(ReadFile(f));
        }
        else if (std::filesystem::is_regular_file(source, ec))
            seeds.push_back(ReadFile(source));
        else
        {
            std::fprintf(stderr, "%s: no such seed file or folder: %s\n", program.c_str(),
                         source.string().c_str());
            return 2;
        }
    }
    if (seeds.empty())
    {
        std::fprintf(stderr, "%s: no seeds\n", program.c_str());
        return 2;
    }
    const bool replay = onlyFiles && iterations < 0 && seconds < 0;
    if (iterations < 0 && seconds < 0)
        iterations = 200;

    std::snprintf(g_savePath, sizeof g_savePath, "%s",
                  (std::filesystem::current_path() /
                   (program + "-failure-" + std::to_string(::getpid()) + ".bin"))
                      .string()
                      .c_str());
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, OnFatalSignal);
#if defined(CORVATH_FUZZ_SANITIZER)
    __sanitizer_set_death_callback(OnSanitizerDeath);
#endif

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&start]
    { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    long inputs = 0;
    for (const Bytes& s : seeds)
    {
        Run(s);
        ++inputs;
    }
    long mutants = 0;
    if (!replay)
    {
        Mutator mutator(seed, maxSize);
        Bytes previous;
        for (;;)
        {
            if (iterations >= 0 && inputs >= iterations)
                break;
            if (seconds >= 0 && elapsed() >= seconds)
                break;
            // Half the mutants grow from the previous one, so that changes pile up.
            const Bytes& base = !previous.empty() && mutator.Below(2) == 0
                                    ? previous
                                    : seeds[mutator.Below(seeds.size())];
            previous = mutator.Mutate(base, seeds[mutator.Below(seeds.size())]);
            Run(previous);
            ++inputs;
            ++mutants;
        }
    }
    std::printf("%s: %ld inputs (%zu seeds, %ld mutants) in %.1f s, generator seed %llu\n",
                program.c_str(), inputs, seeds.size(), mutants, elapsed(),
                static_cast<unsigned long long>(seed));
    return 0;
}
