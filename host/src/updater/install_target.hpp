// How this copy of the program was installed and how a verified package replaces it: a
// self-contained program image is rewritten in place; a .deb or .rpm goes to the system's
// package manager through the desktop's privilege prompt (pkexec).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "updater/failure.hpp"

namespace torvane::updater {

struct InstallTarget {
  // "appimage", "deb" or "rpm" as recorded by the package; empty for an unpackaged build,
  // whose single executable (with its document built in) is then treated as the image.
  std::string kind;
  std::filesystem::path image;  // the file an image install replaces
};

// Where packaging records the kind, relative to the executable's folder.
inline constexpr std::string_view kPackageKindFile = "../lib/torvane/package-kind";

// The kind recorded beside `executable`, or empty when there is none (or an unknown one).
std::string recorded_package_kind(const std::filesystem::path& executable);

// The install target of the program at `executable`: that file, or for an AppImage the image
// file its runtime names in `appimage_env` (the APPIMAGE variable).
InstallTarget detect_install_target(const std::filesystem::path& executable,
                                    const char* appimage_env);

bool is_system_package(const InstallTarget& target);

// Writes `bytes` beside `target`, gives it the target's mode, flushes it to disk and renames it
// over the target, so the file is at every moment either the old or the new program.
glib::Result<void, Failure> replace_file_atomically(const std::filesystem::path& target,
                                                    std::string_view bytes);

// The command that installs a downloaded system package, run through `pkexec`.
std::vector<std::string> system_install_command(const std::string& pkexec, const std::string& kind,
                                                const std::filesystem::path& package, bool has_dnf);

// What the privileged install's exit status means: success, or the failure text.
glib::Result<void, Failure> system_install_outcome(int exit_status, std::string_view error_output);

}  // namespace torvane::updater
