// The running QXKeyboardDriver on the session bus, called by the clients scripts use (busctl,
// gdbus, dbus-send). The test runs inside a session bus of its own (dbus-run-session), which the
// program on its private Xvfb is given; the simulated keyboard is in the program's process.
//
// What a call changes is compared with what qxkb writes for the same command on a copy of the
// store taken just before: the two front ends store the same bytes.

#include "ChildProcess.h"
#include "ProgramOnX.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace qx::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kName = "org.qxkeyboard.qxkeyboarddriver";
constexpr const char* kPath = "/org/qxkeyboard/qxkeyboarddriver";
constexpr const char* kInterface = "org.qxkeyboard.qxkeyboarddriver.Keyboard1";
constexpr const char* kStoreFile = "QXKeyboard_Config.dll";

struct ClientRun {
    int status = -1;
    std::string output;
};

class SessionBusOnX : public ProgramOnX {
protected:
    void SetUp() override {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_TRUE(bus != nullptr)
            << "the test runs in a session bus of its own (ctest runs it under dbus-run-session)";
        m_bus = bus;
        ProgramOnX::SetUp();
    }

    std::map<std::string, std::string> busEnv() const { return {{"DBUS_SESSION_BUS_ADDRESS", m_bus}}; }

    /// Starts the program and waits until it serves the bus and its keyboard's key count is read
    /// (uploads are possible from then on).
    void launchOnBus() {
        ASSERT_NO_FATAL_FAILURE(launch(QX_MAIN_PROGRAM, QX_PROGRAM_FOLDER, busEnv()));
        // The simulated keyboard's count is its own; any count read will do.
        ASSERT_TRUE(waitUntil(
            15s, [this] { return property("KeyCount").rfind("u ", 0) == 0 && property("KeyCount") != "u 0"; },
            100ms))
            << "KeyCount is " << property("KeyCount");
    }

    /// Runs a client to its end (in `workDir` when given); its exit status and everything it printed.
    ClientRun run(const std::vector<std::string>& argv, const fs::path& workDir = {}) {
        ChildProcess client;
        ChildOptions options;
        options.argv = argv;
        options.workDir = workDir;
        options.argv[0] = findExecutable(argv[0]).string();
        options.setEnv = busEnv();
        options.outputFile = sandbox().folder() / ("client" + std::to_string(m_clients++) + ".txt");
        std::string error;
        EXPECT_TRUE(client.start(options, &error)) << error;
        ClientRun result;
        result.status = client.waitExit(20s).value_or(-1);
        result.output = qx::test::readText(options.outputFile);
        return result;
    }

    /// busctl --user call -- NAME PATH INTERFACE METHOD SIGNATURE ARGS... ("--": a -1 is a value)
    ClientRun busctl(const std::string& method, const std::vector<std::string>& signatureAndArgs) {
        std::vector<std::string> argv{"busctl", "--user", "call", "--", kName, kPath, kInterface, method};
        argv.insert(argv.end(), signatureAndArgs.begin(), signatureAndArgs.end());
        return run(argv);
    }

    /// gdbus call ... --method Keyboard1.METHOD ARGS... (gdbus prints the error's name).
    ClientRun gdbus(const std::string& method, const std::vector<std::string>& args) {
        std::vector<std::string> argv{"gdbus",  "call",     "--session",
                                      "--dest", kName,      "--object-path",
                                      kPath,    "--method", std::string(kInterface) + "." + method,
                                      "--"};
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv);
    }

    /// The property as busctl prints it ("u 2"), without the line end.
    std::string property(const std::string& name) {
        ClientRun got = run({"busctl", "--user", "get-property", kName, kPath, kInterface, name});
        while (!got.output.empty() && got.output.back() == '\n') {
            got.output.pop_back();
        }
        return got.output;
    }

    fs::path store() const { return const_cast<SessionBusOnX*>(this)->sandbox().folder() / kStoreFile; }

    /// qxkb ARGS --no-apply on a copy of the program's store as it is now; the store it wrote.
    /// Runs qxkb ARGS in a folder of its own holding a copy of the program's store as it is now;
    /// gives the folder.
    fs::path qxkbOnACopy(const std::vector<std::string>& args) {
        const fs::path folder = sandbox().folder() / ("qxkb" + std::to_string(m_clients++));
        fs::create_directories(folder);
        fs::copy_file(QX_QXKB_PROGRAM, folder / "qxkb");
        fs::copy_file(fs::path(QX_PROGRAM_FOLDER) / "libtactlink.so", folder / "libtactlink.so");
        fs::create_directory_symlink(fs::path(QX_PROGRAM_FOLDER) / "Language", folder / "Language");
        if (fs::exists(store())) {
            fs::copy_file(store(), folder / kStoreFile);
        }
        std::vector<std::string> argv{(folder / "qxkb").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        const ClientRun done = run(argv, folder);
        EXPECT_EQ(done.status, 0) << done.output;
        return folder;
    }

    /// The store qxkb ARGS --no-apply writes from a copy of the program's store as it is now.
    std::string qxkbStoreOf(std::vector<std::string> args) {
        args.emplace_back("--no-apply");
        return qx::test::readText(qxkbOnACopy(args) / kStoreFile);
    }

    unsigned reports() { return sandbox().keyboard()->reports; }

    std::string m_bus;
    int m_clients = 0;
};

// Each change is stored as qxkb stores it, sent to the keyboard, and the program keeps running.
TEST_F(SessionBusOnX, EachChangeIsStoredAsQxkbStoresItAndSent) {
    ASSERT_NO_FATAL_FAILURE(launchOnBus());
    struct Case {
        const char* method;
        std::vector<std::string> busctlArgs;
        std::vector<std::string> qxkbArgs;
    };
    const Case cases[] = {
        {"SetLighting",
         {"usiis", "2", "breathing", "3", "-1", "cyan"},
         {"light", "breathing", "--speed", "3", "--colour", "cyan", "--profile", "2"}},
        {"SetLighting",
         {"usiis", "2", "", "-1", "4", ""},
         {"light", "breathing", "--speed", "3", "--brightness", "4", "--colour", "cyan", "--profile", "2"}},
        {"AssignKey", {"uss", "1", "F5", "Ctrl+Shift+A"}, {"assign", "F5", "Ctrl+Shift+A", "--profile", "1"}},
        {"AssignKey",
         {"uss", "3", "Caps", "media:volume-up"},
         {"assign", "Caps", "media:volume-up", "--profile", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.busctlArgs[1] + " " + c.busctlArgs[2]);
        const std::string expected = qxkbStoreOf(c.qxkbArgs);
        const unsigned before = reports();
        const ClientRun call = busctl(c.method, c.busctlArgs);
        ASSERT_EQ(call.status, 0) << call.output;
        EXPECT_EQ(qx::test::readText(store()), expected);
        EXPECT_TRUE(waitForKeyboard(20s, [&](const qxsim::SimSnapshot& s) { return s.reports > before; }))
            << "the profile was not sent";
    }
    EXPECT_TRUE(sandbox().process().running());
}

// Export gives the profile's text; importing it into another profile stores what qxkb's import of
// the same file stores; Apply answers once the profile is on the keyboard.
TEST_F(SessionBusOnX, ExportImportAndApply) {
    ASSERT_NO_FATAL_FAILURE(launchOnBus());
    ASSERT_EQ(busctl("SetLighting", {"usiis", "1", "ripple", "2", "3", ""}).status, 0);
    ASSERT_EQ(busctl("AssignKey", {"uss", "1", "F5", "Ctrl+Shift+A"}).status, 0);

    // busctl's JSON has the text as one string.
    const ClientRun exported = run(
        {"busctl", "--user", "--json=short", "call", kName, kPath, kInterface, "ExportProfile", "u", "1"});
    ASSERT_EQ(exported.status, 0) << exported.output;
    const auto begin = exported.output.find("[\"") + 2;
    const auto end = exported.output.rfind("\"]");
    ASSERT_LT(begin, end) << exported.output;
    std::string text;
    for (auto i = begin; i < end; ++i) {
        if (exported.output[i] == '\\' && i + 1 < end) {
            ++i;
            const char escaped = exported.output[i];
            text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        } else {
            text += exported.output[i];
        }
    }
    const fs::path file = qxkbOnACopy({"export", "moved.ini", "--profile", "1"}) / "moved.ini";
    EXPECT_EQ(text, qx::test::readText(file));

    const std::string expected = qxkbStoreOf({"import", file.string(), "--profile", "3"});
    const ClientRun imported = busctl("ImportProfile", {"ussb", "3", "moved", text, "false"});
    ASSERT_EQ(imported.status, 0) << imported.output;
    EXPECT_EQ(qx::test::readText(store()), expected);

    const unsigned before = reports();
    const ClientRun applied = busctl("Apply", {"u", "3"});
    ASSERT_EQ(applied.status, 0) << applied.output;
    EXPECT_EQ(applied.output, "as 0\n");
    EXPECT_GT(reports(), before) << "Apply answered before anything reached the keyboard";
}

// A refused call answers with the reason's error and qxkb's text, and changes nothing.
TEST_F(SessionBusOnX, RefusedCallsNameTheReasonAndChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(launchOnBus());
    ASSERT_EQ(busctl("AssignKey", {"uss", "1", "F6", "Alt+Tab"}).status, 0);
    const std::string stored = qx::test::readText(store());
    struct Case {
        const char* method;
        std::vector<std::string> args;
        const char* error;
        const char* text;
    };
    const Case cases[] = {
        {"SetKeyColour",
         {"1", "'W'", "'ff0000'"},
         "NotInGameMode",
         "key colour in profile 1: Key colours are set in game mode only"},
        {"SetLighting",
         {"1", "'static-colour'", "3", "-1", "''"},
         "NoSpeed",
         "--speed for light mode static-colour: This light mode has no speed"},
        {"SetLighting",
         {"1", "'sparkle'", "-1", "-1", "''"},
         "InvalidArgument",
         "no light mode is called 'sparkle'"},
        {"SetLighting", {"2", "''", "9", "-1", "''"}, "OutOfRange", "This value is outside its range"},
        {"AssignKey", {"1", "'NoSuchKey'", "'A'"}, "InvalidArgument", "NoSuchKey"},
        {"AssignKey",
         {"1", "'F5'", "'macro:../../../../etc/passwd'"},
         "NotInLibrary",
         "is not a macro in the library"},
        {"SelectProfile", {"4", "false"}, "InvalidArgument", "there is no profile 4"},
        {"ImportProfile", {"2", "'../up'", "'[profile]'", "false"}, "InvalidArgument", "no folder name"},
        {"ImportProfile", {"2", "'fine'", "'not a profile'", "false"}, "BadProfileText", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.args[1]);
        const ClientRun call = gdbus(c.method, c.args);
        EXPECT_NE(call.status, 0);
        EXPECT_NE(call.output.find(std::string(kInterface) + ".Error." + c.error + ": "), std::string::npos)
            << call.output;
        EXPECT_NE(call.output.find(c.text), std::string::npos) << call.output;
        EXPECT_EQ(qx::test::readText(store()), stored);
    }
    EXPECT_EQ(property("ActiveProfile"), "u 1");
}

// The program serves the interface as the introspection file in the repository describes it:
// each method with its argument types, each property with its type.
TEST_F(SessionBusOnX, TheInterfaceIsTheOneDescribed) {
    ASSERT_NO_FATAL_FAILURE(launchOnBus());
    const std::string described = qx::test::readText(
        fs::path(QX_SOURCE_DIR) / "packaging/dbus/org.qxkeyboard.qxkeyboarddriver.Keyboard1.xml");
    // "Name method|property IN OUT" for each member of the file, in busctl introspect's words.
    std::vector<std::string> expected;
    const std::regex member(R"re(<(method|property) name="(\w+)"( type="([^"]+)")?)re");
    const std::regex argument(R"re(<arg name="\w+" type="([^"]+)" direction="(in|out)")re");
    for (auto it = std::sregex_iterator(described.begin(), described.end(), member);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& found = *it;
        if (found[1] == "property") {
            expected.push_back("." + found[2].str() + " property " + found[4].str());
            continue;
        }
        const auto from = found.suffix().first;
        const auto to =
            described.begin() + static_cast<std::ptrdiff_t>(described.find("</method>", found.position()));
        std::string in;
        std::string out;
        const bool empty =
            described.compare(static_cast<std::size_t>(found.position() + found.length()), 2, "/>") == 0;
        if (!empty) {
            for (auto arg = std::sregex_iterator(from, to, argument); arg != std::sregex_iterator(); ++arg) {
                ((*arg)[2] == "in" ? in : out) += (*arg)[1].str();
            }
        }
        expected.push_back("." + found[2].str() + " method " + (in.empty() ? "-" : in) + " " +
                           (out.empty() ? "-" : out));
    }
    ASSERT_EQ(expected.size(), 15U) << "nine methods and six properties";

    const ClientRun served = run({"busctl", "--user", "introspect", kName, kPath, kInterface});
    ASSERT_EQ(served.status, 0) << served.output;
    std::istringstream lines(served.output);
    std::vector<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, kind, signature, result;
        words >> name >> kind >> signature >> result;
        if (kind == "method") {
            seen.push_back(name + " method " + signature + " " + result);
        } else if (kind == "property") {
            seen.push_back(name + " property " + signature);
        }
    }
    std::sort(expected.begin(), expected.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);
}

// Wrong types, a string past the limit and unknown methods are turned away; nothing changes and
// the program keeps answering.
TEST_F(SessionBusOnX, MalformedCallsChangeNothingAndTheProgramRuns) {
    ASSERT_NO_FATAL_FAILURE(launchOnBus());
    ASSERT_EQ(busctl("AssignKey", {"uss", "1", "F6", "Alt+Tab"}).status, 0);
    const std::string stored = qx::test::readText(store());
    const std::string method = std::string(kInterface) + ".";
    const std::string dest = std::string("--dest=") + kName;
    // The clients take their strings from the command line, which the kernel caps at 128 KiB an
    // argument: a string of 100 000 bytes stands for a huge one here, and the 1 MiB limit itself is
    // checked in core_profile_requests.
    const std::vector<std::vector<std::string>> calls = {
        {"dbus-send", "--session", "--print-reply", dest, kPath, method + "SelectProfile", "string:one",
         "boolean:false"},
        {"dbus-send", "--session", "--print-reply", dest, kPath, method + "SetLighting", "uint32:1"},
        {"dbus-send", "--session", "--print-reply", dest, kPath, method + "AssignKey", "int32:-1",
         "string:F5", "string:A"},
        {"dbus-send", "--session", "--print-reply", dest, kPath, method + "Explode"},
        {"dbus-send", "--session", "--print-reply", dest, kPath, method + "AssignKey", "uint32:4294967295",
         "string:F5", "string:A"},
        {"dbus-send", "--session", "--print-reply", dest, kPath, method + "SetKeyColour", "uint32:1",
         "string:" + std::string(100000, 'W'), "string:ff0000"},
    };
    for (const auto& argv : calls) {
        SCOPED_TRACE(argv[4]);
        const ClientRun call = run(argv);
        EXPECT_NE(call.status, 0) << call.output;
        EXPECT_EQ(qx::test::readText(store()), stored);
    }
    EXPECT_TRUE(sandbox().process().running());
    EXPECT_EQ(property("Version"), "s \"1.0.0\"");
}

// The properties tell their changes: a profile chosen over the bus is signalled as ActiveProfile.
TEST_F(SessionBusOnX, PropertiesSignalTheirChanges) {
    ASSERT_NO_FATAL_FAILURE(launchOnBus());
    ChildProcess monitor;
    ChildOptions options;
    options.argv = {
        findExecutable("gdbus").string(), "monitor", "--session", "--dest", kName, "--object-path", kPath};
    options.setEnv = busEnv();
    options.outputFile = sandbox().folder() / "monitor.txt";
    std::string error;
    ASSERT_TRUE(monitor.start(options, &error)) << error;
    ASSERT_TRUE(waitUntil(10s, [&] {
        return qx::test::readText(options.outputFile).find("Monitoring signals") != std::string::npos;
    })) << qx::test::readText(options.outputFile);

    ASSERT_EQ(busctl("SelectProfile", {"ub", "2", "false"}).status, 0);
    EXPECT_TRUE(waitUntil(10s, [&] {
        return qx::test::readText(options.outputFile).find("'ActiveProfile': <uint32 2>") !=
               std::string::npos;
    })) << qx::test::readText(options.outputFile);
    EXPECT_EQ(property("ActiveProfile"), "u 2");

    ASSERT_EQ(busctl("SelectProfile", {"ub", "3", "true"}).status, 0);
    EXPECT_TRUE(waitUntil(
        20s,
        [&] { return qx::test::readText(options.outputFile).find("'Busy': <true>") != std::string::npos; }))
        << "the upload of the selected profile was not signalled\n"
        << qx::test::readText(options.outputFile);
}

// A second start hands the activation token to the running program and ends with 0; Quit ends
// the program.
TEST_F(SessionBusOnX, ASecondStartShowsTheFirstAndEnds) {
    ASSERT_NO_FATAL_FAILURE(launchOnBus());
    ChildProcess monitor;
    ChildOptions watch;
    watch.argv = {findExecutable("dbus-monitor").string(), "--session",
                  "interface='org.freedesktop.Application',member='Activate'"};
    watch.setEnv = busEnv();
    watch.outputFile = sandbox().folder() / "activate.txt";
    std::string error;
    ASSERT_TRUE(monitor.start(watch, &error)) << error;
    // dbus-monitor prints the bus's greeting once it listens.
    ASSERT_TRUE(waitUntil(10s, [&] { return !qx::test::readText(watch.outputFile).empty(); }));

    std::map<std::string, std::string> env = busEnv();
    env["XDG_ACTIVATION_TOKEN"] = "token-of-the-launcher";
    ChildOptions again = sandbox().options(server().display(), env, ProgramSandbox::Keyboard::None);
    again.outputFile = sandbox().folder() / "second.txt";
    ChildProcess second;
    ASSERT_TRUE(second.start(again, &error)) << error;
    EXPECT_EQ(second.waitExit(10s), 0) << qx::test::readText(again.outputFile);
    EXPECT_TRUE(waitUntil(10s, [&] {
        return qx::test::readText(watch.outputFile).find("token-of-the-launcher") != std::string::npos;
    })) << qx::test::readText(watch.outputFile);
    EXPECT_EQ(windows().size(), 1U);
    EXPECT_TRUE(sandbox().process().running());

    EXPECT_EQ(busctl("Quit", {}).status, 0);
    EXPECT_EQ(waitForExit(10s), 0);
}

// Without a session bus the runtime folder's lock keeps it to one program: the second start ends
// with 0 and says why.
TEST_F(SessionBusOnX, WithoutABusTheRuntimeLockKeepsOneProgram) {
    const std::map<std::string, std::string> noBus{
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"}};
    ASSERT_NO_FATAL_FAILURE(launch(QX_MAIN_PROGRAM, QX_PROGRAM_FOLDER, noBus));
    ChildOptions again = sandbox().options(server().display(), noBus, ProgramSandbox::Keyboard::None);
    again.outputFile = sandbox().folder() / "second.txt";
    ChildProcess second;
    std::string error;
    ASSERT_TRUE(second.start(again, &error)) << error;
    EXPECT_EQ(second.waitExit(10s), 0);
    EXPECT_NE(qx::test::readText(again.outputFile).find("already running"), std::string::npos)
        << qx::test::readText(again.outputFile);
    EXPECT_EQ(windows().size(), 1U);
    EXPECT_TRUE(sandbox().process().running());
}

} // namespace
} // namespace qx::e2e
