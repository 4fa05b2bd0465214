// Start-up, memory and idle cost of a web-view program, seen from outside. Starts the command,
// watches the X display (run it without a window manager, e.g. inside headless-session.sh) for a
// viewable top-level window titled "Torvane", and notes the first frame that shows the
// document's dark background (first paint) and the first that also shows content on it: enough
// non-background pixels for text or cards (first content). Memory is the proportional set size
// of the process and its children (web and network processes) a settling span after first
// content (--settle-seconds, 3 by default: long enough for start-up's own work to end, a longer
// one lets bounded attention animations end too). Then, optionally, the CPU the whole tree uses
// over idle spans (percent of one core; each process's share goes to stderr): the median of
// --idle-spans back-to-back spans (1 by default), each span's figure beside it, so that one
// span's stray work (a garbage collection, the first minute after start) does not decide the
// figure; and the
// growth of its private memory over a longer span after the idle one: sampled every few
// seconds, the first --warmup-seconds of it reported as the MiB they added, the rest as the
// slope of a least-squares line through the samples (MiB per hour: a leak shows as a steady
// slope, a cache filling up once as warm-up).
//   first_paint_bench [--settle-seconds=N] [--idle-seconds=N [--idle-spans=N]]
//                     [--growth-seconds=N [--warmup-seconds=N]] <command> [args...]
//   → first_paint_ms=<n> first_content_ms=<n> pss_kib=<n> [idle_cpu_pct=<n> idle_cpu_spans=<n,...>]
//     [growth_mib_h=<n> warmup_mib=<n>]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <glib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Exactly the document's background (#0e141a): an unpainted window shows white, black or
// garbage, not this.
bool is_background(unsigned long pixel) {
  const int red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
  return std::abs(red - 0x0e) <= 4 && std::abs(green - 0x14) <= 4 && std::abs(blue - 0x1a) <= 4;
}

struct Frame {
  bool painted = false;  // the document's background shows
  bool content = false;  // and something is drawn on it
};

// Samples every 8th pixel of the window: text, icons and cards make a share of them differ from
// the background once the document has drawn its content.
Frame look(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return {};
  XImage* image =
      XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return {};
  Frame frame;
  frame.painted =
      attributes.width > 8 && attributes.height > 8 && is_background(XGetPixel(image, 8, 8));
  long drawn = 0, samples = 0;
  for (int y = 0; frame.painted && y < attributes.height; y += 8) {
    for (int x = 0; x < attributes.width; x += 8, ++samples) {
      if (!is_background(XGetPixel(image, x, y))) ++drawn;
    }
  }
  XDestroyImage(image);
  frame.content = frame.painted && drawn * 200 >= samples;  // at least 0.5 %
  return frame;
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

// Clock ticks of user and system time the process has used.
long cpu_ticks(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int index = 3; rest >> field; ++index) {  // fields are numbered from 1; state is 3
    if (index == 14) utime = std::atol(field.c_str());
    if (index == 15) {
      stime = std::atol(field.c_str());
      break;
    }
  }
  return utime + stime;
}

std::string process_name(int pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Ticks used so far by each process of the tree.
std::map<int, long> tree_cpu_ticks(int root) {
  std::map<int, long> ticks;
  for (int pid : process_tree(root)) ticks[pid] = cpu_ticks(pid);
  return ticks;
}

struct IdleCost {
  double percent = 0;
  std::string by_process;  // "name:pid=percent ...", the busiest first
};

// CPU the tree uses over `seconds`, in percent of one core, in total and per process.
IdleCost watch_idle(int root, int seconds) {
  const std::map<int, long> before = tree_cpu_ticks(root);
  const gint64 from = g_get_monotonic_time();
  g_usleep(static_cast<gulong>(seconds) * G_USEC_PER_SEC);
  const double elapsed = (g_get_monotonic_time() - from) / 1e6;
  const double per_tick = 100.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / elapsed;
  std::vector<std::pair<double, int>> used;
  IdleCost cost;
  for (const auto& [pid, ticks] : tree_cpu_ticks(root)) {
    const auto earlier = before.find(pid);
    const double percent = (ticks - (earlier == before.end() ? 0 : earlier->second)) * per_tick;
    cost.percent += percent;
    used.emplace_back(percent, pid);
  }
  std::sort(used.rbegin(), used.rend());
  for (const auto& [percent, pid] : used) {
    char part[96];
    std::snprintf(part, sizeof part, "%s%s:%d=%.2f", cost.by_process.empty() ? "" : " ",
                  process_name(pid).c_str(), pid, percent);
    cost.by_process += part;
  }
  return cost;
}

// The sum of the named fields of the process's smaps_rollup, in KiB.
long rollup_kib(int pid, std::initializer_list<std::string_view> fields) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  long total = 0;
  while (rollup >> key) {
    if (std::find(fields.begin(), fields.end(), key) != fields.end()) {
      long value = 0;
      rollup >> value;
      total += value;
    }
    rollup.ignore(1 << 12, '\n');
  }
  return total;
}

// Proportional set size: each process's private pages and its share of the shared ones.
long tree_pss_kib(int root) {
  long memory = 0;
  for (int pid : process_tree(root)) memory += rollup_kib(pid, {"Pss:"});
  return memory;
}

// Pages no other process maps. Growth is read from these: shared pages' proportions move with
// whatever else runs on the machine, a leak shows here.
long tree_private_kib(int root) {
  long memory = 0;
  for (int pid : process_tree(root))
    memory += rollup_kib(pid, {"Private_Clean:", "Private_Dirty:"});
  return memory;
}

// MiB per hour of the least-squares line through (seconds, KiB) samples.
double slope_mib_per_hour(const std::vector<std::pair<double, long>>& samples) {
  const double n = static_cast<double>(samples.size());
  if (n < 2) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : samples) {
    sx += x, sy += static_cast<double>(y), sxx += x * x, sxy += x * static_cast<double>(y);
  }
  const double spread = n * sxx - sx * sx;
  return spread > 0 ? (n * sxy - sx * sy) / spread / 1024.0 * 3600.0 : 0;
}

struct Growth {
  double mib_per_hour = 0;
  double warmup_mib = 0;
};

// Samples the tree's private memory over `seconds`, the first `warmup` of them counted apart.
Growth watch_growth(int root, int seconds, int warmup) {
  const gulong step = static_cast<gulong>(std::max(1, std::min(15, seconds / 20))) * G_USEC_PER_SEC;
  const gint64 from = g_get_monotonic_time();
  const long first = tree_private_kib(root);
  long at_warmup = first;
  std::vector<std::pair<double, long>> samples;
  if (warmup <= 0) samples.emplace_back(0.0, first);
  for (double elapsed = 0; elapsed < seconds;) {
    g_usleep(step);
    elapsed = (g_get_monotonic_time() - from) / 1e6;
    const long memory = tree_private_kib(root);
    if (elapsed <= warmup)
      at_warmup = memory;
    else
      samples.emplace_back(elapsed, memory);
  }
  return {slope_mib_per_hour(samples), (at_warmup - first) / 1024.0};
}

// The middle figure (the mean of the two middle ones for an even count).
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Options {
  int idle_seconds = 0;
  int idle_spans = 1;
  int growth_seconds = 0;
  int warmup_seconds = 0;
  int settle_seconds = 3;
  int command = 1;  // index of the command in argv
};

Options read_options(int argc, char** argv) {
  Options options;
  for (; options.command < argc && std::string(argv[options.command]).starts_with("--");
       ++options.command) {
    const std::string arg = argv[options.command];
    if (arg.starts_with("--idle-seconds=")) options.idle_seconds = std::atoi(arg.c_str() + 15);
    if (arg.starts_with("--idle-spans="))
      options.idle_spans = std::max(1, std::atoi(arg.c_str() + 13));
    if (arg.starts_with("--growth-seconds=")) options.growth_seconds = std::atoi(arg.c_str() + 17);
    if (arg.starts_with("--warmup-seconds=")) options.warmup_seconds = std::atoi(arg.c_str() + 17);
    if (arg.starts_with("--settle-seconds=")) options.settle_seconds = std::atoi(arg.c_str() + 17);
  }
  return options;
}

// The child being measured, for the watchdog to end with the bench.
volatile pid_t watched_child = 0;

// Every wait on the X server or the child is bounded: once the run is past its whole budget
// (a stuck server answers no Xlib call, a child may never draw or end) the child is killed and
// the bench ends with a failure instead of hanging its caller.
void arm_watchdog(unsigned seconds) {
  signal(SIGALRM, [](int) {
    if (watched_child > 0) kill(watched_child, SIGKILL);
    constexpr char message[] = "first_paint_bench: past its time budget, ended\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(3);
  });
  alarm(seconds);
}

// SIGTERM, then SIGKILL if the child has not ended within 5 s.
void end_child(pid_t child) {
  kill(child, SIGTERM);
  for (int tries = 0; tries < 500; ++tries) {
    if (waitpid(child, nullptr, WNOHANG) == child) return;
    g_usleep(10 * 1000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = read_options(argc, argv);
  if (options.command >= argc) {
    std::fprintf(
        stderr,
        "usage: first_paint_bench [--settle-seconds=N] [--idle-seconds=N [--idle-spans=N]] "
        "[--growth-seconds=N [--warmup-seconds=N]] <command> [args...]\n");
    return 2;
  }
  // The first content's 60 s, the spans measured after it, and a minute to spare.
  arm_watchdog(static_cast<unsigned>(60 + options.settle_seconds +
                                     options.idle_seconds * options.idle_spans +
                                     options.growth_seconds + 60));
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first_paint_bench: no X display\n");
    return 2;
  }
  // A window can close between listing and reading it (another program's, or a start that
  // failed): its request fails and the window is passed over, instead of Xlib ending the bench.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  pid_t child = 0;
  const gint64 start = g_get_monotonic_time();
  if (posix_spawnp(&child, argv[options.command], nullptr, nullptr, argv + options.command,
                   environ) != 0) {
    std::perror("first_paint_bench: spawn");
    return 2;
  }
  watched_child = child;
  gint64 painted = 0, content = 0;
  while (!content && g_get_monotonic_time() - start < 60 * G_USEC_PER_SEC) {
    if (Window window = find_window(display, "Torvane")) {
      const Frame frame = look(display, window);
      const gint64 now = g_get_monotonic_time();
      if (frame.painted && !painted) painted = now;
      if (frame.content) content = now;
    }
    if (!content) g_usleep(2000);
  }
  long memory = 0;
  std::vector<double> idle_spans;
  Growth growth;
  if (content) {
    g_usleep(static_cast<gulong>(options.settle_seconds) * G_USEC_PER_SEC);
    memory = tree_pss_kib(child);
    for (int span = 0; options.idle_seconds > 0 && span < options.idle_spans; ++span) {
      const IdleCost cost = watch_idle(child, options.idle_seconds);
      idle_spans.push_back(cost.percent);
      std::fprintf(stderr, "first_paint_bench: idle CPU by process: %s\n", cost.by_process.c_str());
    }
    if (options.growth_seconds > 0)
      growth = watch_growth(child, options.growth_seconds, options.warmup_seconds);
  }
  end_child(child);
  watched_child = 0;
  XCloseDisplay(display);
  if (!content) {
    std::fprintf(stderr, "first_paint_bench: no content within 60 s (painted: %s)\n",
                 painted ? "yes" : "no");
    return 1;
  }
  std::printf("first_paint_ms=%.1f first_content_ms=%.1f pss_kib=%ld", (painted - start) / 1000.0,
              (content - start) / 1000.0, memory);
  if (!idle_spans.empty()) {
    std::printf(" idle_cpu_pct=%.2f idle_cpu_spans=", median(idle_spans));
    for (size_t span = 0; span < idle_spans.size(); ++span)
      std::printf("%s%.2f", span ? "," : "", idle_spans[span]);
  }
  if (options.growth_seconds > 0)
    std::printf(" growth_mib_h=%.1f warmup_mib=%.1f", growth.mib_per_hour, growth.warmup_mib);
  std::printf("\n");
  return 0;
}
