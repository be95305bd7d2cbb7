// Something other than a regular file where the program expects one of its files: a FIFO, a
// folder, a device. Every reader returns at once with what a missing file gives, the program log
// names what was found, and no writer replaces it.
#include "TempFolder.h"
#include "UserFileSaves.h"
#include "i18n/Language.h"
#include "i18n/Settings.h"
#include "logger/CLogger.h"
#include "macro/MacroFile.h"
#include "mainwnd/ProfileStore.h"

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

struct ForeignKind {
    const char* name; ///< as the log names it
    std::function<void(const fs::path&)> make;
};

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
            std::future<bool> read = std::async(std::launch::async, reader.readsAsMissing, folder.path());
            const bool finished = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            if (!finished) {
                // Let a reader stuck in the FIFO see its end, so the test can go on.
                ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
            }
            EXPECT_TRUE(finished) << "the reader blocked";
            EXPECT_TRUE(read.get());
            EXPECT_NE(programLog().find(" : " + file.string() + " is " + kind.name + ", not a regular file"),
                      std::string::npos);
        }
    }
}

TEST(ForeignFiles, NoSaveReplacesAFifoOrAFolder) {
    for (const test::UserFileSave& save : test::userFileSaves()) {
        for (const ForeignKind& kind : {kKinds[0], kKinds[1]}) {
            SCOPED_TRACE(std::string(save.name) + " over " + kind.name);
            TempFolder folder("foreign");
            const fs::path file = save.file(folder.path());
            kind.make(file);
            const fs::file_type before = fs::symlink_status(file).type();
            EXPECT_FALSE(save.save(folder.path()));
            EXPECT_EQ(fs::symlink_status(file).type(), before);
            EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1) << "no temporary is left";
        }
    }
}

} // namespace
} // namespace qx
