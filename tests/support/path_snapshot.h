// What a path holds, as text that two moments can be compared by: its kind (file, folder, link,
// other), its permission bits, a file's bytes, a link's target (the link itself, never followed)
// and, for a folder, the same of everything inside it. A test takes one before a command and
// one after, and expects them equal: the user's things were left exactly as they were.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pathsnapshot
{

inline std::string Snapshot(const std::filesystem::path& path,
                            const std::filesystem::path& skip = {})
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0)
        return "(nothing)";
    const std::string mode = std::to_string(st.st_mode & 07777);
    if (S_ISLNK(st.st_mode))
    {
        std::error_code ec;
        return "link " + std::filesystem::read_symlink(path, ec).string();
    }
    if (S_ISREG(st.st_mode))
    {
        std::ifstream in(path, std::ios::binary);
        return "file " + mode + " [" +
               std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) +
               "]";
    }
    if (S_ISDIR(st.st_mode))
    {
        std::vector<std::filesystem::path> inside;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path, ec))
            if (skip.empty() || entry.path() != skip)
                inside.push_back(entry.path());
        std::sort(inside.begin(), inside.end());
        std::string text = "folder " + mode + " {";
        for (const auto& p : inside)
            text += "\n" + p.filename().string() + ": " + Snapshot(p, skip);
        return text + "\n}";
    }
    return "other " + mode;
}

} // namespace pathsnapshot
