// Starting the one-day calculator mireth2 from the workbench.
#pragma once

#include <filesystem>

// The message the workbench shows when the calculator cannot be started.
inline constexpr const char* kMirethLaunchError = "Error launching the Mireth.";

// Starts programFolder/mireth2 as a separate process and returns at once: its only argument is
// its own path, it inherits the environment and the current folder (where it keeps its settings
// file), and nothing is waited for or exchanged afterwards. False when the program is missing
// or cannot be started.
bool LaunchMireth(const std::filesystem::path& programFolder);
