// Start-up time and peak memory of the program against the smallest Qt Widgets
// window (minimal_window), run in turn, pair by pair, on an X display of
// their own (Xvfb, no window manager):
//
//   start-up   from exec to the first window mapped, seen as the X server's
//              MapNotify on the root window;
//   idle peak  peak resident memory (VmHWM) half a second after the main
//              menu is mapped, or the minimal window;
//   session    peak resident memory of a whole scripted session
//              (morpheon_session) at its end, against the minimal window
//              shown, painted and closed.
//
// Usage: bench_startup [--pairs N] MORPHEON SESSION MINIMAL_WINDOW
//                      [FULL_MORPHEON FULL_SESSION]
// Prints min, median and max of each figure for both, and the ratios: the
// median of the pair-by-pair ratios, which holds when the machine's speed
// drifts. With a second program and session, built over a full edition
// (full_edition_programs), each round runs that one too, and it is reported
// against the same minimal windows.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_startup: %s\n", what.c_str());
    std::exit(1);
}

pid_t start(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        fail("cannot start " + command[0]);
    return pid;
}

// Peak resident memory of a running process, in kB.
long peakKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    fail("no VmHWM for process " + std::to_string(pid));
}

// Watches the root window for windows being mapped.
class Display
{
public:
    Display()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            fail("cannot open the X display named by DISPLAY");
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Waits until `count` windows have been mapped since the last call, or the
    // time runs out; false then.
    bool waitForMaps(int count, double timeoutMs)
    {
        const Clock::time_point t0 = Clock::now();
        while (count > 0) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
                    --count;
                std::free(event);
                if (count == 0)
                    return true;
            }
            const double left = timeoutMs - msSince(t0);
            if (left <= 0)
                return false;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left) + 1);
        }
        return true;
    }

    // Forgets every event up to now, the server's included: a round trip
    // brings in whatever it has sent before.
    void drain()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

private:
    xcb_connection_t* m_connection;
};

struct Run
{
    double mappedMs = 0;
    double idleKb = 0;
    double sessionKb = 0;
};

// Start-up and idle peak from one run, session peak from another.
Run measure(Display& display, const std::string& program, int mapsUntilIdle, const std::vector<std::string>& session)
{
    Run run;
    display.drain();
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = start({program});
    if (!display.waitForMaps(1, 20000))
        fail(program + " mapped no window");
    run.mappedMs = msSince(t0);
    if (mapsUntilIdle > 1 && !display.waitForMaps(mapsUntilIdle - 1, 20000))
        fail(program + " did not reach its idle window");
    display.waitForMaps(1 << 30, 500); // idle for half a second
    run.idleKb = static_cast<double>(peakKilobytes(pid));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);

    int status = 0;
    rusage usage{};
    const pid_t sessionPid = start(session);
    wait4(sessionPid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(session[0] + " did not end cleanly");
    run.sessionKb = static_cast<double>(usage.ru_maxrss);
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void report(const char* what, const char* unit, const std::vector<Run>& a, const std::vector<Run>& b,
            double Run::*field)
{
    std::vector<double> x, y, ratio;
    for (size_t i = 0; i < a.size(); ++i) {
        x.push_back(a[i].*field);
        y.push_back(b[i].*field);
        ratio.push_back(a[i].*field / b[i].*field);
    }
    const auto [xMin, xMax] = std::minmax_element(x.begin(), x.end());
    const auto [yMin, yMax] = std::minmax_element(y.begin(), y.end());
    const auto [rMin, rMax] = std::minmax_element(ratio.begin(), ratio.end());
    std::printf("%-26s %9.1f %9.1f %9.1f   %9.1f %9.1f %9.1f   %6.3f %6.3f %6.3f  %s\n", what, *xMin, median(x), *xMax,
                *yMin, median(y), *yMax, *rMin, median(ratio), *rMax, unit);
}

void reportAll(const char* title, const std::vector<Run>& a, const std::vector<Run>& b)
{
    std::printf("\n%s against the minimal window, %zu pairs\n", title, a.size());
    std::printf("%-26s %9s %9s %9s   %9s %9s %9s   %6s %6s %6s\n", "", "min", "median", "max", "min", "median", "max",
                "ratio", "", "");
    std::printf("%-26s %29s   %29s   %20s\n", "", title, "minimal window", "min median max");
    report("exec to first window", "ms", a, b, &Run::mappedMs);
    report("peak RSS idle", "kB", a, b, &Run::idleKb);
    report("peak RSS, whole session", "kB", a, b, &Run::sessionKb);
}

} // namespace

int main(int argc, char* argv[])
{
    int pairs = 15;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc)
            pairs = std::max(1, std::atoi(argv[++i]));
        else
            programs.emplace_back(argv[i]);
    }
    if (programs.size() != 3 && programs.size() != 5)
        fail("usage: bench_startup [--pairs N] MORPHEON SESSION MINIMAL_WINDOW [FULL_MORPHEON FULL_SESSION]");
    const std::string& morpheon = programs[0];
    const std::string& session = programs[1];
    const std::string& minimal = programs[2];
    const bool full = programs.size() == 5;

    Display display;
    // One of each first, uncounted, so that all start from a warm disk cache.
    measure(display, morpheon, 2, {session});
    if (full)
        measure(display, programs[3], 2, {programs[4]});
    measure(display, minimal, 1, {minimal, "--quit-when-painted"});
    std::vector<Run> a, b, c;
    for (int i = 0; i < pairs; ++i) {
        a.push_back(measure(display, morpheon, 2, {session}));
        if (full)
            c.push_back(measure(display, programs[3], 2, {programs[4]}));
        b.push_back(measure(display, minimal, 1, {minimal, "--quit-when-painted"}));
        std::fprintf(stderr, "round %d: %.1f ms / %.1f ms\n", i + 1, a.back().mappedMs, b.back().mappedMs);
    }

    reportAll("morpheon", a, b);
    if (full)
        reportAll("full edition", c, b);
    return 0;
}
