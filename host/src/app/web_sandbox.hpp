// Whether the web content processes can run in WebKit's bubblewrap sandbox here. WebKit starts
// them through bwrap in new PID, network, IPC and UTS namespaces; a kernel or a container that
// refuses those namespaces (user namespaces turned off for users) would leave every web process
// dead and the window blank, so the host asks bwrap first and goes without the sandbox then.
#pragma once

#include <unistd.h>

#include <string>

namespace torvane::app {

// Where WebKit's packages put bubblewrap; WebKit runs it from this path.
inline constexpr const char* kBubblewrap = "/usr/bin/bwrap";

struct SandboxProbe {
  bool usable = false;
  std::string reason;  // why not, in bwrap's own words when it said any
};

// Runs `bwrap` once with namespaces as WebKit asks for them, around a program that does nothing.
// For root (`uid` 0) the answer is no without asking: as root, WebKit's bubblewrap launcher
// writes its /.flatpak-info into the system's own root folder (seen with WebKit 2.50), and every
// GTK program started afterwards takes the machine for a Flatpak (it stops naming the process of
// its windows, among other things).
SandboxProbe probe_web_sandbox(const std::string& bwrap = kBubblewrap, uid_t uid = geteuid());

}  // namespace torvane::app
