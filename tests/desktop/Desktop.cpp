/*
 * Runs a private X desktop for the tests and lets them look at it and act on it. The Desktop
 * constructor makes a work folder and starts a server: a virtual framebuffer, Xephyr inside a host
 * server for two screens, or Xorg with the dummy driver. It then opens the test's two connections
 * through Impl and starts a window manager and a tray, and endServer takes them down in the
 * reverse order. Helper programs run as ChildProcess objects, forked with only their standard
 * descriptors and collected when destroyed. Impl's recorder thread notes each new top-level
 * window's geometry until it is mapped, and windowHistories changes a property on a hidden marker
 * window to know when the recorder has caught up. Queries read window properties on Impl's main
 * connection, input goes through XTest, requests go to the window manager as client messages on
 * the root, and waitFor's polling turns each of them into a wait with a deadline.
 */
#include "Desktop.h"

#include "helpers/VirtualServer.h"

#include <juce_graphics/juce_graphics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

// The process's own environment, read by withDisplay so that helpers get everything the test has
// except its display.
extern char** environ;

namespace sorvik::desktop
{
namespace
{
    using Clock = std::chrono::steady_clock;

    // Copies the test's environment without any DISPLAY entry and appends the given one, so a
    // helper started with it reaches this desktop's server only; "DISPLAY=" is eight characters,
    // hence the compare of eight.
    std::vector<std::string> withDisplay (const std::string& display)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp (*e, "DISPLAY=", 8) != 0)
                env.emplace_back (*e);
        env.push_back ("DISPLAY=" + display);
        return env;
    }

    std::string makeFolder()
    {
        // mkdtemp replaces the six X's in place, so the string returned is the made folder's path;
        // a failure throws before any server starts.
        std::string pattern = "/tmp/tonvane-desktop-XXXXXX";
        if (::mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("no temporary folder");
        return pattern;
    }

    /** Xlib must be thread-safe before the first connection: the recorder has one of its own. */
    void prepareXlib()
    {
        // The once flag runs the setup for the first Desktop only; later ones share the
        // process-wide Xlib state it sets.
        static std::once_flag once;
        std::call_once (once,
                        []
                        {
                            // XInitThreads must come before any other Xlib call in the process,
                            // hence its place ahead of every XOpenDisplay: the slow window manager
                            // and the test tray also use connections on threads of their own, and
                            // the tray's connection is used from the test's thread as well.
                            XInitThreads();
                            // A window that goes while it is asked about is an answer, not a failure.
                            XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
                        });
    }

    Atom atom (Display* d, const char* name)
    {
        // Interns with only_if_exists False, so an unknown name is created rather than answered
        // with None, and every caller can use the atom at once.
        return XInternAtom (d, name, False);
    }

    /** The 32-bit items of a property (as Xlib hands them: in longs). */
    std::vector<unsigned long> longsOf (Display* d, WindowId w, const char* name, Atom type)
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> result;
        // Asks for up to 4096 items from the property's start without deleting it; a missing
        // property or any format but 32 gives an empty result, which callers read as "not set".
        if (XGetWindowProperty (d, w, atom (d, name), 0, 4096, False, type, &actualType, &format, &count, &after,
                                &data) == Success &&
            data != nullptr)
        {
            if (format == 32)
            {
                // With format 32, Xlib hands each item in a C long, eight bytes on a 64-bit
                // system, so the buffer is read as unsigned longs and not as 32-bit words.
                auto* items = reinterpret_cast<unsigned long*> (data);
                result.assign (items, items + count);
            }
            XFree (data);
        }
        return result;
    }

    std::optional<std::string> textOf (Display* d, WindowId w, const char* name)
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Any type is accepted, so both UTF8_STRING and STRING titles come through; at most 1024
        // longs (4096 bytes) are read, and a longer title is cut there.
        if (XGetWindowProperty (d, w, atom (d, name), 0, 1024, False, AnyPropertyType, &actualType, &format, &count,
                                &after, &data) != Success ||
            data == nullptr)
            return std::nullopt;
        // For format 8, count is the number of bytes, so the string is built from exactly those
        // bytes, zeros included.
        std::string text (reinterpret_cast<char*> (data), count);
        XFree (data);
        // Type None means the window has no such property, which is answered with nullopt rather
        // than an empty text.
        return actualType == None ? std::nullopt : std::optional<std::string> (text);
    }

    std::vector<WindowId> childrenOf (Display* d, WindowId w)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<WindowId> result;
        // A window that is gone makes XQueryTree return 0 and gives no children; otherwise the
        // list, bottom to top in stacking order, is copied and freed.
        if (XQueryTree (d, w, &root, &parent, &children, &count) != 0 && children != nullptr)
        {
            result.assign (children, children + count);
            XFree (children);
        }
        return result;
    }

    /** Hands each event that comes on the connection to handle, on the calling thread, until running turns false. */
    void takeEvents (Display* d, const std::atomic<bool>& running, const std::function<void (const XEvent&)>& handle)
    {
        while (running)
        {
            // The poll waits at most 50 ms for the connection to become readable, so running is
            // checked at least that often and the owner's destructor can join soon after clearing
            // it.
            pollfd p{ConnectionNumber (d), POLLIN, 0};
            ::poll (&p, 1, 50);
            // XPending also reads whatever has arrived into Xlib's queue, so each batch is handled
            // in full before polling again.
            while (XPending (d) > 0)
            {
                XEvent e;
                XNextEvent (d, &e);
                handle (e);
            }
            // Requests that the handler made (mapping, configuring, sending events) are written
            // out here, as nothing else flushes this connection.
            XFlush (d);
        }
    }
} // namespace

// Polls done every `every` until the deadline, then asks once more after it, so a condition that
// turns true during the last sleep still counts; with a deadline of 0, done is asked exactly once,
// on the caller's thread.
bool waitFor (const std::function<bool()>& done, std::chrono::milliseconds deadline, std::chrono::milliseconds every)
{
    const auto end = Clock::now() + deadline;
    while (Clock::now() < end)
    {
        if (done())
            return true;
        std::this_thread::sleep_for (every);
    }
    return done();
}

std::string toString (const Rect& r)
{
    // The X geometry form WIDTHxHEIGHT+X+Y: {10, 20, 300, 200} gives "300x200+10+20", and an x of
    // -5 gives "+-5".
    return std::to_string (r.width) + "x" + std::to_string (r.height) + "+" + std::to_string (r.x) + "+" +
           std::to_string (r.y);
}

bool Pixels::savePng (const std::string& path) const
{
    // Each pixel is kept as 0xRRGGBB and gets full alpha (0xff000000) before it goes into the RGB
    // image.
    juce::Image image (juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour (0xff000000u | at (x, y)));
    juce::File file (path);
    file.getParentDirectory().createDirectory();
    // JUCE's FileOutputStream appends to a file that exists, so an earlier shot of the same name
    // is deleted first; the folder is made just before, if missing.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // False if the file could not be opened or the PNG could not be written.
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

std::string shotsFolder()
{
    // The environment variable, when set, wins over the folder compiled in as
    // TONVANE_DESKTOP_SHOTS.
    if (const char* folder = std::getenv ("TONVANE_DESKTOP_SHOTS"))
        return folder;
    return TONVANE_DESKTOP_SHOTS;
}

//==============================================================================
ChildProcess::ChildProcess (const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            const std::string& logFile)
{
    // Everything the child needs is made before the fork.
    std::vector<std::string> args (arguments), env (environment);
    // argv and envp point into the copies args and env, which live until the constructor returns;
    // execve needs both arrays to end with a null pointer.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);
    // Both descriptors carry O_CLOEXEC, but the child's dup2 copies to 0, 1 and 2 do not, so only
    // those copies survive the exec; if the log cannot be opened, the child's output and error
    // stay the test's own.
    const int log = ::open (logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int nullInput = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
    // Read before the fork, for the closing loop in the child.
    const long maxFd = ::sysconf (_SC_OPEN_MAX);

    // Between fork and execve the child makes only system calls: the test process has other
    // threads, and allocating in the child could wait forever for a lock that one of them held.
    processId = ::fork();
    // In the child: a process group of its own, with its process id as group id, and standard
    // input from /dev/null, so a helper never reads the test's terminal.
    if (processId == 0)
    {
        ::setpgid (0, 0);
        ::dup2 (nullInput, 0);
        if (log >= 0)
        {
            ::dup2 (log, 1);
            ::dup2 (log, 2);
        }
        // Closes every other inherited descriptor up to 4096, whatever the limit says, so X
        // connections and pipes that the test holds without close-on-exec never reach the helper;
        // an execve that fails ends the child with 127, which waitForExit reports.
        for (long fd = 3; fd < maxFd && fd < 4096; ++fd)
            ::close (static_cast<int> (fd));
        ::execve (argv[0], argv.data(), envp.data());
        ::_exit (127);
    }
    // The parent's copies are closed whether or not the fork worked; only then does a failed fork
    // throw.
    if (log >= 0)
        ::close (log);
    if (nullInput >= 0)
        ::close (nullInput);
    if (processId < 0)
        throw std::runtime_error ("could not start " + arguments.front());
}

ChildProcess::~ChildProcess()
{
    // Ends the process as end() does and waits to collect it, so a destroyed ChildProcess leaves
    // no zombie while the test goes on.
    end();
}

bool ChildProcess::running()
{
    // A deadline of 0 makes waitForExit ask waitpid exactly once, without blocking.
    return ! waitForExit (0ms).has_value();
}

std::optional<int> ChildProcess::waitForExit (std::chrono::milliseconds deadline)
{
    // Once collected, the status is kept and waitpid is not asked again: by then the process id
    // may belong to another process.
    if (status || processId <= 0)
        return status;
    waitFor (
        [this]
        {
            int s = 0;
            // WNOHANG keeps each try from blocking, and waitFor's 10 ms polling does the waiting;
            // ECHILD means there is no such child to collect, recorded as -1 so the wait ends.
            const auto r = ::waitpid (processId, &s, WNOHANG);
            // An exit gives its code; a death by signal gives 128 plus the signal, so SIGKILL (9)
            // reads as 137, as a shell reports it.
            if (r == processId)
                status = WIFEXITED (s) ? WEXITSTATUS (s) : 128 + WTERMSIG (s);
            else if (r < 0 && errno == ECHILD)
                status = -1;
            return status.has_value();
        },
        deadline, 10ms);
    return status;
}

void ChildProcess::end()
{
    // Nothing to do for a process that never started or has already been collected.
    if (processId <= 0 || status)
        return;
    ::kill (processId, SIGTERM);
    // TERM gets patience to work; a process still running after that is sent KILL, which it cannot
    // catch, and collected.
    if (! waitForExit (patience))
    {
        ::kill (processId, SIGKILL);
        waitForExit (patience);
    }
}

void ChildProcess::kill()
{
    // Skips TERM entirely, for a process that may hang in its own TERM handler (see endServer).
    if (processId <= 0 || status)
        return;
    ::kill (processId, SIGKILL);
    waitForExit (patience);
}

//==============================================================================
/** The test's connections: one to ask and act, one that records new windows as they come. */
struct Desktop::Impl
{
    // The connection for every query and action made from the test's thread; it is closed only
    // after the recorder has been joined.
    Display* d = nullptr;
    WindowId root = 0;

    // Runs record on a second connection of its own until recording turns false.
    std::thread recorder;
    std::atomic<bool> recording{true};
    std::mutex historyLock;
    std::condition_variable recorded;
    // One entry for each top-level window created since the desktop started, in order of creation;
    // read and written under historyLock only.
    std::vector<WindowHistory> histories;

    // A window of the test's own, never shown, whose property it changes to mark a point in
    // the server's events: once the recorder has seen the mark, it has seen all before it.
    WindowId marker = 0;
    // Property changed on marker; its value is the count of marks made, though only the arrival of
    // each change is counted.
    Atom markName = 0;
    WindowId panel = 0;                         // see reserveEdges
    unsigned long marksMade = 0, marksSeen = 0; // under historyLock

    explicit Impl (const std::string& name)
    {
        // A display that cannot be opened, or that lacks XTest, throws before any thread exists.
        d = XOpenDisplay (name.c_str());
        if (d == nullptr)
            throw std::runtime_error ("cannot open display " + name);
        root = DefaultRootWindow (d);
        int event = 0, error = 0, major = 0, minor = 0;
        if (! XTestQueryExtension (d, &event, &error, &major, &minor))
            throw std::runtime_error ("the X server has no XTest");

        // Off screen at -10,-10 and never mapped, so no window manager and no capture ever sees
        // it.
        marker = XCreateSimpleWindow (d, root, -10, -10, 1, 1, 0, 0, 0);
        markName = atom (d, "TONVANE_TEST_MARK");
        // The marker must exist on the server before the second connection selects its events: a
        // selection on an unknown window would fail, and silently, under the error handler.
        XSync (d, False);

        auto* watch = XOpenDisplay (name.c_str());
        if (watch == nullptr)
            throw std::runtime_error ("cannot open display " + name);
        // SubstructureNotify on the root reports the creation, configuration, reparenting and
        // mapping of every top-level window; PropertyChange on the marker reports the marks.
        XSelectInput (watch, DefaultRootWindow (watch), SubstructureNotifyMask);
        XSelectInput (watch, marker, PropertyChangeMask);
        // The selections are in place before the recorder starts and before the constructor
        // returns, so no window created later is missed.
        XSync (watch, False);
        // From here on the recorder owns watch and closes it when it ends.
        recorder = std::thread ([this, watch] { record (watch); });
    }

    ~Impl()
    {
        // The recorder reads marker and histories, so it is stopped first; d closes only then, and
        // the marker, probe and panel windows go with it.
        recording = false;
        recorder.join();
        XCloseDisplay (d);
    }

    void record (Display* watch)
    {
        const auto rootWindow = DefaultRootWindow (watch);
        // A linear search by window id; a window whose creation the recorder did not see has no
        // history, and its events are ignored.
        const auto find = [this] (WindowId w) -> WindowHistory*
        {
            for (auto& h : histories)
                if (h.id == w)
                    return &h;
            return nullptr;
        };
        takeEvents (watch, recording,
                    [&] (const XEvent& e)
                    {
                        // Every event, wanted or not, is handled under historyLock, so
                        // windowHistories never reads a history half written.
                        std::lock_guard<std::mutex> lock (historyLock);
                        // A mark: the events the server sent this connection before it have all
                        // been handled, as they come in order.
                        if (e.type == PropertyNotify && e.xproperty.window == marker)
                        {
                            ++marksSeen;
                            recorded.notify_all();
                        }
                        else if (e.type == CreateNotify && e.xcreatewindow.parent == rootWindow)
                        {
                            const auto& c = e.xcreatewindow;
                            // Only windows made directly on the root count; a history starts with
                            // the geometry given at creation, no changes and not yet mapped.
                            histories.push_back ({c.window, {c.x, c.y, c.width, c.height}, {}, false});
                        }
                        else if (e.type == ConfigureNotify && e.xconfigure.event == rootWindow)
                        {
                            // Changes are kept until the window is mapped or reparented; one that
                            // repeats the last rectangle adds nothing. Created at 0,0 300x200 and
                            // then moved to 100,50, a window has one change: {100, 50, 300, 200}.
                            if (auto* h = find (e.xconfigure.window); h != nullptr && ! h->mapped)
                            {
                                const auto& c = e.xconfigure;
                                const Rect now{c.x, c.y, c.width, c.height};
                                const auto& last =
                                    h->changedBeforeMap.empty() ? h->created : h->changedBeforeMap.back();
                                if (now != last)
                                    h->changedBeforeMap.push_back (now);
                            }
                        }
                        else if ((e.type == ReparentNotify && e.xreparent.event == rootWindow) ||
                                 (e.type == MapNotify && e.xmap.event == rootWindow))
                        {
                            // A reparent reported through the root, such as into a window
                            // manager's frame, ends the changes just as a map does: after it, the
                            // window's configures are no longer reported through the root.
                            if (auto* h = find (e.type == MapNotify ? e.xmap.window : e.xreparent.window))
                                h->mapped = true;
                        }
                    });
        // Closed here, on the thread that used it, once running is false.
        XCloseDisplay (watch);
    }

    std::optional<long> pidOf (WindowId w)
    {
        const auto items = longsOf (d, w, "_NET_WM_PID", XA_CARDINAL);
        // The owner as the window states it in _NET_WM_PID; nullopt when it does not.
        return items.empty() ? std::nullopt : std::optional<long> (static_cast<long> (items.front()));
    }

    /**
        Walks the windows below w a few levels deep, handing each with the id of the program that owns it, if it
        tells one; where take answers false the walk goes on below that window.
    */
    void walk (WindowId w, const std::function<bool (WindowId, std::optional<long>)>& take, int depth = 0)
    {
        // Children are handed bottom to top; recursion stops at depth 4, so windows down to five
        // levels below the start are seen, enough to reach a program's window inside a window
        // manager's frame.
        for (auto child : childrenOf (d, w))
            if (! take (child, pidOf (child)) && depth < 4)
                walk (child, take, depth + 1);
    }

    void sync() { XSync (d, False); }

    /**
        Waits until the window manager has handled every event the server had sent it before
        now: it carries out a request to resize a window it does not manage (here an unmapped
        window of the test's own), which the server hands it, in turn with its other events.
        (Not every one answers a request for a window's frame: fluxbox 1.3 does not.) Without
        a window manager there is nothing to wait for.
    */
    bool windowManagerCaughtUp (bool managed)
    {
        if (! managed)
            return true;
        // Made once, unmapped and directly on the root, where a window manager that redirects the
        // root's substructure receives its configure requests.
        if (probe == 0)
            probe = XCreateSimpleWindow (d, root, -10, -10, 1, 1, 0, 0, 0);
        // The width cycles through 1 to 8 (1 gives 2, 8 gives 1), so each call asks for a width
        // other than the present one, and an earlier call's result cannot pass for this one's.
        probeWidth = probeWidth % 8 + 1;
        XResizeWindow (d, probe, static_cast<unsigned> (probeWidth), 1);
        sync();
        // False if the probe does not have the width asked for within patience.
        return waitFor (
            [this]
            {
                XWindowAttributes a{};
                return XGetWindowAttributes (d, probe, &a) != 0 && a.width == probeWidth;
            },
            patience);
    }
    WindowId probe = 0;
    int probeWidth = 1;

    void sendToRoot (WindowId about, const char* message, std::initializer_list<long> data)
    {
        // data.l has room for five longs; each list given here has at most four, and the rest
        // stays zero.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = about;
        e.xclient.message_type = atom (d, message);
        e.xclient.format = 32;
        int i = 0;
        for (auto v : data)
            e.xclient.data.l[i++] = v;
        // Sent to the root with the substructure masks, which is how a window manager listening
        // there receives a client's requests; the sync makes sure the event has reached the server
        // before the caller goes on.
        XSendEvent (d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        sync();
    }
};

/** See Manager::slowToPlace: on a connection and a thread of its own. */
class Desktop::SlowWindowManager
{
public:
    explicit SlowWindowManager (const std::string& name)
    {
        d = XOpenDisplay (name.c_str());
        if (d == nullptr)
            throw std::runtime_error ("cannot open display " + name);
        root = DefaultRootWindow (d);
        // The names of the protocols a window manager speaks are there before any program
        // starts: the framework offers a window's protocols only where their names exist.
        for (const char* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"})
            atom (d, name);
        // Redirecting the root's substructure makes this connection the window manager: map and
        // configure requests of top-level windows come here instead of being carried out.
        XSelectInput (d, root, SubstructureRedirectMask | SubstructureNotifyMask);
        XSync (d, False);
        // The thread starts only once the selection is in place, so it sees every request made
        // from then on.
        thread = std::thread ([this] { run(); });
    }

    ~SlowWindowManager()
    {
        // The loop sees running false within one 50 ms poll; the connection closes afterwards, its
        // frames go with it, and the save set puts their clients back on the root.
        running = false;
        thread.join();
        XCloseDisplay (d);
    }

private:
    /** How long the placing takes: longer than the program takes to draw a frame. */
    static constexpr auto placing = 400ms;

    Display* d = nullptr;
    Window root = 0;
    std::thread thread;
    std::atomic<bool> running{true};
    // Searched linearly by client window; a window without a frame gives 0.
    std::vector<std::pair<Window, Window>> frames; // each window the frame it is in

    Window frameOf (Window w)
    {
        for (const auto& [client, frame] : frames)
            if (client == w)
                return frame;
        return 0;
    }

    /** A window whose frame moved at its request, but which itself did not, is told where it is now. */
    void tellPlace (Window w)
    {
        // The position is the window's origin translated to root coordinates, that is where its
        // frame put it, sent as a synthetic ConfigureNotify with the window's own size.
        XWindowAttributes a{};
        int x = 0, y = 0;
        Window child = 0;
        if (XGetWindowAttributes (d, w, &a) == 0 || ! XTranslateCoordinates (d, w, root, 0, 0, &x, &y, &child))
            return;
        XEvent e{};
        // The fields in order: type, serial, send_event, display, event, window, x, y, width,
        // height, border width 0, no sibling above, not override-redirect.
        e.xconfigure = {ConfigureNotify, 0, True, d, w, w, x, y, a.width, a.height, 0, None, False};
        XSendEvent (d, w, False, StructureNotifyMask, &e);
    }

    void map (Window w)
    {
        // A window framed before and now shown again gets its frame shown at once, without the
        // delay.
        if (const auto frame = frameOf (w))
        {
            XMapWindow (d, w);
            XMapWindow (d, frame);
            return;
        }
        XWindowAttributes a{};
        if (XGetWindowAttributes (d, w, &a) == 0)
            return;
        // The frame starts in the root's corner at the window's size, with no border; redirecting
        // its substructure brings the window's later requests here too.
        const auto frame = XCreateSimpleWindow (d, root, 0, 0, static_cast<unsigned> (a.width),
                                                static_cast<unsigned> (a.height), 0, 0, 0);
        XSelectInput (d, frame, SubstructureRedirectMask | SubstructureNotifyMask);
        frames.emplace_back (w, frame);
        // In the save set, the window survives the end of this connection: the server puts it back
        // on the root instead of destroying it along with its frame.
        XAddToSaveSet (d, w);
        XReparentWindow (d, w, frame, 0, 0);
        // The sync puts the reparent on the server before the pause, so for 400 ms the window is
        // reparented but neither placed nor shown, and no other event of this loop is handled.
        XSync (d, False);
        std::this_thread::sleep_for (placing);
        // The window is not told: it ends up where it was put, and nothing obliges a window
        // manager to say so (openbox does not).
        XMoveWindow (d, frame, a.x, a.y);
        XMapWindow (d, w);
        XMapWindow (d, frame);
    }

    void configure (const XConfigureRequestEvent& r)
    {
        const auto frame = frameOf (r.window);
        XWindowChanges changes{r.x, r.y, r.width, r.height, 0, r.above, r.detail};
        // Only width and height reach a framed window, which stays at 0,0 in its frame.
        const auto size = static_cast<unsigned> (r.value_mask & (CWWidth | CWHeight));
        if (frame == 0)
        {
            // A window without a frame gets its position and size as asked; stacking and border
            // changes in a request are dropped in both cases.
            XConfigureWindow (d, r.window, static_cast<unsigned> (r.value_mask & (CWX | CWY | CWWidth | CWHeight)),
                              &changes);
            return;
        }
        // For a framed window the frame takes position and size, the window its size alone, and
        // then it is told its place on the root.
        XConfigureWindow (d, frame, static_cast<unsigned> (r.value_mask & (CWX | CWY | CWWidth | CWHeight)), &changes);
        XConfigureWindow (d, r.window, size, &changes);
        tellPlace (r.window);
    }

    void close (Window w)
    {
        // Turns a close request into the WM_DELETE_WINDOW protocol message a program answers, sent
        // to that window alone (no event mask), with CurrentTime as its time.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = atom (d, "WM_PROTOCOLS");
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long> (atom (d, "WM_DELETE_WINDOW"));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent (d, w, False, NoEventMask, &e);
    }

    void forget (Window w)
    {
        // The frame of w is destroyed and the pair dropped, so a window id used again gets a new
        // frame; a window never framed is ignored.
        for (auto i = frames.begin(); i != frames.end(); ++i)
            if (i->first == w)
            {
                XDestroyWindow (d, i->second);
                frames.erase (i);
                return;
            }
    }

    void run()
    {
        // Close requests arrive as client messages sent to the root with SubstructureRedirectMask,
        // which this connection selected.
        const auto closeRequest = atom (d, "_NET_CLOSE_WINDOW");
        takeEvents (d, running,
                    [&] (const XEvent& e)
                    {
                        if (e.type == MapRequest)
                            map (e.xmaprequest.window);
                        else if (e.type == ConfigureRequest)
                            configure (e.xconfigurerequest);
                        else if (e.type == UnmapNotify && e.xunmap.event != root)
                        {
                            // An unmap reported through a frame (not through the root) is the
                            // client hiding itself; its frame is hidden too, and kept for a later
                            // map.
                            if (const auto frame = frameOf (e.xunmap.window))
                                XUnmapWindow (d, frame);
                        }
                        else if (e.type == DestroyNotify && e.xdestroywindow.event != root)
                            forget (e.xdestroywindow.window);
                        else if (e.type == ClientMessage && e.xclient.message_type == closeRequest)
                            close (e.xclient.window);
                    });
    }
};

/** See Tray::leavesIconsOut, Tray::narrowCells and Tray::stretchingCells: on a connection and a thread of its own. */
class Desktop::TestTray
{
public:
    TestTray (const std::string& name, Tray trayKind)
        : kind (trayKind)
    {
        d = XOpenDisplay (name.c_str());
        if (d == nullptr)
            throw std::runtime_error ("cannot open display " + name);
        const auto root = DefaultRootWindow (d);
        // An unmapped, off-screen window that owns the tray selection and receives the docking
        // requests sent to its owner.
        manager = XCreateSimpleWindow (d, root, -10, -10, 1, 1, 0, 0, 0);
        XSelectInput (d, manager, StructureNotifyMask);
        // Only the stretching tray names an icon size, 24, in the property a program may read to
        // size its icon.
        if (kind == Tray::stretchingCells)
        {
            const long size = namedSize;
            XChangeProperty (d, manager, atom (d, "_NET_SYSTEM_TRAY_ICON_SIZE"), XA_CARDINAL, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (&size), 1);
        }
        // A panel at the top right corner that no window manager takes in.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = Desktop::testTrayColour;
        // Override-redirect, so no window manager frames or moves it, and flush with the top
        // right: on a screen 1280 wide it spans x 1160 to 1279 and y 0 to 25.
        panel =
            XCreateWindow (d, root, DisplayWidth (d, DefaultScreen (d)) - panelWidth, 0, panelWidth, panelHeight, 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapWindow (d, panel);
        // Owning the selection for screen 0 and announcing it with a MANAGER message on the root
        // is how a program learns that a tray is there; startTray waits for this owner.
        const auto selection = atom (d, "_NET_SYSTEM_TRAY_S0");
        XSetSelectionOwner (d, selection, manager, CurrentTime);
        XEvent announce{};
        announce.xclient.type = ClientMessage;
        announce.xclient.window = root;
        announce.xclient.message_type = atom (d, "MANAGER");
        announce.xclient.format = 32;
        announce.xclient.data.l[0] = CurrentTime;
        announce.xclient.data.l[1] = static_cast<long> (selection);
        announce.xclient.data.l[2] = static_cast<long> (manager);
        XSendEvent (d, root, False, StructureNotifyMask, &announce);
        XSync (d, False);
        // The thread starts after the announcement is on the server.
        thread = std::thread ([this] { run(); });
    }

    ~TestTray()
    {
        // The loop stops before the connection it reads is closed.
        running = false;
        thread.join();
        XCloseDisplay (d); // the tray's selection and windows go with its connection
    }

    /** Sizes each cell, and the icon in it, side x side about the panel's middle (Tray::stretchingCells). */
    void resizeCells (int side)
    {
        // Under cellsLock, as takeIn may add a cell meanwhile on the tray's thread. With side 16
        // each cell goes to 52,5 at 16x16 in the 120x26 panel; a side above 26 reaches past the
        // panel's top and bottom, where it is cut.
        std::lock_guard<std::mutex> lock (cellsLock);
        for (const auto& [cell, icon] : cells)
        {
            XMoveResizeWindow (d, cell, panelWidth / 2 - side / 2, panelHeight / 2 - side / 2,
                               static_cast<unsigned> (side), static_cast<unsigned> (side));
            XResizeWindow (d, icon, static_cast<unsigned> (side), static_cast<unsigned> (side));
        }
        XSync (d, False);
    }

private:
    static constexpr int panelWidth = 120, panelHeight = 26, namedSize = 24;
    Display* d = nullptr;
    Window manager = 0, panel = 0;
    const Tray kind;
    std::thread thread;
    std::atomic<bool> running{true};
    std::mutex cellsLock;
    // takeIn appends and resizeCells reads, both under cellsLock.
    std::vector<std::pair<Window, Window>> cells; // each cell and the icon in it

    /**
        Takes the icon in and shows it: into a cell one pixel wide and the panel's height
        (narrowCells), or into a cell of the named size in the panel's middle (stretchingCells).
    */
    void takeIn (Window icon)
    {
        // Narrow: a cell of 1x24 at 100,1. Otherwise: a cell of 24x24 at 48,1, with the icon
        // resized to fill it.
        const bool narrow = kind == Tray::narrowCells;
        const int width = narrow ? 1 : namedSize, height = narrow ? panelHeight - 2 : namedSize;
        const int x = narrow ? 100 : (panelWidth - width) / 2, y = narrow ? 1 : (panelHeight - height) / 2;
        const auto cell = XCreateSimpleWindow (d, panel, x, y, static_cast<unsigned> (width),
                                               static_cast<unsigned> (height), 0, 0, Desktop::testTrayColour);
        XAddToSaveSet (d, icon);
        // Reparenting the icon into the cell embeds it; in the save set it goes back to the root
        // if this connection closes first.
        XReparentWindow (d, icon, cell, 0, 0);
        // In a narrow cell the icon keeps its own size, and the cell cuts it to one pixel's width.
        if (! narrow)
            XResizeWindow (d, icon, static_cast<unsigned> (width), static_cast<unsigned> (height));
        XMapWindow (d, icon);
        XMapWindow (d, cell);
        // The lock covers only the list; the X calls above rely on Xlib's own locking, turned on
        // in prepareXlib.
        std::lock_guard<std::mutex> lock (cellsLock);
        cells.emplace_back (cell, icon);
    }

    void run()
    {
        const auto opcode = atom (d, "_NET_SYSTEM_TRAY_OPCODE");
        takeEvents (d, running,
                    [&] (const XEvent& e)
                    {
                        // A docking request carries opcode 0 in its second item and the icon's
                        // window in its third; a tray that leaves icons out still owns the
                        // selection but takes none.
                        if (e.type == ClientMessage && e.xclient.message_type == opcode && e.xclient.data.l[1] == 0 &&
                            kind != Tray::leavesIconsOut)
                            takeIn (static_cast<Window> (e.xclient.data.l[2]));
                    });
    }
};

Desktop::Desktop (Options o)
    : options (o)
    , workFolder (makeFolder())
{
    // Before any connection: Impl and the window manager open theirs below.
    prepareXlib();

    // Width and height as one size, e.g. 1280 and 800 give "1280x800".
    const auto size = [] (int width, int height) { return std::to_string (width) + "x" + std::to_string (height); };
    if (options.server == Server::xorgDummy)
    {
        try
        {
            // Sets displayName and server, or throws ServerUnavailable.
            startXorg();
        }
        catch (const ServerUnavailable&)
        {
            // A constructor that throws runs no destructor, so the work folder made above is
            // removed here before the exception goes on.
            juce::File (workFolder).deleteRecursively();
            throw;
        }
    }
    else if (options.secondWidth > 0 && options.secondHeight > 0)
    {
        // Xephyr shows each of its screens in a window of the host's, and under Xinerama lays
        // them out from left to right.
        test::VirtualServer host (
            size (options.width + options.secondWidth, std::max (options.height, options.secondHeight)) + "x24",
            workFolder + "/host.log", {"-noreset"});
        // The host has the widths summed and the larger height (1280x800 and 1024x768 give
        // 2304x800 at depth 24), room for Xephyr's two windows side by side; held in hostServer,
        // it ends after Xephyr in endServer.
        hostServer = std::make_unique<ChildProcess> (host.release());
        // Xephyr writes the display number it takes to descriptor 3 and shows itself on the host's
        // display; -nolisten tcp keeps it to local connections.
        test::VirtualServer started (
            {"/usr/bin/Xephyr", "-displayfd", "3", "-screen", size (options.width, options.height), "-screen",
             size (options.secondWidth, options.secondHeight), "+xinerama", "-nolisten", "tcp", "-noreset"},
            workFolder + "/xephyr.log", {"DISPLAY=" + host.display()});
        displayName = started.display();
        server = std::make_unique<ChildProcess> (started.release());
    }
    else
    {
        // One screen: the virtual server at the size asked for, depth 24.
        test::VirtualServer started (size (options.width, options.height) + "x24", workFolder + "/xvfb.log",
                                     {"-noreset"});
        displayName = started.display();
        server = std::make_unique<ChildProcess> (started.release());
    }
    // The test's own connections open only once the server runs.
    impl = std::make_unique<Impl> (displayName);
    // Only the Xorg dummy server needs xrandr to place the second monitor; Xephyr had both screens
    // from its start.
    if (options.server == Server::xorgDummy && options.secondWidth > 0 && options.secondHeight > 0)
        placeSecondOutput();

    // Helpers get the test's environment with this desktop's display.
    const auto env = withDisplay (displayName);
    // The slow window manager runs in this process, on a thread of its own.
    if (options.windowManager == Manager::slowToPlace)
        slowWindowManager = std::make_unique<SlowWindowManager> (displayName);
    else if (options.windowManager != Manager::none)
    {
        const bool openbox = options.windowManager == Manager::openbox;
        if (openbox)
            windowManager = std::make_unique<ChildProcess> (
                std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"}, env, workFolder + "/openbox.log");
        else
        {
            // Its settings in a home of its own, which it fills on its first start. It would start
            // fbsetbg for its style's wallpaper, which, finding no program to set one, says so in
            // a window of its own that stays: a stand-in sets none.
            const auto bin = workFolder + "/fluxbox-bin";
            ::mkdir (bin.c_str(), 0755);
            // The script only exits with 0; its folder goes first in PATH below, so it is found
            // ahead of any other program of that name.
            std::ofstream (bin + "/fbsetbg") << "#!/bin/sh\nexit 0\n";
            ::chmod ((bin + "/fbsetbg").c_str(), 0755);
            auto fluxboxEnv = env;
            // Any HOME and PATH inherited are dropped, so the two set below are the only ones;
            // without a PATH in the test's environment, the system folders follow the script's.
            std::erase_if (fluxboxEnv, [] (const std::string& e)
                           { return e.rfind ("HOME=", 0) == 0 || e.rfind ("PATH=", 0) == 0; });
            const char* path = std::getenv ("PATH");
            fluxboxEnv.push_back ("HOME=" + workFolder);
            fluxboxEnv.push_back ("PATH=" + bin + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
            windowManager = std::make_unique<ChildProcess> (std::vector<std::string>{"/usr/bin/fluxbox"}, fluxboxEnv,
                                                            workFolder + "/fluxbox.log");
        }
        const auto name = std::string (openbox ? "openbox" : "fluxbox");
        // A running EWMH window manager names a check window in _NET_SUPPORTING_WM_CHECK on the
        // root; the property and that window existing together count as started.
        const bool managed = waitFor (
            [this]
            {
                const auto check = longsOf (impl->d, impl->root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
                return ! check.empty() && exists (check.front());
            },
            patience);
        // A window manager not started within patience throws, naming its log in the work folder.
        if (! managed)
            throw std::runtime_error (name + " did not start (see " + workFolder + "/" + name + ".log)");
    }

    // The tray starts last, once the server and any window manager run; Tray::none starts nothing.
    startTray (options.tray);
}

namespace
{
    constexpr const char* xorgBinary = "/usr/lib/xorg/Xorg";
    constexpr const char* dummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";
    constexpr const char* xrandrBinary = "/usr/bin/xrandr";

    /**
        A mode of that size at 60 Hz, named WIDTHxHEIGHT, with the blanking of a television's
        1920 x 1080 (the dummy driver's monitor takes no reduced blanking).
    */
    std::string modeline (int width, int height)
    {
        // For 1920x1080 the totals are 2200 and 1125, the clock 2200 × 1125 × 60 / 10^6 = 148.50
        // MHz, the horizontal sync 2008 to 2052 and the vertical 1084 to 1089.
        const int hTotal = width + 280, vTotal = height + 45;
        char line[160];
        std::snprintf (line, sizeof line, "    Modeline \"%dx%d\" %.2f %d %d %d %d %d %d %d %d\n", width, height,
                       hTotal * vTotal * 60 / 1e6, width, width + 88, width + 132, hTotal, height, height + 4,
                       height + 9, vTotal);
        // The line holds at most 159 characters; snprintf cuts anything longer.
        return line;
    }

    /** Xorg's own errors in its log, for a server that did not start. */
    std::string errorsIn (const std::string& logFile)
    {
        // Every line Xorg marks (EE), each on a new indented line, except those about D-Bus; a log
        // that cannot be read gives an empty string.
        std::ifstream in (logFile);
        std::string errors;
        for (std::string line; std::getline (in, line);)
            if (line.find ("(EE)") != std::string::npos && line.find ("dbus") == std::string::npos)
                errors += "\n  " + line;
        return errors;
    }
} // namespace

void Desktop::startXorg()
{
    // Both checks throw ServerUnavailable before anything is written, as does a server that fails
    // to start below.
    if (::geteuid() != 0)
        throw ServerUnavailable ("Xorg with its dummy driver runs as root only here, and the tests run as user " +
                                 std::to_string (::geteuid()));
    for (const char* file : {xorgBinary, dummyDriver, xrandrBinary})
        if (::access (file, R_OK) != 0)
            throw ServerUnavailable (std::string (file) +
                                     " is missing: install xserver-xorg-core, xserver-xorg-video-dummy and "
                                     "x11-xserver-utils (scripts/setup)");

    // Two monitors side by side: widths summed, the larger height; 1280x800 and 1024x768 make a
    // screen of 2304x800.
    const bool second = options.secondWidth > 0 && options.secondHeight > 0;
    const int screenWidth = options.width + (second ? options.secondWidth : 0);
    const int screenHeight = std::max (options.height, second ? options.secondHeight : 0);
    // The framebuffer holds the whole screen, at 4 bytes a pixel, in KiB.
    const long videoRam = 4L * screenWidth * screenHeight / 1024 + 1024;
    const auto config = workFolder + "/xorg.conf", configFolder = workFolder + "/xorg.conf.d";
    ::mkdir (configFolder.c_str(), 0755);
    // Instead of the system's settings folder: no switch of virtual terminals.
    std::ofstream (configFolder + "/10-flags.conf") << "Section \"ServerFlags\"\n"
                                                       "    Option \"DontVTSwitch\" \"true\"\n"
                                                       "EndSection\n";
    // VideoRam for 2304x800 comes to 4 × 2304 × 800 / 1024 + 1024 = 8224 KiB. The monitor holds a
    // modeline for each size used; the screen's virtual size is the whole screen, and its one
    // listed mode is the first monitor's, so the second output gets its mode in placeSecondOutput.
    std::ofstream (config) << "Section \"Device\"\n    Identifier \"dummy\"\n    Driver \"dummy\"\n    VideoRam "
                           << videoRam
                           << "\nEndSection\n"
                              "Section \"Monitor\"\n    Identifier \"monitor\"\n    HorizSync 5.0-1000.0\n"
                              "    VertRefresh 5.0-200.0\n"
                           << modeline (options.width, options.height)
                           << (second ? modeline (options.secondWidth, options.secondHeight) : std::string())
                           << "EndSection\n"
                              "Section \"Screen\"\n    Identifier \"screen\"\n    Device \"dummy\"\n"
                              "    Monitor \"monitor\"\n    DefaultDepth 24\n    SubSection \"Display\"\n"
                              "        Depth 24\n        Virtual "
                           << screenWidth << " " << screenHeight << "\n        Modes \"" << options.width << "x"
                           << options.height << "\"\n    EndSubSection\nEndSection\n";

    // A seat other than seat0 has no virtual terminals and none of the machine's input
    // devices: the server takes no terminal, and the test's clicks come through XTest.
    const auto log = workFolder + "/xorg.log";
    try
    {
        // Xorg picks a free display and writes its number to descriptor 3; -configdir points at
        // the folder with the ServerFlags file instead of the system's.
        test::VirtualServer started ({xorgBinary, "-displayfd", "3", "-config", config, "-configdir", configFolder,
                                      "-logfile", log, "-seat", "seat-tonvane-test", "-noreset", "-nolisten", "tcp"},
                                     workFolder + "/xorg.out", {});
        displayName = started.display();
        server = std::make_unique<ChildProcess> (started.release());
    }
    catch (const std::runtime_error& e)
    {
        // Any runtime_error from the start becomes ServerUnavailable, carrying the (EE) lines of
        // xorg.log.
        throw ServerUnavailable (std::string (e.what()) + errorsIn (log));
    }
}

void Desktop::placeSecondOutput()
{
    auto* d = impl->d;
    std::vector<std::string> names;
    if (auto* resources = XRRGetScreenResources (d, impl->root))
    {
        // Only the first two outputs' names are kept, in the order the server lists them; the
        // second is placed right of the first.
        for (int i = 0; i < resources->noutput && names.size() < 2; ++i)
            if (auto* output = XRRGetOutputInfo (d, resources, resources->outputs[i]))
            {
                // The name is copied with the length the server states.
                names.emplace_back (output->name, static_cast<std::size_t> (output->nameLen));
                XRRFreeOutputInfo (output);
            }
        XRRFreeScreenResources (resources);
    }
    // With fewer than two outputs there is nothing to place, and it throws.
    if (names.size() < 2)
        throw std::runtime_error ("the dummy driver offers fewer than two outputs");

    const auto mode = std::to_string (options.secondWidth) + "x" + std::to_string (options.secondHeight);
    // --addmode gives the second output the mode named WIDTHxHEIGHT from the modeline in
    // xorg.conf, then the output is turned on with it, right of the first; each run must exit with
    // 0.
    for (const auto& arguments : {std::vector<std::string>{xrandrBinary, "--addmode", names[1], mode},
                                  {xrandrBinary, "--output", names[1], "--mode", mode, "--right-of", names[0]}})
    {
        // Each run truncates xrandr.log, which goes into the exception when the exit code is not 0
        // or the run does not end within patience.
        ChildProcess xrandr (arguments, withDisplay (displayName), workFolder + "/xrandr.log");
        if (xrandr.waitForExit (patience) != 0)
        {
            std::ifstream in (workFolder + "/xrandr.log");
            const std::string said ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
            throw std::runtime_error ("xrandr " + arguments[1] + " failed: " + said);
        }
    }
    const int width = options.width + options.secondWidth;
    // The change is done once the root window has the summed width, e.g. 2304 for 1280 and 1024.
    if (! waitFor (
            [&]
            {
                XWindowAttributes root{};
                return XGetWindowAttributes (d, impl->root, &root) != 0 && root.width == width;
            },
            patience))
        throw std::runtime_error ("the screen never grew to " + std::to_string (width) + " wide");
}

void Desktop::startTray (Tray tray)
{
    // Stopped first, so the selection owner awaited below is the new host and not one left over.
    stopTray();
    if (tray == Tray::none)
        return;
    // The three TestTray kinds run in this process; trayer and tint2 run as helpers.
    if (tray == Tray::leavesIconsOut || tray == Tray::narrowCells || tray == Tray::stretchingCells)
        testTray = std::make_unique<TestTray> (displayName, tray);
    else
    {
        std::vector<std::string> args;
        // trayer: a 120x26 panel at the top right, the same size and place as TestTray's panel.
        if (tray == Tray::trayer)
            args = {"/usr/bin/trayer", "--edge", "top",      "--align", "right",         "--widthtype", "pixel",
                    "--width",         "120",    "--height", "26",      "--SetDockType", "true"};
        else
        {
            const auto config = workFolder + "/tint2rc";
            char colour[8];
            // "#" and six hex digits fill seven characters and the terminating zero the eighth;
            // the colour fits only while it is within 24 bits.
            std::snprintf (colour, sizeof (colour), "#%06x", tint2Colour);
            // tint2: a 200x30 panel at the top left that holds only the tray (panel_items S), with
            // the colour above as background and icons of 22 pixels.
            std::ofstream (config) << "rounded = 0\nborder_width = 0\nbackground_color = " << colour
                                   << " 100\nborder_color = #000000 0\n"
                                      "panel_items = S\npanel_size = 200 30\npanel_position = top left horizontal\n"
                                      "panel_background_id = 1\nsystray_padding = 2 2 4\nsystray_icon_size = 22\n";
            args = {"/usr/bin/tint2", "-c", config};
        }
        trayHost = std::make_unique<ChildProcess> (args, withDisplay (displayName), workFolder + "/tray.log");
    }
    const auto selection = atom (impl->d, "_NET_SYSTEM_TRAY_S0");
    // The host counts as ready once _NET_SYSTEM_TRAY_S0 has an owner; none within patience throws.
    if (! waitFor ([&] { return XGetSelectionOwner (impl->d, selection) != None; }, patience))
        throw std::runtime_error ("the tray host did not start (see " + workFolder + "/tray.log)");
}

void Desktop::resizeTrayCells (int side)
{
    // Only TestTray's cells can be resized; with any other tray this does nothing.
    if (testTray != nullptr)
        testTray->resizeCells (side);
}

void Desktop::stopTray()
{
    // A helper tray ends as ChildProcess::end does it; a TestTray closes its connection, which
    // gives up the selection.
    trayHost.reset();
    testTray.reset();
}

void Desktop::endServer()
{
    // Clients go before the server they use, and Xephyr before the host server it shows in.
    stopTray();
    // fluxbox 1.3 may hang in its handler of TERM (waiting for a lock the code it interrupted
    // holds); no window manager here keeps anything.
    if (windowManager != nullptr)
        windowManager->kill();
    windowManager.reset();
    slowWindowManager.reset();
    // Impl's destructor joins the recorder and closes both of the test's connections.
    impl.reset();
    // The server ends only after every client of the test's is gone.
    server.reset();
    hostServer.reset();
}

Desktop::~Desktop()
{
    // The work folder, with every log and configuration in it, is removed after the processes that
    // write there have ended.
    endServer();
    juce::File (workFolder).deleteRecursively();
}

std::vector<WindowId> Desktop::windowsOf (int pid)
{
    std::vector<WindowId> result;
    // A window owned by pid is taken and not walked below; any other, with another owner or none,
    // is walked below, so window manager frames are passed through to the windows they hold.
    impl->walk (impl->root,
                [&] (WindowId w, std::optional<long> owner)
                {
                    if (owner != pid)
                        return false;
                    result.push_back (w);
                    return true;
                });
    return result;
}

std::vector<int> Desktop::programsShowing (const std::string& wanted)
{
    std::vector<std::pair<WindowId, int>> owned;
    // First every window that names an owner (not walked below); then the titled, viewable ones
    // give their owners, each process once, in the order first found.
    impl->walk (impl->root,
                [&] (WindowId w, std::optional<long> owner)
                {
                    if (! owner)
                        return false;
                    owned.emplace_back (w, static_cast<int> (*owner));
                    return true;
                });
    std::vector<int> pids;
    for (const auto& [w, pid] : owned)
        if (title (w) == wanted && viewable (w) && std::find (pids.begin(), pids.end(), pid) == pids.end())
            pids.push_back (pid);
    return pids;
}

WindowId Desktop::findWindow (const std::string& wanted, int pid)
{
    // The first window of pid with that title, shown or not; 0 if there is none.
    for (auto w : windowsOf (pid))
        if (title (w) == wanted)
            return w;
    return 0;
}

WindowId Desktop::waitForWindow (const std::string& wanted, int pid, std::chrono::milliseconds deadline)
{
    WindowId found = 0;
    // Each try keeps the last matching viewable window of the walk; 0 if none appears before the
    // deadline.
    waitFor (
        [&]
        {
            for (auto w : windowsOf (pid))
                if (title (w) == wanted && viewable (w))
                    found = w;
            return found != 0;
        },
        deadline);
    return found;
}

bool Desktop::exists (WindowId w)
{
    XWindowAttributes a;
    // Window 0 is never asked about; a window that is gone fails the query, and its error goes to
    // the silent handler.
    return w != 0 && XGetWindowAttributes (impl->d, w, &a) != 0;
}

std::string Desktop::title (WindowId w)
{
    // _NET_WM_NAME first, then WM_NAME; a window with neither, or one that is gone, gives "".
    if (auto name = textOf (impl->d, w, "_NET_WM_NAME"))
        return *name;
    return textOf (impl->d, w, "WM_NAME").value_or ("");
}

Rect Desktop::bounds (WindowId w)
{
    XWindowAttributes a;
    // A window that is gone gives an empty Rect.
    if (XGetWindowAttributes (impl->d, w, &a) == 0)
        return {};
    int x = 0, y = 0;
    Window child = 0;
    // The position is translated through every parent to the root, so a framed window reports its
    // place on screen rather than in its frame; the size leaves out the border.
    XTranslateCoordinates (impl->d, w, impl->root, 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

Rect Desktop::settledBounds (WindowId w)
{
    Rect last;
    // Reads every 200 ms until two reads in a row agree: reads of 0,0 300x200, then 40,30 300x200
    // twice, end after the third. As last starts empty, a window that is gone agrees at once; one
    // that never settles within patience gives its last read.
    waitFor (
        [&]
        {
            const auto now = bounds (w);
            // std::exchange stores now and yields the previous read to compare it with.
            return std::exchange (last, now) == now;
        },
        patience, 200ms);
    return last;
}

std::vector<int> Desktop::frameExtents (WindowId w)
{
    const auto items = longsOf (impl->d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // Left, right, top and bottom as the window manager sets them; anything but exactly four items
    // gives zeros.
    if (items.size() != 4)
        return {0, 0, 0, 0};
    return {static_cast<int> (items[0]), static_cast<int> (items[1]), static_cast<int> (items[2]),
            static_cast<int> (items[3])};
}

bool Desktop::viewable (WindowId w)
{
    XWindowAttributes a;
    // IsViewable needs the window and every ancestor mapped; a window that is gone is not
    // viewable.
    return XGetWindowAttributes (impl->d, w, &a) != 0 && a.map_state == IsViewable;
}

MotifHints Desktop::motifHints (WindowId w)
{
    const auto atomOfHints = atom (impl->d, "_MOTIF_WM_HINTS");
    // The property's type is the atom of its own name.
    const auto items = longsOf (impl->d, w, "_MOTIF_WM_HINTS", atomOfHints);
    MotifHints hints;
    // Fewer than three items leave given false; bit 1 of the flags says functions are given, bit 2
    // decorations, and both masks pass on unchanged.
    if (items.size() < 3)
        return hints;
    hints.given = true;
    hints.functionsGiven = (items[0] & 1) != 0;
    hints.decorationsGiven = (items[0] & 2) != 0;
    hints.functions = items[1];
    hints.decorations = items[2];
    return hints;
}

std::vector<std::string> Desktop::allowedActions (WindowId w)
{
    std::vector<std::string> names;
    // Each atom is named back; an atom the server cannot name is skipped.
    for (const auto action : longsOf (impl->d, w, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM))
        if (char* name = XGetAtomName (impl->d, static_cast<Atom> (action)))
        {
            names.emplace_back (name);
            XFree (name);
        }
    return names;
}

SizeHints Desktop::sizeHints (WindowId w)
{
    XSizeHints h{};
    long supplied = 0;
    SizeHints result;
    // A window without WM_NORMAL_HINTS gives a SizeHints with every has-flag false; each part
    // below is read only when its flag is set.
    if (XGetWMNormalHints (impl->d, w, &h, &supplied) == 0)
        return result;
    if ((h.flags & PMinSize) != 0)
    {
        result.hasMinimum = true;
        result.minWidth = h.min_width;
        result.minHeight = h.min_height;
    }
    if ((h.flags & PMaxSize) != 0)
    {
        result.hasMaximum = true;
        result.maxWidth = h.max_width;
        result.maxHeight = h.max_height;
    }
    if ((h.flags & PAspect) != 0)
    {
        result.hasAspect = true;
        result.minAspectX = h.min_aspect.x;
        result.minAspectY = h.min_aspect.y;
        result.maxAspectX = h.max_aspect.x;
        result.maxAspectY = h.max_aspect.y;
    }
    if ((h.flags & PBaseSize) != 0)
    {
        result.hasBase = true;
        result.baseWidth = h.base_width;
        result.baseHeight = h.base_height;
    }
    return result;
}

WindowId Desktop::activeWindow()
{
    // 0 when the root has no _NET_ACTIVE_WINDOW.
    const auto items = longsOf (impl->d, impl->root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return items.empty() ? 0 : items.front();
}

std::vector<WindowId> Desktop::stackingOrder()
{
    // Bottom to top, as the window manager lists it; empty without one.
    const auto items = longsOf (impl->d, impl->root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    return {items.begin(), items.end()};
}

WindowId Desktop::parentOf (WindowId w)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // 0 when the window is gone; the children list is freed and only the parent kept.
    if (XQueryTree (impl->d, w, &root, &parent, &children, &count) == 0)
        return 0;
    if (children != nullptr)
        XFree (children);
    return parent;
}

WindowId Desktop::dockedWindowOf (int pid)
{
    // The status item's window has no title; a host that embeds it makes it its own child,
    // and a window manager that takes it into a frame instead marks it with its state.
    for (auto w : windowsOf (pid))
    {
        // Untitled, at most 64x64, not directly on the root and without WM_STATE: the first such
        // window of the walk is the one a tray embedded.
        const auto area = bounds (w);
        if (title (w).empty() && area.width <= 64 && area.height <= 64 && parentOf (w) != impl->root &&
            longsOf (impl->d, w, "WM_STATE", AnyPropertyType).empty())
            return w;
    }
    return 0;
}

std::vector<WindowHistory> Desktop::windowHistories()
{
    // Everything the server did before this mark reaches the recorder before the mark does.
    std::unique_lock<std::mutex> lock (impl->historyLock);
    // Counted under the lock, so marksMade and the predicate below agree; the value changes each
    // time, and every replacement raises a PropertyNotify.
    const long mark = static_cast<long> (++impl->marksMade);
    XChangeProperty (impl->d, impl->marker, impl->markName, XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (&mark), 1);
    // The sync puts the change on the server before the wait, and wait_for releases the lock so
    // the recorder can count the mark.
    impl->sync();
    impl->recorded.wait_for (lock, patience, [this] { return impl->marksSeen >= impl->marksMade; });
    // A copy, returned even if the mark did not arrive within patience.
    return impl->histories;
}

void Desktop::moveMouse (int x, int y)
{
    // Screen -1 is the current screen; the sync makes the motion reach the server before the
    // caller goes on.
    XTestFakeMotionEvent (impl->d, -1, x, y, CurrentTime);
    impl->sync();
}

void Desktop::click (int x, int y, int button)
{
    moveMouse (x, y);
    // A press and then a release at the point moved to, each synced; button 1 is the left one.
    XTestFakeButtonEvent (impl->d, static_cast<unsigned int> (button), True, CurrentTime);
    impl->sync();
    XTestFakeButtonEvent (impl->d, static_cast<unsigned int> (button), False, CurrentTime);
    impl->sync();
}

bool Desktop::drag (int fromX, int fromY, int toX, int toY, const std::function<bool()>& followed)
{
    moveMouse (fromX, fromY);
    XTestFakeButtonEvent (impl->d, 1, True, CurrentTime);
    impl->sync();
    // Moves that reach the window manager together with the press start no drag (openbox).
    impl->windowManagerCaughtUp (windowManager != nullptr);
    constexpr int steps = 12;
    // Twelve equal steps, in integer division: from 100,100 to 160,40 the first goes to 105,95 and
    // the last to 160,40 exactly.
    for (int i = 1; i <= steps; ++i)
        moveMouse (fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    // The button stays down while followed is polled and is let go whether or not it turned true;
    // the result tells which.
    const bool done = waitFor (followed, patience);
    XTestFakeButtonEvent (impl->d, 1, False, CurrentTime);
    impl->sync();
    return done;
}

void Desktop::pressKey (const std::string& keys)
{
    // Held down in order, let go in reverse.
    std::vector<std::string> names;
    // Split on '+', the search for the next '+' starting one past the name's start, so a '+' that
    // begins a name is part of it: "ctrl+shift+a" gives ctrl, shift and a, and "ctrl++" gives ctrl
    // and +.
    for (std::size_t start = 0; start <= keys.size();)
    {
        const auto end = std::min (keys.find ('+', start + 1), keys.size());
        names.push_back (keys.substr (start, end - start));
        start = end + 1;
    }
    for (const auto& name : names)
        keyDown (name);
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        keyUp (*name);
}

void Desktop::typeText (const std::string& text)
{
    for (const char c : text)
    {
        // '.' and '-' are not keysym names, so their names are given; any other character is used
        // as its own name, which holds for letters and digits.
        if (c == '.')
            pressKey ("period");
        else if (c == '-')
            pressKey ("minus");
        else
            pressKey (std::string (1, c));
    }
}

void Desktop::keyDown (const std::string& keySymbolName)
{
    // The name becomes a keysym and then the keycode of this server's keyboard map; the sync makes
    // the key reach the server before the caller goes on.
    XTestFakeKeyEvent (impl->d, XKeysymToKeycode (impl->d, XStringToKeysym (keySymbolName.c_str())), True, CurrentTime);
    impl->sync();
}

void Desktop::keyUp (const std::string& keySymbolName)
{
    XTestFakeKeyEvent (impl->d, XKeysymToKeycode (impl->d, XStringToKeysym (keySymbolName.c_str())), False,
                       CurrentTime);
    impl->sync();
}

void Desktop::requestMoveResize (WindowId w, const Rect& area)
{
    // Asked of the server directly; under a window manager that redirects the root, the request
    // goes to it, and it decides.
    XMoveResizeWindow (impl->d, w, area.x, area.y, static_cast<unsigned> (area.width),
                       static_cast<unsigned> (area.height));
    impl->sync();
}

void Desktop::requestActivate (WindowId w)
{
    // From a pager: the source a window manager never refuses as stealing the focus.
    impl->sendToRoot (w, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
}

void Desktop::requestClose (WindowId w)
{
    // The time, then source 2 (a pager), as in requestActivate.
    impl->sendToRoot (w, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
}

void Desktop::requestMaximised (WindowId w, bool maximised)
{
    // Action 1 adds both maximised states at once and 0 removes them; the last item, 1, names a
    // normal application as the source.
    impl->sendToRoot (w, "_NET_WM_STATE",
                      {maximised ? 1 : 0, static_cast<long> (atom (impl->d, "_NET_WM_STATE_MAXIMIZED_VERT")),
                       static_cast<long> (atom (impl->d, "_NET_WM_STATE_MAXIMIZED_HORZ")), 1});
}

void Desktop::requestMinimised (WindowId w)
{
    // IconicState asks the window manager to minimise the window; with no window manager nothing
    // takes the message.
    impl->sendToRoot (w, "WM_CHANGE_STATE", {IconicState});
}

Rect Desktop::workArea()
{
    const auto current = longsOf (impl->d, impl->root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    const auto areas = longsOf (impl->d, impl->root, "_NET_WORKAREA", XA_CARDINAL);
    // Four items per desktop, x, y, width and height: on desktop 1 the area is items 4 to 7, so
    // fewer than 8 items give an empty Rect; without _NET_CURRENT_DESKTOP, desktop 0 is read.
    const auto desktop = current.empty() ? 0 : current.front();
    if (areas.size() < 4 * (desktop + 1))
        return {};
    const auto* area = areas.data() + 4 * desktop;
    return {static_cast<int> (area[0]), static_cast<int> (area[1]), static_cast<int> (area[2]),
            static_cast<int> (area[3])};
}

Rect Desktop::reserveEdges (Edges edges)
{
    auto* d = impl->d;
    const long width = options.width, height = options.height;
    // The panel is made and shown once; later calls only change the edges it keeps.
    const bool shown = impl->panel != 0;
    if (! shown)
    {
        // A pixel in the screen's bottom right corner: the window manager reads the edges it keeps, not its size.
        impl->panel = XCreateSimpleWindow (d, impl->root, options.width - 1, options.height - 1, 1, 1, 0, 0, 0);
        // Typed as a dock and placed on every desktop, so the window manager counts its edges into
        // each desktop's work area.
        const long dock = static_cast<long> (atom (d, "_NET_WM_WINDOW_TYPE_DOCK"));
        XChangeProperty (d, impl->panel, atom (d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&dock), 1);
        const long everyDesktop = 0xffffffff;
        XChangeProperty (d, impl->panel, atom (d, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&everyDesktop), 1);
    }
    // The thickness kept at the left, right, top and bottom, then where along its edge each
    // reaches (first and last pixel): along the whole edge.
    const long strut[12] = {edges.left, edges.right, edges.top, edges.bottom, 0, height - 1,
                            0,          height - 1,  0,         width - 1,    0, width - 1};
    // On a 1280x800 screen with 30 kept at the top, the top edge runs from x 0 to 1279, and the
    // left and right ranges from y 0 to 799; all twelve items go into the partial property.
    XChangeProperty (d, impl->panel, atom (d, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (strut), 12);
    // The thickness alone, as window managers before the partial struts read it (fluxbox 1.3).
    XChangeProperty (d, impl->panel, atom (d, "_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (strut), 4);
    impl->sync();
    if (! shown)
    {
        // A window manager takes the panel in and gives it its WM_STATE; one that was still
        // starting when it was shown may have missed it (openbox), and it is shown anew.
        XMapWindow (d, impl->panel);
        impl->sync();
        // The time of the last showing: after two seconds without WM_STATE the panel is hidden and
        // shown again, all within patience.
        auto mapped = Clock::now();
        const bool managed = waitFor (
            [&]
            {
                if (! longsOf (d, impl->panel, "WM_STATE", AnyPropertyType).empty())
                    return true;
                if (Clock::now() - mapped > 2s)
                {
                    XUnmapWindow (d, impl->panel);
                    XMapWindow (d, impl->panel);
                    impl->sync();
                    mapped = Clock::now();
                }
                return false;
            },
            patience);
        if (! managed)
            throw std::runtime_error ("the window manager did not take the panel in (no WM_STATE)");
    }

    // What the panel leaves: 1280x800 with 30 at the top and 0 elsewhere gives 0,30 1280x770.
    const Rect rest{edges.left, edges.top, options.width - edges.left - edges.right,
                    options.height - edges.top - edges.bottom};
    const bool within = waitFor (
        [&]
        {
            const auto area = workArea();
            // The work area need only lie inside rest, not fill it; the work area is read anew for
            // the result.
            return ! area.isEmpty() && area.x >= rest.x && area.y >= rest.y && area.right() <= rest.right() &&
                   area.bottom() <= rest.bottom();
        },
        patience);
    if (! within)
        throw std::runtime_error ("the work area, " + toString (workArea()) +
                                  ", never came within what the panel leaves, " + toString (rest));
    return workArea();
}

bool Desktop::changeResolution (int width, int height)
{
    auto* d = impl->d;
    auto* resources = XRRGetScreenResources (d, impl->root);
    if (resources == nullptr)
        return false;
    bool taken = false;
    if (resources->ncrtc > 0 && resources->noutput > 0)
    {
        // A mode of its own, named like "1024x768-test", with no blanking: its totals equal its
        // size.
        auto name = std::to_string (width) + "x" + std::to_string (height) + "-test";
        XRRModeInfo mode{};
        mode.width = static_cast<unsigned> (width);
        mode.height = static_cast<unsigned> (height);
        mode.hTotal = mode.width;
        mode.vTotal = mode.height;
        // Refresh is the dot clock over hTotal × vTotal, so 60 × w × h gives 60 Hz; for 1024x768
        // that is 47,185,920.
        mode.dotClock = 60ul * mode.width * mode.height; // 60 Hz
        mode.name = name.data();
        mode.nameLength = static_cast<unsigned> (name.size());
        const auto id = XRRCreateMode (d, impl->root, &mode);
        // The mode is added to the first output, and the first CRTC is set to it with that output
        // alone.
        XRRAddOutputMode (d, resources->outputs[0], id);
        // The monitor first, then the screen around it, in one go for every other client.
        XGrabServer (d);
        taken = XRRSetCrtcConfig (d, resources, resources->crtcs[0], CurrentTime, 0, 0, id, RR_Rotate_0,
                                  resources->outputs, 1) == RRSetConfigSuccess;
        // Size in millimetres at 96 dpi: 254/960 is 25.4/96, so 1024 pixels give 270 mm in integer
        // division.
        if (taken)
            XRRSetScreenSize (d, impl->root, width, height, width * 254 / 960, height * 254 / 960); // 96 dpi
        XUngrabServer (d);
    }
    XRRFreeScreenResources (resources);
    impl->sync();
    // Options keep the new size only if the CRTC took the mode, so later calls to reserveEdges and
    // saveScreenshot use it.
    if (taken)
    {
        options.width = width;
        options.height = height;
    }
    XWindowAttributes root{};
    // True only if the root window really has the new size afterwards.
    return taken && XGetWindowAttributes (d, impl->root, &root) != 0 && root.width == width && root.height == height;
}

bool Desktop::turnMonitorsOff()
{
    auto* d = impl->d;
    auto* resources = XRRGetScreenResources (d, impl->root);
    if (resources == nullptr)
        return false;
    bool off = true;
    // Each CRTC is given no mode and no outputs; the call stands before "&& off", so every CRTC is
    // tried even after one fails.
    for (int i = 0; i < resources->ncrtc; ++i)
        off = XRRSetCrtcConfig (d, resources, resources->crtcs[i], CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0) ==
                  RRSetConfigSuccess &&
              off;
    // Each is then read back: off holds only if every set succeeded and every CRTC read has no
    // mode and no output.
    for (int i = 0; i < resources->ncrtc; ++i)
        if (auto* crtc = XRRGetCrtcInfo (d, resources, resources->crtcs[i]))
        {
            off = off && crtc->mode == None && crtc->noutput == 0;
            XRRFreeCrtcInfo (crtc);
        }
    XRRFreeScreenResources (resources);
    impl->sync();
    return off;
}

void Desktop::setWorkArea (const std::vector<long>& items)
{
    // Written straight onto the root as a window manager would, four items per desktop, as given.
    XChangeProperty (impl->d, impl->root, atom (impl->d, "_NET_WORKAREA"), XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (items.data()), static_cast<int> (items.size()));
    impl->sync();
}

void Desktop::setDesktops (long count, long current)
{
    // The count and the current index go into the two root properties, followed by one sync.
    XChangeProperty (impl->d, impl->root, atom (impl->d, "_NET_NUMBER_OF_DESKTOPS"), XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (&count), 1);
    XChangeProperty (impl->d, impl->root, atom (impl->d, "_NET_CURRENT_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (&current), 1);
    impl->sync();
}

Pixels Desktop::capture (const Rect& area)
{
    Pixels p;
    // Read from the root, so whatever window shows at that place; a failed read leaves the Pixels
    // empty, 0x0.
    auto* image = XGetImage (impl->d, impl->root, area.x, area.y, static_cast<unsigned> (area.width),
                             static_cast<unsigned> (area.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return p;
    p.width = area.width;
    p.height = area.height;
    // Row-major, index y × width + x; each pixel value keeps its lower 24 bits.
    p.rgb.resize (static_cast<std::size_t> (p.width * p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.rgb[static_cast<std::size_t> (y * p.width + x)] =
                static_cast<std::uint32_t> (XGetPixel (image, x, y) & 0xffffff);
    XDestroyImage (image);
    return p;
}

std::string Desktop::saveScreenshot (const std::string& name)
{
    const auto path = shotsFolder() + "/" + name + ".png";
    // The whole screen as options give it now, saved under its name in shotsFolder; the path is
    // returned even if saving failed.
    capture ({0, 0, options.width, options.height}).savePng (path);
    return path;
}
} // namespace sorvik::desktop
