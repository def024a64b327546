/*
 * Runs a program against a private Xvfb server and drives it from outside, as a user would. The
 * constructor starts the server and learns its display number; launch() then starts the program
 * and finds its window, whose id the pointer, close and capture calls use. Input and screenshots
 * go through command-line tools, while finding and closing the window use short Xlib connections.
 */
#include "tests/support/x_session.h"

#include "tests/support/xwd_decoding.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using steadyClock = std::chrono::steady_clock;

constexpr int serverWidth = 800;
constexpr int serverHeight = 600;
// The first descriptor after standard input, output and error; Xvfb is told to write its display
// number there.
constexpr int displayReportDescriptor = 3;

// A connection for one short task; closed before the server can go away.
class xConnection {
  public:
    explicit xConnection(const std::string& display) : handle(XOpenDisplay(display.c_str())) {
        if (handle == nullptr) {
            throw std::runtime_error("cannot connect to X display " + display);
        }
    }
    ~xConnection() { XCloseDisplay(handle); }
    xConnection(const xConnection&) = delete;
    xConnection& operator=(const xConnection&) = delete;
    Display* get() const { return handle; }

  private:
    Display* handle;
};

bool ownedBy(Display* display, Window window, pid_t pid) {
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    bool owned = false;
    // Asks for a single 32-bit item, as a process id needs no more.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        // Xlib hands back 32-bit properties as an array of longs, even where a long has 64 bits,
        // hence the cast to unsigned long.
        owned = format == 32 && count == 1 &&
                *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return owned;
}

// The mapped top-level window of `pid`, or 0.
Window mappedWindowOf(Display* display, pid_t pid) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    // Only direct children of the root window are searched, so a window placed inside another one
    // is not found.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (ownedBy(display, children[i], pid) &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            found = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

std::string describe(const processResult& result) {
    return std::string(result.exited ? "status " : "signal ") + std::to_string(result.status) +
           (result.timedOut ? " (timed out)" : "") + "; stdout: " + result.out +
           "; stderr: " + result.err;
}

} // namespace

xSession::xSession() {
    processOptions options;
    options.captureOutput = false;
    options.reportDescriptor = displayReportDescriptor;
    // With -displayfd the server picks a free display number itself, so sessions running side by
    // side do not compete for a fixed one.
    server = std::make_unique<childProcess>(
        std::vector<std::string>{"Xvfb", "-noreset", "-nolisten", "tcp", "-displayfd",
                                 std::to_string(displayReportDescriptor), "-screen", "0",
                                 std::to_string(serverWidth) + "x" + std::to_string(serverHeight) +
                                     "x24"},
        options);
    std::string number = server->readReport('\n', 10s);
    // The newline marks a complete report. Without it the number could be cut short, and "1" might
    // stand for "12".
    if (number.empty() || number.back() != '\n') {
        throw std::runtime_error("Xvfb reported no display");
    }
    number.pop_back();
    displayName = ":" + number;
    // Parks the pointer in the bottom right corner, at (799, 599), before any program starts.
    runTool({"xdotool", "mousemove", std::to_string(serverWidth - 1),
             std::to_string(serverHeight - 1)});
}

xSession::~xSession() {
    // The program goes first, because it is a client of the server.
    program.reset();
    server.reset();
}

processResult xSession::runTool(const std::vector<std::string>& argv) {
    processOptions options;
    options.environment["DISPLAY"] = displayName;
    processResult result = runProcess(argv, options, 10s);
    // The status is an exit code only when the tool exited by itself; otherwise it is a signal
    // number, so both parts are tested. The message names the first two arguments, so `argv` needs
    // at least two.
    if (!result.exited || result.status != 0) {
        throw std::runtime_error(argv.at(0) + " " + argv.at(1) + " failed: " + describe(result));
    }
    return result;
}

void xSession::launch(const std::vector<std::string>& argv) {
    processOptions options;
    options.environment["DISPLAY"] = displayName;
    options.environment["SDL_AUDIODRIVER"] = "dummy";
    options.environment["SDL_VIDEODRIVER"] = std::nullopt;
    program = std::make_unique<childProcess>(argv, options);
    // The window must be found before it can be focused, and the focus must be in place before
    // pressKey(), which names no window.
    findWindow(10s);
    runTool({"xdotool", "windowfocus", "--sync", std::to_string(windowId)});
}

void xSession::findWindow(std::chrono::milliseconds timeout) {
    xConnection connection(displayName);
    auto deadline = steadyClock::now() + timeout;
    // Forgets the window of an earlier launch; 0 is never a valid window id.
    windowId = 0;
    while (windowId == 0) {
        windowId = mappedWindowOf(connection.get(), program->pid());
        if (windowId != 0) {
            return;
        }
        // Checked only after a search has failed, so a window that is already there is accepted
        // even at the deadline. A program that has ended stops the wait at once, and its output
        // goes into the message.
        if (!program->running() || steadyClock::now() > deadline) {
            throw std::runtime_error("no window appeared: " + describe(program->finish(1s)));
        }
        std::this_thread::sleep_for(2ms);
    }
}

void xSession::movePointer(int x, int y) {
    // Coordinates count from the window's top left corner. The "--" ends the options, so that a
    // negative coordinate such as -5 is not taken for one.
    runTool({"xdotool", "mousemove", "--window", std::to_string(windowId), "--", std::to_string(x),
             std::to_string(y)});
}

void xSession::click(int button) {
    // Clicks wherever the pointer stands, so movePointer() has to come first.
    runTool({"xdotool", "click", "--delay", "0", std::to_string(button)});
}

void xSession::pressKey(const std::string& keysym) {
    runTool({"xdotool", "key", keysym});
}

void xSession::requestClose() {
    xConnection connection(displayName);
    Display* display = connection.get();
    XEvent event{};
    // This is the message a window manager sends when the user closes a window: it asks the
    // program to quit and does not kill it.
    event.xclient.type = ClientMessage;
    event.xclient.window = windowId;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the server delivers the event to the client that created the
    // window.
    XSendEvent(display, windowId, False, NoEventMask, &event);
    // Sends the queued request and waits until the server has processed it.
    XSync(display, False);
}

palettePicture xSession::capture() {
    // Without an output file, xwd writes the dump to standard output, which is captured and
    // decoded here.
    return decodeXwd(runTool({"xwd", "-id", std::to_string(windowId), "-silent"}).out);
}

palettePicture xSession::stablePicture() {
    auto deadline = steadyClock::now() + 10s;
    palettePicture previous = capture();
    for (;;) {
        palettePicture next = capture();
        // Two equal captures in a row count as stable, which avoids returning a picture caught
        // halfway through a redraw.
        if (next == previous) {
            return next;
        }
        if (steadyClock::now() > deadline) {
            throw std::runtime_error("the window never held still");
        }
        previous = std::move(next);
    }
}

palettePicture xSession::awaitPicture(const palettePicture& expected,
                                      std::chrono::milliseconds timeout) {
    auto deadline = steadyClock::now() + timeout;
    // At least one picture is taken even with a zero timeout. Each call has its own ten-second
    // limit, so the wait can run past `timeout`.
    palettePicture picture = stablePicture();
    while (picture != expected && steadyClock::now() < deadline) {
        picture = stablePicture();
    }
    // Returned whether or not it matches, so that the caller can report the differences.
    return picture;
}

processResult xSession::finish(std::chrono::milliseconds timeout) {
    // Needs an earlier launch(), which creates `program`.
    return program->finish(timeout);
}
