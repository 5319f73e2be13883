// What a zoom step costs the program against reference_viewer, a plain
// QGraphicsView on the same photograph in a view of the picture area's size.
// Both run as whole processes, each on an X server of its own (Xvfb, no
// window manager), in turn, run by run, at each scale asked for
// (QT_SCALE_FACTOR).
//
// A run starts the viewer and brings up the first micro-specimen the way a
// student does: Enter on the main menu's first button, then Tab to the micro
// list and Home. The pointer then rests on the middle of the picture, and
// paced wheel notches (XTest) zoom in step by step and back out by as many.
//
//   CPU per step   the viewer's CPU time (user and system, every thread)
//                  over the paced steps, the idle time between them
//                  included, divided by the steps;
//   latency        from a notch sent to the first damage (DAMAGE) of the
//                  viewer's window after it: the repaint reaching the screen.
//
// Usage: bench_zoom [--runs N] [--steps N] [--interval MS] [--scales 1,2]
//                   [--cpu N] [--display N] [--no-warm-up] [--two-builds]
//                   MORPHEON REFERENCE_VIEWER
// --cpu N pins the viewers to core N and the X servers to core N + 1;
// --display N uses displays N and N + 1 instead of the first free ones;
// --no-warm-up leaves out the uncounted first run of each viewer;
// --two-builds takes a second build of morpheon in place of the reference
// viewer and drives it alike, to weigh a change against the build before it.
// Prints min, median and max of each figure for both and of the run-by-run
// ratios, which hold when the machine's speed drifts.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The viewers and X servers running, ended when the benchmark ends early.
// Plain slots, so that a signal handler may read them.
volatile pid_t children[8];

void endChildren()
{
    for (volatile pid_t& child : children)
        if (child > 0)
            kill(child, SIGTERM);
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_zoom: %s\n", what.c_str());
    endChildren();
    std::exit(1);
}

void onSignal(int)
{
    endChildren();
    std::_Exit(130);
}

// X keysyms of the keys a run presses.
constexpr xcb_keysym_t KeyTab = 0xff09;
constexpr xcb_keysym_t KeyReturn = 0xff0d;
constexpr xcb_keysym_t KeyHome = 0xff50;

// The wheel's buttons.
constexpr uint8_t WheelUp = 4;
constexpr uint8_t WheelDown = 5;

// The picture area inside the viewer's window, in pixels at scale 1 (twips
// 4200, 480, 6015 × 5050).
constexpr int AreaLeft = 280;
constexpr int AreaTop = 32;
constexpr int AreaWidth = 401;
constexpr int AreaHeight = 337;

// Wide and tall enough for the viewer at scale 2.
constexpr const char* ScreenSize = "1600x1200x24";

// Starts a program with an environment of its own, on a core of its own if
// cpu is one; fd, if not -1, stays open in it.
pid_t start(const std::vector<std::string>& command, const std::vector<std::string>& environment, int cpu,
            int keepFd = -1)
{
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // What is still buffered would be written twice, once by the child.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0)
        fail("cannot fork");
    if (pid == 0) {
        if (cpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        // Their messages would only cloud the figures.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // Only the X server is told of a descriptor; the rest close at exec.
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd)
                close(fd);
        execvpe(argv[0], argv.data(), envp.data());
        std::_Exit(127);
    }
    for (volatile pid_t& child : children)
        if (child == 0) {
            child = pid;
            return pid;
        }
    kill(pid, SIGTERM);
    fail("too many processes at once");
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    for (volatile pid_t& child : children)
        if (child == pid)
            child = 0;
}

// This environment with the given variables set and the others that steer
// Qt's scaling left out.
std::vector<std::string> environmentWith(const std::vector<std::string>& set)
{
    const auto names = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    const std::vector<std::string> dropped = {"QT_SCREEN_SCALE_FACTORS=", "QT_ENABLE_HIGHDPI_SCALING=",
                                              "QT_FONT_DPI=", "QT_SCALE_FACTOR_ROUNDING_POLICY="};
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = names(entry);
        const bool replaced = std::any_of(set.begin(), set.end(), [&](const std::string& s) { return names(s) == name; });
        if (!replaced && std::find(dropped.begin(), dropped.end(), name) == dropped.end())
            out.push_back(entry);
    }
    out.insert(out.end(), set.begin(), set.end());
    return out;
}

// CPU time of a process so far, user and system, in milliseconds: every
// live thread's from the scheduler's nanoseconds, and the whole process's
// from the clock ticks of /proc/PID/stat, which keeps the threads that ended.
struct CpuSample
{
    double threadsMs = 0;
    std::vector<std::string> threads;
    double processMs = 0;
};

CpuSample sampleCpu(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    CpuSample sample;
    if (DIR* tasks = opendir((proc + "/task").c_str())) {
        while (dirent* task = readdir(tasks)) {
            if (task->d_name[0] == '.')
                continue;
            std::ifstream in(proc + "/task/" + task->d_name + "/schedstat");
            double ns = 0;
            if (in >> ns) {
                sample.threadsMs += ns / 1e6;
                sample.threads.emplace_back(task->d_name);
            }
        }
        closedir(tasks);
    }
    std::ifstream stat(proc + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces; field 3 follows its end.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) // utime, stime
            ticks += std::strtod(field.c_str(), nullptr);
    sample.processMs = ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return sample;
}

// The CPU time between two samples: the threads' nanoseconds, unless a
// thread ended between them or the kernel keeps none; then the ticks.
double cpuMsBetween(const CpuSample& from, const CpuSample& to)
{
    const bool allLive = std::all_of(from.threads.begin(), from.threads.end(), [&](const std::string& t) {
        return std::find(to.threads.begin(), to.threads.end(), t) != to.threads.end();
    });
    if (allLive && to.threadsMs > 0)
        return to.threadsMs - from.threadsMs;
    return to.processMs - from.processMs;
}

// An Xvfb of its own, on the display number it reports once it takes
// connections.
class XServer
{
public:
    XServer(std::optional<int> display, int cpu)
    {
        int fds[2];
        if (pipe(fds) != 0)
            fail("cannot make a pipe");
        std::vector<std::string> command = {"Xvfb"};
        if (display)
            command.push_back(":" + std::to_string(*display));
        for (const char* a : {"-screen", "0", ScreenSize, "-dpi", "96", "-nolisten", "tcp", "-displayfd"})
            command.emplace_back(a);
        command.push_back(std::to_string(fds[1]));
        m_pid = start(command, environmentWith({}), cpu, fds[1]);
        close(fds[1]);
        std::string number;
        char c = 0;
        pollfd fd{fds[0], POLLIN, 0};
        while (poll(&fd, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            fail("Xvfb did not start" + (display ? " on display :" + std::to_string(*display) : std::string()));
        m_name = ":" + number;
    }
    ~XServer() { stop(m_pid); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = 0;
    std::string m_name;
};

// A client of one X server: it watches windows being mapped and the damage
// to one of them, and sends input as the XTest device.
class Display
{
public:
    explicit Display(const std::string& name)
        : m_connection(xcb_connect(name.c_str(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            fail("cannot open X display " + name);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::pair<xcb_extension_t*, const char*> extensions[] = {{&xcb_test_id, "XTEST"},
                                                                        {&xcb_damage_id, "DAMAGE"}};
        for (const auto& [extension, name] : extensions) {
            const xcb_query_extension_reply_t* e = xcb_get_extension_data(m_connection, extension);
            if (!e || !e->present)
                fail(std::string("the X server lacks ") + name);
        }
        m_damageEvent = xcb_get_extension_data(m_connection, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(
            m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        loadKeyboard();
        sync();
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The next top-level window mapped, popups left out; none when the time
    // runs out.
    std::optional<xcb_window_t> waitForMap(double timeoutMs)
    {
        std::optional<xcb_window_t> mapped;
        waitFor(timeoutMs, [&](const xcb_generic_event_t* event) {
            if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY)
                return false;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (map->override_redirect)
                return false;
            mapped = map->window;
            return true;
        });
        return mapped;
    }

    // Watches window for damage from now on, in place of any window before.
    void watch(xcb_window_t window)
    {
        unwatch();
        m_damage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, m_damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        sync();
    }

    void unwatch()
    {
        if (m_damage)
            xcb_damage_destroy(m_connection, m_damage);
        m_damage = 0;
        sync();
    }

    // Forgets the damage so far: the next drawing reports anew.
    void repair()
    {
        xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
        sync();
        m_damaged = false;
    }

    // Waits for damage since the last repair; false when the time runs out.
    bool waitForDamage(double timeoutMs)
    {
        if (m_damaged)
            return true;
        waitFor(timeoutMs, [&](const xcb_generic_event_t*) { return m_damaged; });
        return m_damaged;
    }

    // Waits until the window has had no damage for quietMs, as after a
    // repaint; false if it is still drawing after timeoutMs.
    bool waitForQuiet(double quietMs, double timeoutMs)
    {
        const Clock::time_point end = Clock::now() + std::chrono::microseconds(static_cast<long>(timeoutMs * 1000));
        for (;;) {
            repair();
            const double left = msBetween(Clock::now(), end);
            if (left <= 0)
                return false;
            if (!waitForDamage(std::min(quietMs, left)))
                return msBetween(Clock::now(), end) > 0;
        }
    }

    // Where the window's top-left corner lies on the screen.
    std::pair<int, int> position(xcb_window_t window)
    {
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
        if (!reply)
            fail("the viewer's window went away");
        const std::pair<int, int> at(reply->dst_x, reply->dst_y);
        std::free(reply);
        return at;
    }

    // Whether a rectangle of the window holds more than one colour, as a
    // photograph does and an empty picture area does not.
    bool isPainted(xcb_window_t window, int x, int y, int width, int height)
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                          ~0U),
            nullptr);
        if (!reply)
            return false;
        const uint8_t* data = xcb_get_image_data(reply);
        const int length = xcb_get_image_data_length(reply);
        const int depth = reply->depth > 16 ? 4 : 2;
        bool varied = false;
        for (int i = depth; i + depth <= length && !varied; i += depth)
            varied = std::memcmp(data, data + i, static_cast<size_t>(depth)) != 0;
        std::free(reply);
        return varied;
    }

    // Gives window the keys, as a window manager does with a window it maps.
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        sync();
    }

    void movePointer(int x, int y)
    {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), XCB_NONE);
        xcb_flush(m_connection);
    }

    void click(uint8_t button)
    {
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, XCB_NONE);
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, XCB_NONE);
        xcb_flush(m_connection);
    }

    void key(xcb_keysym_t keysym)
    {
        const auto found = std::find(m_keysyms.begin(), m_keysyms.end(), keysym);
        if (found == m_keysyms.end())
            fail("the X server's keyboard has no key for keysym " + std::to_string(keysym));
        const auto code = static_cast<uint8_t>(m_minKeycode + (found - m_keysyms.begin()) / m_keysymsPerCode);
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, XCB_NONE);
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, XCB_NONE);
        xcb_flush(m_connection);
    }

    // A round trip: every event the server sent before it is in.
    void sync()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            take(event);
    }

private:
    void loadKeyboard()
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        m_minKeycode = setup->min_keycode;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            m_connection,
            xcb_get_keyboard_mapping(m_connection, setup->min_keycode,
                                     static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
            nullptr);
        if (!reply)
            fail("cannot read the X server's keyboard");
        m_keysymsPerCode = std::max<int>(reply->keysyms_per_keycode, 1);
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        m_keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    // Notes what an event says and frees it; true if done says so.
    bool take(xcb_generic_event_t* event, const std::function<bool(const xcb_generic_event_t*)>& done = {})
    {
        if (event->response_type == m_damageEvent
            && reinterpret_cast<const xcb_damage_notify_event_t*>(event)->damage == m_damage && m_damage)
            m_damaged = true;
        const bool result = done && done(event);
        std::free(event);
        return result;
    }

    void waitFor(double timeoutMs, const std::function<bool(const xcb_generic_event_t*)>& done)
    {
        const Clock::time_point t0 = Clock::now();
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
                if (take(event, done))
                    return;
            if (xcb_connection_has_error(m_connection))
                fail("lost the X server");
            const double left = timeoutMs - msBetween(t0, Clock::now());
            if (left <= 0)
                return;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left) + 1);
        }
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    xcb_damage_damage_t m_damage = 0;
    bool m_damaged = false;
    int m_minKeycode = 0;
    int m_keysymsPerCode = 1;
    std::vector<xcb_keysym_t> m_keysyms;
};

struct Options
{
    int runs = 7;
    int steps = 20;
    double intervalMs = 100;
    std::vector<double> scales = {1, 2};
    int cpu = -1;
    std::optional<int> display;
    bool warmUp = true;
    // The second program is another build of morpheon, driven as the first.
    bool twoBuilds = false;
};

struct Run
{
    double cpuPerStepMs = 0;
    std::vector<double> latencyMs; // one for each step whose repaint came
    int missed = 0;                // steps whose repaint did not come in time
};

// How long a step may wait for its repaint before it counts as missed.
constexpr double RepaintTimeoutMs = 2000;

void settle(Display& x)
{
    x.waitForQuiet(300, 10000);
}

// One run of one viewer on its display: start it, show the photograph, zoom
// in and out at the pace asked for, measure, end it.
Run measure(Display& x, const std::string& displayName, const std::string& program, bool isMorpheon, double scale,
            const Options& options)
{
    char scaleText[32];
    std::snprintf(scaleText, sizeof scaleText, "%g", scale);
    const pid_t pid = start({program},
                            environmentWith({"DISPLAY=" + displayName, "QT_QPA_PLATFORM=xcb",
                                             std::string("QT_SCALE_FACTOR=") + scaleText}),
                            options.cpu);
    const auto px = [scale](int logical) { return static_cast<int>(logical * scale); };

    std::optional<xcb_window_t> window = x.waitForMap(30000);
    int left = 0, top = 0, width = AreaWidth, height = AreaHeight;
    if (isMorpheon) {
        // The splash card first, then the main menu.
        window = x.waitForMap(30000);
        if (!window)
            fail(program + " showed no main menu");
        x.focus(*window);
        x.key(KeyReturn); // its first button, "Препараты"
        window = x.waitForMap(30000);
        if (!window)
            fail(program + " opened no specimen viewer");
        x.focus(*window);
        x.watch(*window);
        settle(x);
        // From the picture, where the keys start, along the tab order to
        // the micro list, and its first entry.
        for (int i = 0; i < 6; ++i)
            x.key(KeyTab);
        x.key(KeyHome);
        left = AreaLeft;
        top = AreaTop;
    } else {
        if (!window)
            fail(program + " mapped no window");
        x.watch(*window);
    }
    const auto [windowX, windowY] = x.position(*window);
    settle(x);
    // The middle only: a focus mark may run along the edges.
    if (!x.isPainted(*window, px(left + width / 4), px(top + height / 4), px(width / 2), px(height / 2)))
        fail(program + " shows no photograph");
    x.movePointer(windowX + px(left + width / 2), windowY + px(top + height / 2));
    settle(x);

    const auto step = [&](uint8_t button) -> std::optional<double> {
        x.repair();
        const Clock::time_point sent = Clock::now();
        x.click(button);
        if (!x.waitForDamage(RepaintTimeoutMs))
            return std::nullopt;
        return msBetween(sent, Clock::now());
    };
    const auto pace = [&](Clock::time_point at) { std::this_thread::sleep_until(at); };
    const auto interval = std::chrono::microseconds(static_cast<long>(options.intervalMs * 1000));

    // Two notches each way first, uncounted, for whatever a first zoom sets up.
    for (uint8_t button : {WheelUp, WheelUp, WheelDown, WheelDown}) {
        step(button);
        pace(Clock::now() + interval);
    }
    settle(x);

    Run run;
    const Clock::time_point t0 = Clock::now();
    const CpuSample cpu0 = sampleCpu(pid);
    const int steps = 2 * options.steps;
    for (int i = 0; i < steps; ++i) {
        pace(t0 + i * interval);
        if (const std::optional<double> latency = step(i < options.steps ? WheelUp : WheelDown))
            run.latencyMs.push_back(*latency);
        else
            ++run.missed;
    }
    pace(t0 + steps * interval);
    run.cpuPerStepMs = cpuMsBetween(cpu0, sampleCpu(pid)) / steps;

    x.unwatch();
    stop(pid);
    x.sync();
    return run;
}

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const size_t below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, v.size() - 1);
    return v[below] + (v[above] - v[below]) * (at - static_cast<double>(below));
}

void row(const char* what, const std::vector<double>& a, const std::vector<double>& b,
         const std::vector<double>& ratio)
{
    std::printf("%-18s", what);
    for (const std::vector<double>* v : {&a, &b, &ratio})
        std::printf("  %7.2f %7.2f %7.2f", quantile(*v, 0), quantile(*v, 0.5), quantile(*v, 1));
    std::printf("\n");
}

std::vector<double> parseScales(const char* text)
{
    std::vector<double> scales;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const double s = std::strtod(item.c_str(), nullptr);
        if (s <= 0)
            fail("a scale must be positive: " + item);
        scales.push_back(s);
    }
    return scales;
}

} // namespace

int main(int argc, char* argv[])
{
    Options options;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--runs" && hasValue)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--steps" && hasValue)
            options.steps = std::max(1, std::atoi(argv[++i]));
        else if (a == "--interval" && hasValue)
            options.intervalMs = std::max(1.0, std::strtod(argv[++i], nullptr));
        else if (a == "--scales" && hasValue)
            options.scales = parseScales(argv[++i]);
        else if (a == "--cpu" && hasValue)
            options.cpu = std::atoi(argv[++i]);
        else if (a == "--display" && hasValue)
            options.display = std::atoi(argv[++i]);
        else if (a == "--no-warm-up")
            options.warmUp = false;
        else if (a == "--two-builds")
            options.twoBuilds = true;
        else if (a.rfind("--", 0) == 0)
            fail("unknown option " + a);
        else
            programs.push_back(a);
    }
    if (programs.size() != 2)
        fail("usage: bench_zoom [--runs N] [--steps N] [--interval MS] [--scales 1,2] [--cpu N] [--display N] "
             "[--no-warm-up] [--two-builds] MORPHEON REFERENCE_VIEWER");
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, onSignal);
    const std::string& morpheon = programs[0];
    const std::string& reference = programs[1];
    const char* const second = options.twoBuilds ? "the second build" : "the reference";

    const int serverCpu = options.cpu >= 0 ? options.cpu + 1 : -1;
    XServer serverA(options.display, serverCpu);
    XServer serverB(options.display ? std::optional<int>(*options.display + 1) : std::nullopt, serverCpu);
    Display displayA(serverA.name());
    Display displayB(serverB.name());

    std::printf("%d runs of %d wheel steps in and %d out, one every %g ms; morpheon on %s, %s on %s", options.runs,
                options.steps, options.steps, options.intervalMs, serverA.name().c_str(), second,
                serverB.name().c_str());
    if (options.cpu >= 0)
        std::printf("; viewers on core %d, X servers on core %d", options.cpu, serverCpu);
    std::printf("\n");

    bool missedAny = false;
    for (double scale : options.scales) {
        // One of each first, uncounted, so that both start from a warm disk cache.
        if (options.warmUp) {
            measure(displayA, serverA.name(), morpheon, true, scale, options);
            measure(displayB, serverB.name(), reference, options.twoBuilds, scale, options);
        }
        std::vector<Run> a, b;
        for (int i = 0; i < options.runs; ++i) {
            a.push_back(measure(displayA, serverA.name(), morpheon, true, scale, options));
            b.push_back(measure(displayB, serverB.name(), reference, options.twoBuilds, scale, options));
            std::fprintf(stderr, "scale %g, run %d: %.2f / %.2f ms CPU a step, %.2f / %.2f ms latency\n", scale,
                         i + 1, a.back().cpuPerStepMs, b.back().cpuPerStepMs, quantile(a.back().latencyMs, 0.5),
                         quantile(b.back().latencyMs, 0.5));
        }

        std::vector<double> cpuA, cpuB, cpuRatio, latA, latB, latRatio;
        int missedA = 0, missedB = 0;
        for (int i = 0; i < options.runs; ++i) {
            cpuA.push_back(a[i].cpuPerStepMs);
            cpuB.push_back(b[i].cpuPerStepMs);
            cpuRatio.push_back(a[i].cpuPerStepMs / b[i].cpuPerStepMs);
            latA.insert(latA.end(), a[i].latencyMs.begin(), a[i].latencyMs.end());
            latB.insert(latB.end(), b[i].latencyMs.begin(), b[i].latencyMs.end());
            latRatio.push_back(quantile(a[i].latencyMs, 0.5) / quantile(b[i].latencyMs, 0.5));
            missedA += a[i].missed;
            missedB += b[i].missed;
        }
        std::printf("\nscale %-12g  %-23s  %-23s  %s\n", scale, "morpheon",
                    options.twoBuilds ? "second build" : "reference", "ratio");
        std::printf("%-18s", "");
        for (int i = 0; i < 3; ++i)
            std::printf("  %7s %7s %7s", "min", "median", "max");
        std::printf("\n");
        row("CPU per step, ms", cpuA, cpuB, cpuRatio);
        row("latency, ms", latA, latB, latRatio);
        missedAny = missedAny || missedA || missedB;
        if (missedA || missedB)
            std::printf("no repaint within %g ms: %d steps of morpheon, %d of %s\n", RepaintTimeoutMs, missedA,
                        missedB, second);
    }
    std::printf("\nCPU: of each run; latency: of every step, the ratios of the runs' medians.\n");
    // A notch that repainted nothing makes the figures meaningless.
    return missedAny ? 2 : 0;
}
