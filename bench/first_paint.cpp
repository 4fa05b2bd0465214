// Time from process start to the first paint of the document, and the memory the running
// program then holds. Starts the given command, watches the X display (run it without a window
// manager, e.g. inside headless-session.sh) for a viewable top-level window titled "Torvane",
// and samples one pixel until it shows the document's dark background instead of the empty
// view's light one. Memory is the proportional set size of the process and its children
// (web and network processes) three seconds after the first paint.
//   first_paint_bench <command> [args...]   → prints: first_paint_ms=<n> pss_kib=<n>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <glib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

extern char** environ;

namespace {

Window find_window(Display* display, const char* title) {
  Window root_return, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count))
    return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) && name && std::string(name) == title &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      found = children[i];
    }
    if (name) XFree(name);
  }
  if (children) XFree(children);
  return found;
}

// The document's background (#0e141a) against the view's empty white.
bool shows_document(Display* display, Window window) {
  XImage* image = XGetImage(display, window, 8, 8, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Exactly the document's colour: an unpainted window shows black or garbage, not this.
  const int red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
  return std::abs(red - 0x0e) <= 4 && std::abs(green - 0x14) <= 4 && std::abs(blue - 0x1a) <= 4;
}

std::set<int> process_tree(int root) {
  std::set<int> tree{root};
  bool grew = true;
  while (grew) {
    grew = false;
    g_autoptr(GDir) proc = g_dir_open("/proc", 0, nullptr);
    while (const char* entry = proc ? g_dir_read_name(proc) : nullptr) {
      const int pid = std::atoi(entry);
      if (pid <= 0 || tree.contains(pid)) continue;
      std::ifstream stat("/proc/" + std::string(entry) + "/stat");
      std::string line;
      std::getline(stat, line);
      const auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      char state;
      int parent = 0;
      rest >> state >> parent;
      if (tree.contains(parent)) grew = tree.insert(pid).second || grew;
    }
  }
  return tree;
}

long pss_kib(int pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  long value = 0;
  while (rollup >> key) {
    if (key == "Pss:") {
      rollup >> value;
      return value;
    }
    rollup.ignore(1 << 12, '\n');
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_paint_bench <command> [args...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first_paint_bench: no X display\n");
    return 2;
  }
  pid_t child = 0;
  const gint64 start = g_get_monotonic_time();
  if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::perror("first_paint_bench: spawn");
    return 2;
  }
  gint64 painted = 0;
  while (!painted && g_get_monotonic_time() - start < 60 * G_USEC_PER_SEC) {
    if (Window window = find_window(display, "Torvane");
        window && shows_document(display, window)) {
      painted = g_get_monotonic_time();
      break;
    }
    g_usleep(2000);
  }
  long memory = 0;
  if (painted) {
    g_usleep(3 * G_USEC_PER_SEC);
    for (int pid : process_tree(child)) memory += pss_kib(pid);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  if (!painted) {
    std::fprintf(stderr, "first_paint_bench: no paint within 60 s\n");
    return 1;
  }
  std::printf("first_paint_ms=%.1f pss_kib=%ld\n", (painted - start) / 1000.0, memory);
  return 0;
}
