/*
 * Drives an X server through one Xlib connection kept in Impl. open() connects, checks for XTest,
 * interns _NET_WM_PID and creates the probe window, and every other method relies on what it sets
 * up. mappedWindowsOf() matches the root's children by that property. click() and key() inject
 * XTest events with an XSync after each, so the server has handled them when the method returns,
 * and grab() reads pixels back. The error handler that open() installs applies to the whole
 * process.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <thread>

namespace qx::e2e {

namespace {

/// Windows come and go while the test looks at them; a BadWindow on one of them is expected and
/// must not end the test process (Xlib's default handler exits).
int ignoreXError(Display*, XErrorEvent*) {
    // Returning 0 drops the error, and the failing call reports it through its own result, as
    // XGetWindowAttributes returning 0 in mappedWindowsOf does.
    return 0;
}

} // namespace

struct XSession::Impl {
    Display* display = nullptr;
    Atom pidAtom = 0;
    Window probe = 0; ///< never mapped; the keyboard-grab probe

    // Returns -1 unless the window carries _NET_WM_PID as exactly one 32-bit CARDINAL, so such a
    // window matches no positive pid in mappedWindowsOf.
    long windowPid(Window window) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr && format == 32 && count == 1) {
            // Xlib hands back format-32 property data as an array of C longs, so the item is read
            // as unsigned long and not as a 32-bit integer.
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        }
        if (data != nullptr) {
            XFree(data);
        }
        return pid;
    }
};

XSession::XSession() : m_impl(std::make_unique<Impl>()) {}

XSession::~XSession() {
    if (m_impl->display != nullptr) {
        XCloseDisplay(m_impl->display);
    }
}

bool XSession::open(const std::string& display, std::string* error) {
    XSetErrorHandler(ignoreXError);
    m_impl->display = XOpenDisplay(display.c_str());
    if (m_impl->display == nullptr) {
        *error = "cannot connect to X display " + display;
        return false;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Without XTest, click() and key() could not inject input; the connection stays open here and
    // the destructor closes it.
    if (!XTestQueryExtension(m_impl->display, &eventBase, &errorBase, &major, &minor)) {
        *error = "the X server on " + display + " has no XTest extension";
        return false;
    }
    m_impl->pidAtom = XInternAtom(m_impl->display, "_NET_WM_PID", False);
    Display* d = m_impl->display;
    m_impl->probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    return true;
}

std::vector<TopLevelWindow> XSession::mappedWindowsOf(pid_t pid) {
    Display* d = m_impl->display;
    std::vector<TopLevelWindow> out;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) {
        return out;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // IsViewable needs the window and every ancestor mapped, and a window destroyed since
        // XQueryTree fails XGetWindowAttributes and is skipped.
        if (XGetWindowAttributes(d, children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
            m_impl->windowPid(children[i]) != pid) {
            continue;
        }
        out.push_back({children[i], attributes.x, attributes.y, attributes.width, attributes.height});
    }
    if (children != nullptr) {
        XFree(children);
    }
    return out;
}

void XSession::click(const TopLevelWindow& window, int x, int y) {
    Display* d = m_impl->display;
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // Turns the window-relative point into root coordinates, which XTestFakeMotionEvent expects:
    // (10, 20) in a window whose inside starts at (100, 50) becomes (110, 70).
    XTranslateCoordinates(d, window.id, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
    // XSync waits until the server has processed the motion, so the pause below starts after the
    // pointer has moved.
    XSync(d, False);
    // A user's pointer rests on a control before the press: the control sees it enter first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

EventTime XSession::key(unsigned evdevCode, bool down) {
    constexpr unsigned kEvdevToXKeyCode = 8;
    Display* d = m_impl->display;
    EventTime time;
    time.sent = std::chrono::steady_clock::now();
    // CurrentTime lets the server stamp the event itself; evdev KEY_A, 30, goes out as X key code
    // 38.
    XTestFakeKeyEvent(d, evdevCode + kEvdevToXKeyCode, down ? True : False, CurrentTime);
    XSync(d, False);
    time.synced = std::chrono::steady_clock::now();
    return time;
}

bool XSession::keyboardGrabbedByOther() {
    Display* d = m_impl->display;
    const int status = XGrabKeyboard(d, m_impl->probe, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) {
        // Not expected for an unmapped window; never keep the keyboard from the program.
        XUngrabKeyboard(d, CurrentTime);
    }
    // Pushes out the ungrab when the grab did succeed, so the keyboard is free again before the
    // method returns.
    XSync(d, False);
    return status == AlreadyGrabbed;
}

TopLevelWindow XSession::screen() {
    Display* d = m_impl->display;
    const int number = DefaultScreen(d);
    return {DefaultRootWindow(d), 0, 0, DisplayWidth(d, number), DisplayHeight(d, number)};
}

WindowPicture XSession::grab(const TopLevelWindow& window) {
    WindowPicture picture;
    // XGetImage gives null when the window is gone or not viewable, and the ignoring error handler
    // keeps that from ending the process.
    XImage* image = XGetImage(m_impl->display, window.id, 0, 0, static_cast<unsigned>(window.width),
                              static_cast<unsigned>(window.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return picture;
    }
    picture.width = image->width;
    picture.height = image->height;
    picture.pixels.reserve(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    // The private server is 24-bit TrueColor: a pixel value is 0xRRGGBB.
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Keeps the 24 colour bits and forces full alpha, so a pixel 0x336699 becomes
            // 0xFF336699.
            picture.pixels.push_back(0xFF000000u | static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        }
    }
    XDestroyImage(image);
    return picture;
}

} // namespace qx::e2e
