// The desktop program measured from outside, as the game master meets it: the real
// program on an X display (scripts/bench.sh gives it a private Xvfb server), keys
// sent through XTest, the windows watched through the X server alone. Knows nothing
// of the program's code, so one build of it measures old and new programs alike.
//
//   tharnok_outside_bench start COUNT RUNS PROGRAM [ARG...]
//       exec to the COUNT-th top-level window mapped, RUNS starts, each in fresh
//       state and settings folders
//   tharnok_outside_bench trips TRIPS SAVE LINE... -- PROGRAM [ARG...]
//       starts PROGRAM, loads SAVE through "Datei → Laden" (Ctrl+L, the path typed
//       into the file dialog), then for each LINE sends TRIPS trips: the line typed,
//       a Return through XTest, the time until the overview window's last paint;
//       "back" and a Return undo it before the next trip. In a line, "#N" stands for
//       a slot number given as "#N=17" among the lines.
//
// The last paint: the X server's damage reports for the overview window and its
// subwindows. Paints that follow in the same burst belong to the trip, so a trip ends
// once the program has answered a ping sent after the Return (it answers from its
// event loop, so the command has run) and no window of it was drawn for a quiet
// spell after that. The figure is the last overview paint before the quiet spell;
// beside it, the last paint of any of the program's windows (the message window's
// line, the emptied command line).
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "tharnok_outside_bench: %s\n", why.c_str());
    std::exit(2);
}

// A started program with state and settings folders of its own; killed at the end.
class Program {
public:
    explicit Program(const std::vector<std::string>& argv) {
        scratch_ = std::filesystem::temp_directory_path() / ("outside-" + std::to_string(getpid()) + "-" +
                                                             std::to_string(Clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(scratch_ / "config" / "gtk-3.0");
        std::filesystem::create_directories(scratch_ / "state");
        // A blinking text cursor would draw every half second and hide the end of a trip.
        std::ofstream(scratch_ / "config" / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-cursor-blink=false\n";
        started_ = Clock::now();
        pid_ = fork();
        if (pid_ < 0) fail("fork failed");
        if (pid_ == 0) {
            setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
            setenv("XDG_STATE_HOME", (scratch_ / "state").c_str(), 1);
            setenv("HOME", scratch_.c_str(), 1);
            // The file dialog keeps its settings in memory, not through a missing bus.
            setenv("GSETTINGS_BACKEND", "memory", 1);
            // The program's own lines (and the toolkit's) would only slow it down in a terminal.
            if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr)
                _exit(127);
            std::vector<char*> args;
            for (const auto& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        std::error_code ec;
        std::filesystem::remove_all(scratch_, ec);
    }
    Clock::time_point started() const { return started_; }
    bool running() const { return waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    std::filesystem::path scratch_;
    Clock::time_point started_;
    pid_t pid_ = -1;
};

class Display {
public:
    Display() : dpy_(XOpenDisplay(nullptr)) {
        if (!dpy_) fail("no X display (DISPLAY)");
        // The program destroys windows while they are watched; a request about one of
        // them fails, which is no fault of the measurement.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        int event, error, major, minor;
        if (!XTestQueryExtension(dpy_, &event, &error, &major, &minor)) fail("the X server has no XTEST");
        if (!XDamageQueryExtension(dpy_, &damage_event_, &error)) fail("the X server has no DAMAGE");
        XDamageQueryVersion(dpy_, &major, &minor);
        root_ = DefaultRootWindow(dpy_);
        // Top-level windows mapped and the answers to pings (sent to the root window).
        XSelectInput(dpy_, root_, SubstructureNotifyMask);
        protocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        ping_ = XInternAtom(dpy_, "_NET_WM_PING", False);
        net_name_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
        utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
        XSync(dpy_, False);
    }
    ~Display() { XCloseDisplay(dpy_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Forgets what an earlier program left: its windows and their damage objects.
    void reset() {
        for (auto& [window, damage] : damages_)
            XDamageDestroy(dpy_, damage);
        damages_.clear();
        watched_.clear();
        mapped_.clear();
        unmapped_.clear();
        XSync(dpy_, True);
    }

    // Waits until `count` top-level windows (no menus or tooltips) have been mapped
    // since reset(); the time of the last one.
    Clock::time_point wait_mapped(std::size_t count, Clock::duration timeout, const Program& program) {
        const auto end = Clock::now() + timeout;
        Clock::time_point last{};
        while (mapped_.size() < count) {
            if (!program.running()) fail("the program ended before its windows were shown");
            if (Clock::now() > end) fail("the program's windows were not shown in time");
            pump(10ms, [&](const XEvent&, Clock::time_point at) { last = at; });
        }
        return last;
    }

    // Waits until the window has been taken off the screen; the time it was.
    Clock::time_point wait_unmapped(Window w, Clock::duration timeout, const Program& program) {
        const auto end = Clock::now() + timeout;
        Clock::time_point at_unmap{};
        while (!unmapped_.count(w)) {
            if (!program.running()) fail("the program ended with a dialog open");
            if (Clock::now() > end) fail("a dialog did not close in time");
            pump(10ms, [&](const XEvent& event, Clock::time_point at) {
                if (event.type == UnmapNotify && event.xunmap.window == w) at_unmap = at;
            });
        }
        return at_unmap;
    }

    const std::vector<Window>& mapped() const { return mapped_; }

    std::string name(Window w) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        std::string result;
        if (XGetWindowProperty(dpy_, w, net_name_, 0, 1024, False, utf8_, &type, &format, &items, &after, &data) ==
                Success &&
            data) {
            result.assign(reinterpret_cast<char*>(data), items);
            XFree(data);
        }
        return result;
    }

    Window window_named(const std::string& title) {
        for (Window w : mapped_)
            if (name(w) == title) return w;
        fail("no window named \"" + title + "\"");
    }

    // Damage reports for the window and every window below it, under `tag`.
    void watch(Window top, int tag) {
        std::vector<Window> todo{top};
        while (!todo.empty()) {
            const Window w = todo.back();
            todo.pop_back();
            XWindowAttributes attributes;
            // Input-only windows are never drawn (and refuse a damage object).
            if (!damages_.count(w) && XGetWindowAttributes(dpy_, w, &attributes) && attributes.c_class == InputOutput) {
                damages_[w] = XDamageCreate(dpy_, w, XDamageReportRawRectangles);
                watched_[w] = tag;
            }
            Window root, parent, *children = nullptr;
            unsigned int n = 0;
            if (XQueryTree(dpy_, w, &root, &parent, &children, &n)) {
                todo.insert(todo.end(), children, children + n);
                if (children) XFree(children);
            }
        }
        XSync(dpy_, False);
    }

    // Reads events for at most `wait`, handing each with the time it was read.
    template <class F> void pump(Clock::duration wait, F&& each) {
        XFlush(dpy_);
        if (!XPending(dpy_)) {
            pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
            const int timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
            if (poll(&fd, 1, std::max(timeout, 0)) <= 0) return;
        }
        const auto at = Clock::now();
        while (XPending(dpy_)) {
            XEvent event;
            XNextEvent(dpy_, &event);
            if (event.type == MapNotify && event.xmap.event == root_ && !event.xmap.override_redirect)
                mapped_.push_back(event.xmap.window);
            if (event.type == UnmapNotify && event.xunmap.event == root_) unmapped_.insert(event.xunmap.window);
            each(event, at);
        }
    }

    // The trip's end, as described at the top: returns the last paint under `tag` and
    // of any watched window, each measured from `t0`; nullopt where none was drawn.
    struct Paints {
        std::optional<double> tagged, any;
    };
    Paints until_quiet(Clock::time_point t0, Window pinged, int tag, Clock::duration quiet, Clock::duration timeout,
                       const Program& program) {
        send_ping(pinged);
        Paints paints;
        bool answered = false;
        Clock::time_point settle = Clock::now() + timeout;
        while (true) {
            const auto now = Clock::now();
            if (now >= settle) {
                if (!answered) fail("the program did not answer within " + std::to_string(ms(timeout)) + " ms");
                break;
            }
            if (!answered && !program.running()) fail("the program ended during a trip");
            pump(settle - now, [&](const XEvent& event, Clock::time_point at) {
                if (event.type == damage_event_ + XDamageNotify) {
                    const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(event);
                    const auto found = watched_.find(d.drawable);
                    if (found == watched_.end()) return;
                    paints.any = ms(at - t0);
                    if (found->second == tag) paints.tagged = ms(at - t0);
                    if (answered) settle = at + quiet;
                } else if (event.type == ClientMessage && event.xclient.message_type == protocols_ &&
                           static_cast<Atom>(event.xclient.data.l[0]) == ping_ && event.xclient.window == root_) {
                    answered = true;
                    settle = at + quiet;
                }
            });
        }
        return paints;
    }

    // A spell without any drawing by the program: what a trip before left is done.
    void wait_still(Clock::duration quiet, Clock::duration timeout) {
        const auto end = Clock::now() + timeout;
        auto settle = Clock::now() + quiet;
        while (Clock::now() < settle && Clock::now() < end)
            pump(settle - Clock::now(), [&](const XEvent& event, Clock::time_point at) {
                if (event.type == damage_event_ + XDamageNotify) settle = at + quiet;
            });
    }

    // Keys through XTest, as the keyboard would send them, with Shift where the
    // layout needs it (scripts/bench.sh sets a German one, which has every letter).
    void key(KeySym sym, bool control = false) {
        const KeyCode code = XKeysymToKeycode(dpy_, sym);
        if (code == 0) fail(std::string("no key for ") + XKeysymToString(sym));
        const bool shift = XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym;
        const KeyCode shift_code = XKeysymToKeycode(dpy_, XK_Shift_L);
        const KeyCode control_code = XKeysymToKeycode(dpy_, XK_Control_L);
        if (control) XTestFakeKeyEvent(dpy_, control_code, True, CurrentTime);
        if (shift) XTestFakeKeyEvent(dpy_, shift_code, True, CurrentTime);
        XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
        if (shift) XTestFakeKeyEvent(dpy_, shift_code, False, CurrentTime);
        if (control) XTestFakeKeyEvent(dpy_, control_code, False, CurrentTime);
        XFlush(dpy_);
    }

    void type(const std::string& utf8) {
        for (std::size_t i = 0; i < utf8.size();) {
            // Latin-1 code points are their own key symbols.
            unsigned int cp = static_cast<unsigned char>(utf8[i]);
            std::size_t len = 1;
            if (cp >= 0xC0 && cp < 0xE0 && i + 1 < utf8.size()) {
                cp = ((cp & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
                len = 2;
            } else if (cp >= 0x80) {
                fail("only Latin-1 can be typed: " + utf8);
            }
            key(cp == ' ' ? XK_space : static_cast<KeySym>(cp));
            i += len;
            std::this_thread::sleep_for(2ms);
        }
    }

    void focus(Window w) {
        XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
        XSync(dpy_, False);
    }

private:
    void send_ping(Window w) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = protocols_;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(ping_);
        ev.xclient.data.l[1] = CurrentTime;
        ev.xclient.data.l[2] = static_cast<long>(w);
        XSendEvent(dpy_, w, False, NoEventMask, &ev);
        XFlush(dpy_);
    }

    ::Display* dpy_;
    Window root_;
    int damage_event_ = 0;
    Atom protocols_, ping_, net_name_, utf8_;
    std::vector<Window> mapped_;
    std::set<Window> unmapped_;
    std::map<Window, Damage> damages_;
    std::map<Window, int> watched_;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

int start_command(std::size_t count, int runs, const std::vector<std::string>& argv) {
    Display display;
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        display.reset();
        Program program(argv);
        const auto last = display.wait_mapped(count, 60s, program);
        times.push_back(ms(last - program.started()));
    }
    std::printf("start\t%zu windows\t%d runs\tmedian %.1f ms\tmin %.1f\tp90 %.1f\ttimes", count, runs, median(times),
                *std::min_element(times.begin(), times.end()), percentile(times, 0.9));
    for (double t : times)
        std::printf(" %.1f", t);
    std::printf("\n");
    return 0;
}

constexpr int OVERVIEW = 1, OTHER = 2;
constexpr auto QUIET = 150ms;

int trips_command(int trips, const std::string& save, std::vector<std::string> lines,
                  const std::vector<std::string>& argv) {
    std::map<std::string, std::string> slots;
    std::vector<std::string> typed;
    for (const auto& line : lines) {
        if (line.size() > 1 && line[0] == '#' && line.find('=') != std::string::npos)
            slots[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        else
            typed.push_back(line);
    }
    Display display;
    Program program(argv);
    display.wait_mapped(4, 60s, program);
    const Window main = display.window_named("Tharnok");
    const Window overview = display.window_named("Kämpfer");
    for (Window w : display.mapped())
        display.watch(w, w == overview ? OVERVIEW : OTHER);
    display.wait_still(300ms, 10s);
    display.focus(main);

    // Loading: the file dialog is the fifth top-level window.
    display.key(XK_l, true);
    display.wait_mapped(5, 30s, program);
    display.wait_still(500ms, 10s);
    display.type(std::filesystem::absolute(save).string());
    display.wait_still(300ms, 10s);
    auto t0 = Clock::now();
    display.key(XK_Return);
    // The program reads the file once the dialog is gone and answers a ping only then.
    const auto closed = display.wait_unmapped(display.mapped()[4], 60s, program);
    const auto loaded = display.until_quiet(t0, main, OVERVIEW, 300ms, 300s, program);
    std::printf("load\t%s\tReturn to the last overview paint %.1f ms\tof it after the dialog closed %.1f ms\n",
                std::filesystem::path(save).filename().c_str(), loaded.tagged.value_or(-1),
                loaded.tagged.value_or(-1) - ms(closed - t0));
    display.wait_still(300ms, 10s);
    display.focus(main);

    for (const auto& pattern : typed) {
        std::string line = pattern;
        for (const auto& [name, slot] : slots)
            if (const auto at = line.find(name); at != std::string::npos) line.replace(at, name.size(), slot);
        std::vector<double> overview_ms, any_ms;
        int unpainted = 0;
        const auto began = Clock::now();
        for (int t = 0; t < trips; ++t) {
            display.type(line);
            display.wait_still(50ms, 10s);
            t0 = Clock::now();
            display.key(XK_Return);
            const auto paints = display.until_quiet(t0, main, OVERVIEW, QUIET, 300s, program);
            if (paints.tagged)
                overview_ms.push_back(*paints.tagged);
            else
                ++unpainted;
            if (paints.any) any_ms.push_back(*paints.any);
            display.type("back");
            t0 = Clock::now();
            display.key(XK_Return);
            display.until_quiet(t0, main, OVERVIEW, QUIET, 300s, program);
            // A slow old program gets fewer trips: 45 seconds a line, at least five.
            if (t >= 4 && Clock::now() - began > 45s) break;
        }
        std::printf("trip\t%s\t%zu trips\toverview median %.1f ms\tp90 %.1f\tany window median %.1f ms\t"
                    "no overview paint %d\n",
                    pattern.c_str(), overview_ms.size() + static_cast<std::size_t>(unpainted), median(overview_ms),
                    percentile(overview_ms, 0.9), median(any_ms), unpainted);
        std::fflush(stdout);
    }
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: tharnok_outside_bench start COUNT RUNS PROGRAM [ARG...]\n"
                         "       tharnok_outside_bench trips TRIPS SAVE LINE... -- PROGRAM [ARG...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 4 && args[0] == "start")
            return start_command(std::stoul(args[1]), std::stoi(args[2]), {args.begin() + 3, args.end()});
        if (args.size() >= 5 && args[0] == "trips") {
            const auto dashes = std::find(args.begin(), args.end(), "--");
            if (dashes == args.end() || dashes + 1 == args.end()) return usage();
            return trips_command(std::stoi(args[1]), args[2], {args.begin() + 3, dashes}, {dashes + 1, args.end()});
        }
    } catch (const std::logic_error&) {
    }
    return usage();
}
