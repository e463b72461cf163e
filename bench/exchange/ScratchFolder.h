// The scratch folder of one import benchmark program: below the temporary directory, named for
// the program and its process (benchmarks may run side by side), removed when the program ends.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace exchange_bench
{

// The folder "<prefix><pid>"; the first call creates it and names it for the whole program.
inline std::filesystem::path ScratchFolder(const std::string& prefix)
{
    struct Scratch
    {
        std::filesystem::path path;
        explicit Scratch(const std::string& prefix)
            : path(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid())))
        {
            std::filesystem::create_directories(path);
        }
        ~Scratch()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Scratch folder(prefix);
    return folder.path;
}

} // namespace exchange_bench
