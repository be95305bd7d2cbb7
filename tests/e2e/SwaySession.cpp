/*
 * Runs a headless sway, with Xwayland, inside a private temporary folder, and waits until its
 * Wayland socket, its IPC socket and the X display it chose all exist. It then answers questions
 * about that session by running swaymsg (which windows a process has, and where) and grim
 * (screenshots). VirtualInput drives a separate pointer-and-keyboard client over a socket pair,
 * one line command at a time, each answered "ok". SwayServer::start must succeed before any other
 * call, and VirtualInput::start reads the server's size and socket name. The folder, which also
 * holds tree.json and grim.txt, is removed when the server is destroyed.
 */
#include "SwaySession.h"

#include "Deadline.h"
#include "TempFolder.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <X11/Xlib.h>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qx::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

/// sway's user when the test runs as root.
constexpr uid_t kSwayUser = 65534;  // nobody
constexpr gid_t kSwayGroup = 65534; // nogroup
constexpr auto kStartTimeout = 20s;

bool runningAsRoot() {
    return geteuid() == 0;
}

/// Adds the views below `node` that belong to `pid`.
void collectViews(const QJsonObject& node, bool floating, pid_t pid, std::vector<SwayWindow>& out) {
    // Floating is inherited, so a view nested anywhere under a floating_con counts as floating,
    // even inside tiled children of that container.
    const bool isFloating = floating || node.value("type").toString() == QLatin1String("floating_con");
    // Only views carry "shell", so containers never match; a node without "pid" reads as -1 and
    // matches no process.
    if (node.value("pid").toInt(-1) == pid && node.contains("shell")) {
        const QJsonObject rect = node.value("rect").toObject();
        const QJsonObject content = node.value("window_rect").toObject();
        SwayWindow view;
        view.id = node.value("id").toInteger();
        view.pid = pid;
        view.shell = node.value("shell").toString().toStdString();
        view.floating = isFloating;
        // window_rect is relative to the container, so the absolute position is their sum: a rect
        // x of 166 with a window_rect x of 2 gives 168. The size comes from window_rect alone.
        view.x = rect.value("x").toInt() + content.value("x").toInt();
        view.y = rect.value("y").toInt() + content.value("y").toInt();
        view.width = content.value("width").toInt();
        view.height = content.value("height").toInt();
        out.push_back(view);
    }
    // Both kinds of children are searched, and anything under floating_nodes is marked floating
    // whatever its own type.
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(children).toArray()) {
            collectViews(child.toObject(),
                         isFloating || QLatin1String(children) == QLatin1String("floating_nodes"), pid, out);
        }
    }
}

} // namespace

// Gives a comma-separated list such as "grim, Xwayland", or an empty string when all four are
// found.
std::string SwayServer::missingPrograms() {
    std::string missing;
    for (const char* program : {"sway", "swaymsg", "grim", "Xwayland"}) {
        if (findExecutable(program).empty()) {
            missing += std::string(missing.empty() ? "" : ", ") + program;
        }
    }
    return missing;
}

// Sway is stopped before its folder is deleted, since its sockets and runtime files live inside
// that folder.
SwayServer::~SwayServer() {
    m_sway.stop();
    if (!m_folder.empty()) {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
}

bool SwayServer::start(int width, int height, const fs::path& logFile, std::string* error) {
    m_width = width;
    m_height = height;
    // mkdtemp rewrites the XXXXXX in place, so pattern holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "qxsway-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        *error = "cannot make sway's folder";
        return false;
    }
    m_folder = pattern;
    // 0755 lets sway's unprivileged user, when the test runs as root, reach the runtime folder
    // inside.
    chmod(m_folder.c_str(), 0755);
    m_runtime = m_folder / "runtime";
    fs::create_directory(m_runtime);
    const fs::path config = m_runtime / "config";
    const fs::path displayFile = m_runtime / "x-display";
    // Sway picks Xwayland's display itself, so the config's exec line writes $DISPLAY to a file
    // that the wait below reads.
    test::writeText(config, "output HEADLESS-1 resolution " + std::to_string(width) + "x" +
                                std::to_string(height) +
                                "\nxwayland enable\n"
                                "exec printf %s \"$DISPLAY\" > " +
                                displayFile.string() + "\n");

    ChildOptions options;
    const fs::path sway = findExecutable("sway");
    options.argv = {sway.string(), "-c", config.string()};
    if (runningAsRoot()) {
        if (chown(m_runtime.c_str(), kSwayUser, kSwayGroup) != 0 ||
            chown(config.c_str(), kSwayUser, kSwayGroup) != 0) {
            *error = "cannot give sway's folder to its user";
            return false;
        }
        // Xwayland makes its socket there as sway's user; as an X server run as root would, make
        // the folder everyone's first.
        if (mkdir("/tmp/.X11-unix", 01777) == 0) {
            // mkdir's mode is reduced by the umask, so the sticky, world-writable mode is set
            // again explicitly; a folder that already exists is left as it is.
            chmod("/tmp/.X11-unix", 01777);
        }
        options.argv.insert(options.argv.begin(),
                            {findExecutable("setpriv").string(), "--reuid=" + std::to_string(kSwayUser),
                             "--regid=" + std::to_string(kSwayGroup), "--clear-groups", "--"});
    }
    // The runtime folder is narrowed to its owner only after the chown, so as root it becomes
    // private to sway's user.
    chmod(m_runtime.c_str(), 0700);
    // Headless output, no input devices and the pixman software renderer, so sway needs no GPU,
    // seat or real display.
    options.setEnv = {{"XDG_RUNTIME_DIR", m_runtime.string()},
                      {"HOME", m_runtime.string()},
                      {"WLR_BACKENDS", "headless"},
                      {"WLR_LIBINPUT_NO_DEVICES", "1"},
                      {"WLR_RENDERER", "pixman"}};
    // These are removed so sway neither nests inside the caller's session nor finds another
    // compositor's sockets.
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK", "I3SOCK"};
    options.outputFile = logFile;
    if (!m_sway.start(options, error)) {
        return false;
    }
    // The predicate also returns true when sway has exited, which ends the wait early; the
    // running() check after it turns that into a failure.
    const bool up = waitUntil(kStartTimeout, [&] {
        if (!m_sway.running()) {
            return true;
        }
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_runtime, ec)) {
            const std::string name = entry.path().filename().string();
            // Skips the lock file beside the socket, such as wayland-1.lock, and keeps wayland-1.
            if (name.rfind("wayland-", 0) == 0 && entry.path().extension() != ".lock") {
                m_socketName = name;
            } else if (name.rfind("sway-ipc.", 0) == 0) {
                m_ipcSocket = entry.path();
            }
        }
        // The file stays empty until sway has run its exec line.
        m_xDisplay = test::readText(displayFile);
        return !m_socketName.empty() && !m_ipcSocket.empty() && !m_xDisplay.empty();
    });
    if (!up || !m_sway.running()) {
        *error = "sway did not start (its log: " + logFile.string() + ")";
        return false;
    }
    return true;
}

// Only needed as root: a forked child becomes sway's user, the one Xwayland admits, and adds
// localuser:root to the server's access list. Exit codes 2 and 3 tell whether dropping the user or
// opening the display failed.
bool SwayServer::admitXClients(std::string* error) const {
    if (!runningAsRoot()) {
        return true; // Xwayland admits the user it runs as
    }
    // As sway's user, the only one Xwayland admits: let root's clients in too.
    const std::string display = m_xDisplay;
    const pid_t pid = fork();
    if (pid < 0) {
        *error = "fork failed";
        return false;
    }
    if (pid == 0) {
        // setgid must come before setuid, because after setuid the process may no longer change
        // its group.
        if (setgid(kSwayGroup) != 0 || setuid(kSwayUser) != 0) {
            _exit(2);
        }
        Display* x = XOpenDisplay(display.c_str());
        if (x == nullptr) {
            _exit(3);
        }
        char type[] = "localuser";
        char value[] = "root";
        // The lengths exclude the trailing NUL: sizeof "localuser" is 10, so 9 is passed.
        XServerInterpretedAddress address{static_cast<int>(sizeof type - 1),
                                          static_cast<int>(sizeof value - 1), type, value};
        XHostAddress host{FamilyServerInterpreted, static_cast<int>(sizeof address),
                          reinterpret_cast<char*>(&address)};
        XAddHost(x, &host);
        // XSync waits until the server has processed the request, so exit code 0 means the host
        // was added.
        XSync(x, False);
        XCloseDisplay(x);
        _exit(0);
    }
    int status = 0;
    // On timeout the child is killed and then reaped so that no zombie is left behind.
    const bool ended = waitUntil(kStartTimeout, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = "cannot admit root's X clients to Xwayland on " + display + " (status " +
                 std::to_string(status) + ")";
        return false;
    }
    return true;
}

bool SwayServer::run(const std::vector<std::string>& argv, const fs::path& output) const {
    ChildProcess process;
    ChildOptions options;
    options.argv = argv;
    // argv[0] is resolved to a full path. The call succeeds only if the tool starts and exits with
    // 0 within 20 s, and its output goes to the given file.
    options.argv[0] = findExecutable(argv[0]).string();
    options.setEnv = {{"WAYLAND_DISPLAY", waylandDisplay()}};
    options.outputFile = output;
    std::string error;
    return process.start(options, &error) && process.waitExit(20s) == 0;
}

std::vector<SwayWindow> SwayServer::windowsOf(pid_t pid) const {
    const fs::path tree = m_folder / "tree.json";
    // Each call overwrites tree.json. A failed swaymsg gives an empty list, the same as a process
    // with no windows.
    if (!run({"swaymsg", "-s", m_ipcSocket.string(), "-r", "-t", "get_tree"}, tree)) {
        return {};
    }
    const std::string text = test::readText(tree);
    std::vector<SwayWindow> views;
    // Text that is not valid JSON yields an empty object and therefore no views.
    collectViews(QJsonDocument::fromJson(QByteArray::fromStdString(text)).object(), false, pid, views);
    return views;
}

bool SwayServer::screenshot(const fs::path& png, const std::optional<SwayWindow>& area) const {
    std::vector<std::string> argv = {"grim"};
    // grim's geometry is "x,y wxh" in output coordinates; without an area the whole output is
    // captured.
    if (area) {
        argv.insert(argv.end(), {"-g", std::to_string(area->x) + "," + std::to_string(area->y) + " " +
                                           std::to_string(area->width) + "x" + std::to_string(area->height)});
    }
    argv.push_back(png.string());
    return run(argv, m_folder / "grim.txt");
}

// --- The virtual pointer and keyboard --------------------------------------------------------------

VirtualInput::~VirtualInput() {
    if (m_socket >= 0) {
        close(m_socket);
    }
    m_process.stop();
}

bool VirtualInput::start(const SwayServer& sway, const fs::path& logFile, std::string* error) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        *error = "socketpair failed";
        return false;
    }
    ChildOptions options;
    options.argv = {QX_VIRTUAL_INPUT, std::to_string(sway.width()), std::to_string(sway.height()),
                    std::to_string(pair[1])};
    options.setEnv = {{"WAYLAND_DISPLAY", sway.waylandDisplay()}};
    options.outputFile = logFile;
    options.inheritFd = pair[1];
    const bool started = m_process.start(options, error);
    // The parent closes its copy of the child's end. pair[0] is kept even when the start fails, so
    // the destructor still closes it.
    close(pair[1]);
    m_socket = pair[0];
    if (!started) {
        return false;
    }
    // The empty command sends nothing and only waits for the client's "ready".
    if (!send("")) {
        *error = "the virtual pointer and keyboard did not come up (log: " + logFile.string() + ")";
        return false;
    }
    return true;
}

bool VirtualInput::send(const std::string& command) {
    // An empty command waits for the client's first answer, "ready".
    if (!command.empty()) {
        const std::string line = command + "\n";
        if (write(m_socket, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return false;
        }
    }
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Reads one byte at a time up to the newline, so none of a later answer is consumed. All reads
    // share one 10 s deadline.
    while (answer.empty() || answer.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{m_socket, POLLIN, 0};
        char c = 0;
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0 ||
            read(m_socket, &c, 1) != 1) {
            return false;
        }
        answer += c;
    }
    return answer == (command.empty() ? "ready\n" : "ok\n");
}

bool VirtualInput::move(int x, int y) {
    return send("move " + std::to_string(x) + " " + std::to_string(y));
}

bool VirtualInput::click(int x, int y) {
    // Moves first, then sends button 1 and button 0. The && stops at the first command that gets
    // no "ok".
    return move(x, y) && send("button 1") && send("button 0");
}

bool VirtualInput::key(unsigned evdevCode, bool down) {
    return send("key " + std::to_string(evdevCode) + (down ? " 1" : " 0"));
}

} // namespace qx::e2e
