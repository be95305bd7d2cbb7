// Something other than a regular file where the program expects one of its files: a FIFO, a
// folder, a device. Every reader returns at once with what a missing file gives, the program log
// names what was found, and no writer replaces it.
#include "TempFolder.h"
#include "Unblocking.h"
#include "UserFileSaves.h"
#include "core/i18n/Language.h"
#include "core/i18n/Settings.h"
#include "core/keyboard/KeyNamer.h"
#include "core/logger/CLogger.h"
#include "core/macro/MacroFile.h"
#include "core/profile/ProfileStore.h"

#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// The name must read as the program log words it, because the test searches the log for "<path> is
// <name>, not a regular file".
struct ForeignKind {
    const char* name; ///< as the log names it
    std::function<void(const fs::path&)> make;
};

// The character device is a symlink to /dev/zero, so a reader that follows links reaches a device
// that never ends its data.
const ForeignKind kKinds[] = {
    {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    {"a character device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
};

/// One reader of the program's files: where it reads, and whether what it gave is what a missing
/// file gives.
struct Reader {
    const char* name;
    std::function<fs::path(const fs::path& folder)> file;
    std::function<bool(const fs::path& folder)> readsAsMissing;
};

// Each check looks for the missing-file default: readSetting gives back its default 7,
// lookupTextIn gives "?", and readStore reports NotAFile and leaves profile 1's speed at 0.
// readMacroFile must fail and reset the macro, whose loopCount is set to 9 first so that a reader
// leaving it untouched is caught.
const Reader kReaders[] = {
    {"readSetting", [](const fs::path& f) { return settingsFile(f); },
     [](const fs::path& f) { return readSetting(f, "check", 7) == 7; }},
    {"lookupTextIn", [](const fs::path& f) { return f / "english.ini"; },
     [](const fs::path& f) { return lookupTextIn(f / "english.ini", "qx_ok") == "?"; }},
    {"readStore", [](const fs::path& f) { return ProfileStore::fileIn(f); },
     [](const fs::path& f) {
         ProfileStore store(ProfileStore::fileIn(f));
         return store.readStore() == StoreReadResult::NotAFile && store.record(1).light.speed == 0;
     }},
    {"readMacroFile", [](const fs::path& f) { return f / "copy.qx"; },
     [](const fs::path& f) {
         Macro macro;
         macro.loopCount = 9;
         return !readMacroFile(f / "copy.qx", macro) && macro == Macro{};
     }},
};

// The log is shared by every case, so messages are found by the file's path rather than by
// position.
std::string programLog() {
    return test::readText(LOGGER::CLogger::program().path());
}

TEST(ForeignFiles, EveryReaderRefusesWhatIsNotARegularFileAtOnceAndSaysWhatItIs) {
    for (const Reader& reader : kReaders) {
        for (const ForeignKind& kind : kKinds) {
            SCOPED_TRACE(std::string(reader.name) + " on " + kind.name);
            TempFolder folder("foreign");
            const fs::path file = reader.file(folder.path());
            kind.make(file);
            // Runs on its own thread because opening a FIFO for reading waits for a writer; the
            // 5-second wait bounds a reader that blocks.
            std::future<bool> read = std::async(std::launch::async, reader.readsAsMissing, folder.path());
            const bool finished = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            if (!finished) {
                // Let a reader stuck in the FIFO see its end, so the test can go on.
                ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
            }
            EXPECT_TRUE(finished) << "the reader blocked";
            // get() waits for the thread, which can end only once the writer opened above has let
            // a stuck reader go.
            EXPECT_TRUE(read.get());
            EXPECT_NE(programLog().find(" : " + file.string() + " is " + kind.name + ", not a regular file"),
                      std::string::npos);
        }
    }
}

TEST(ForeignFiles, NoSaveReplacesAFifoOrAFolder) {
    for (const test::UserFileSave& save : test::userFileSaves()) {
        // Only the FIFO and the folder are offered to the saves.
        for (const ForeignKind& kind : {kKinds[0], kKinds[1]}) {
            SCOPED_TRACE(std::string(save.name) + " over " + kind.name);
            TempFolder folder("foreign");
            const fs::path file = save.file(folder.path());
            kind.make(file);
            // symlink_status does not follow links, so replacing the entry with anything else
            // would change the recorded type.
            const fs::file_type before = fs::symlink_status(file).type();
            EXPECT_FALSE(save.save(folder.path()));
            EXPECT_EQ(fs::symlink_status(file).type(), before);
            // One entry means only the foreign one; a temporary left by the failed save would make
            // two.
            EXPECT_EQ(test::savedEntryCount(folder.path()), 1) << "no temporary is left";
        }
    }
}

/// A FIFO at `path`, alone or with a reader that the test keeps open (whatever is written into
/// the FIFO then waits there to be seen).
struct FifoCase {
    const char* what;
    bool withReader;
};
const FifoCase kFifoCases[] = {{"a FIFO nobody reads", false}, {"a FIFO with a reader", true}};

TEST(ForeignFiles, TheProgramLogIsNeverWrittenIntoAFifoOrAFolder) {
    const ForeignKind folderKind = kKinds[1];
    for (const FifoCase& fifo : kFifoCases) {
        SCOPED_TRACE(fifo.what);
        TempFolder folder("foreign");
        const fs::path file = folder.path() / "20261216.log";
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        // Opened without blocking, since no writer exists yet; while it is held, anything the log
        // wrote would wait in the FIFO for the read below.
        const int reader = fifo.withReader ? ::open(file.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        // The log reports the refused FIFO on stderr, because it cannot write the report into
        // itself.
        testing::internal::CaptureStderr();
        const bool finished = test::finishesWithoutBlocking(file, [&] {
            LOGGER::CLogger log(folder.path(), "20261216.log");
            log.info("first line");
            log.info("second line");
        });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(finished) << "the log blocked on the FIFO";
        EXPECT_NE(err.find(file.string() + " is a FIFO, not a regular file; it is not written"),
                  std::string::npos)
            << err;
        if (reader >= 0) {
            char byte = 0;
            // read gives 0 at end of data or -1 when nothing waits, so a positive count means a
            // line reached the FIFO.
            EXPECT_LE(::read(reader, &byte, 1), 0) << "a line went into the FIFO";
            ::close(reader);
        }
    }
    // A folder under the log file's name must stay empty after a line is logged.
    TempFolder folder("foreign");
    folderKind.make(folder.path() / "20261216.log");
    LOGGER::CLogger log(folder.path(), "20261216.log");
    log.info("a line");
    EXPECT_TRUE(fs::is_empty(folder.path() / "20261216.log"));
}

// Unset so the environment cannot supply the layout and only the file or the fallback decides it.
TEST(ForeignFiles, TheKeyboardLayoutFileIsReadOnlyWhenRegular) {
    ::unsetenv("XKB_DEFAULT_LAYOUT");
    TempFolder folder("foreign");
    const fs::path file = folder.path() / "keyboard";
    test::writeText(file, "XKBMODEL=\"pc105\"\nXKBLAYOUT=\"de,us\"\nXKBVARIANT=\"nodeadkeys\"\n");
    const KeyboardLayout regular = KeyNamer::systemLayout(file);
    // Of "de,us", the first layout is taken, with the file's variant.
    EXPECT_EQ(regular.layout, "de");
    EXPECT_EQ(regular.variant, "nodeadkeys");

    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    KeyboardLayout fromFifo;
    EXPECT_TRUE(test::finishesWithoutBlocking(file, [&] { fromFifo = KeyNamer::systemLayout(file); }))
        << "the layout lookup blocked on the FIFO";
    // A FIFO is not read, so the lookup gives "us" with no variant.
    EXPECT_EQ(fromFifo.layout, "us");
    EXPECT_EQ(fromFifo.variant, "");
}

} // namespace
} // namespace qx
