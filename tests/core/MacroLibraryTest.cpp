/*
 * Exercises MacroLibrary over a small library in a temporary folder, beside an "outside" folder
 * that no operation may touch. Refusals run one after another on one fixture. Each must return its
 * message key and leave every entry that existed before it unchanged, compared through disk()
 * snapshots. Successful operations are checked through the item they return and the files they
 * leave. BoundMacroTest adds a ProfileStore whose bindings must block deletes, follow renames into
 * the store file, and undo a rename when they cannot. The last tests cover deleting folders that
 * hold links or closed modes, and the MacroFolders helpers.
 */
#include "core/macro/MacroLibrary.h"

#include "MacroLibraryFixture.h"
#include "Unprivileged.h"
#include "core/macro/MacroFolders.h"
#include "core/profile/ProfileStore.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <unistd.h>

namespace qx {
namespace {

namespace fs = std::filesystem;

using test::MacroLibraryFixture;
using test::readText;
using test::slotsHolding;
using test::writeText;

// Holds a macro in use (games/m1.qx), a folder "game" whose name is a prefix of "games", an
// ordinary macro, an imported .xq macro and an empty folder.
class MacroLibraryTest : public MacroLibraryFixture {
public:
    MacroLibraryTest() {
        file("games/m1.qx", "in use");
        file("game/g.qx", "prefix sibling");
        file("office/notes.qx", "notes");
        file("old.xq", "imported once");
        folder("empty");
        test::writeText(outside / "keep.qx", "outside");
    }
    fs::path at(const std::string& relative) const { return root / relative; }

    // Declared before library, so the slots already hold m1.qx when library is constructed with
    // their address.
    MacroSlots profileSlots = slotsHolding({root / "games" / "m1.qx"});
    MacroLibrary library{root, &profileSlots};
};

// --- Refusals: one message, nothing changed on disk -----------------------------------------

struct RefusalCase {
    const char* name;
    // Sets up what the case needs and makes the one call under test; key is the message it must
    // return.
    std::function<LibraryResult(MacroLibraryTest&)> run;
    const char* key;
};

// All cases share one fixture and run in order. What an earlier case creates (dir.qx, link.qx, the
// FIFOs, clash.xq, work.v1, cp.xq) is still there for the later ones.
const RefusalCase kRefusals[] = {
    {"new entry with a macro selected",
     [](auto& t) { return t.library.parentForNew(t.at("office/notes.qx")); }, macro_msg::kSelectFolder},
    {"new entry in a folder outside the library", [](auto& t) { return t.library.parentForNew(t.outside); },
     macro_msg::kSelectFolder},
    {"new folder with an empty name", [](auto& t) { return t.library.newFolder(t.root, ""); },
     macro_msg::kFolderExists},
    {"new folder that exists", [](auto& t) { return t.library.newFolder(t.root, "office"); },
     macro_msg::kFolderExists},
    {"new folder named like a file", [](auto& t) { return t.library.newFolder(t.root, "old.xq"); },
     macro_msg::kFolderExists},
    {"new folder below a folder outside", [](auto& t) { return t.library.newFolder(t.outside, "x"); },
     macro_msg::kSelectFolder},
    {"new macro that exists", [](auto& t) { return t.library.newMacro(t.at("office"), "notes"); },
     macro_msg::kMacroExists},
    {"new macro where a folder has its name",
     [](auto& t) {
         // A folder named dir.qx takes the file name a macro "dir" would get.
         fs::create_directory(t.at("dir.qx"));
         return t.library.newMacro(t.root, "dir");
     },
     macro_msg::kMacroExists},
    {"new macro where a dangling link has its name",
     [](auto& t) {
         // The link points at nothing, yet its name counts as taken.
         fs::create_symlink(t.outside / "created-through-link", t.at("link.qx"));
         return t.library.newMacro(t.root, "link");
     },
     macro_msg::kMacroExists},
    {"delete folder, nothing selected", [](auto& t) { return t.library.deleteFolder(""); },
     macro_msg::kSelectFolder},
    {"delete folder holding a macro in use", [](auto& t) { return t.library.deleteFolder(t.at("games")); },
     macro_msg::kInUse},
    {"delete folder whose name is a prefix of one in use",
     [](auto& t) { return t.library.deleteFolder(t.at("game")); }, macro_msg::kInUse},
    {"delete folder with a macro in use selected: in use comes first",
     [](auto& t) { return t.library.deleteFolder(t.at("games/m1.qx")); }, macro_msg::kInUse},
    {"delete folder with a macro selected",
     [](auto& t) { return t.library.deleteFolder(t.at("office/notes.qx")); }, macro_msg::kSelectFolder},
    {"delete folder outside the library", [](auto& t) { return t.library.deleteFolder(t.outside); },
     macro_msg::kSelectFolder},
    {"delete folder through a link out of the library",
     [](auto& t) {
         // up/outside is written below the root but leads out of the library through the link.
         fs::create_directory_symlink(t.temp.path(), t.at("up"));
         return t.library.deleteFolder(t.at("up/outside"));
     },
     macro_msg::kSelectFolder},
    {"delete the root itself", [](auto& t) { return MacroLibrary(t.root, nullptr).deleteFolder(t.root); },
     macro_msg::kSelectFolder},
    {"delete macro, nothing selected", [](auto& t) { return t.library.deleteMacro(""); },
     macro_msg::kSelectMacro},
    {"delete macro with a folder selected", [](auto& t) { return t.library.deleteMacro(t.at("office")); },
     macro_msg::kSelectMacro},
    {"delete macro in use", [](auto& t) { return t.library.deleteMacro(t.at("games/m1.qx")); },
     macro_msg::kInUse},
    {"delete macro outside the library", [](auto& t) { return t.library.deleteMacro(t.outside / "keep.qx"); },
     macro_msg::kSelectMacro},
    {"rename, nothing selected", [](auto& t) { return t.library.rename("", "x"); }, macro_msg::kSelectMacro},
    {"rename a macro in use", [](auto& t) { return t.library.rename(t.at("games/m1.qx"), "x"); },
     macro_msg::kInUse},
    {"rename a folder whose name is a prefix of one in use",
     [](auto& t) { return t.library.rename(t.at("game"), "x"); }, macro_msg::kInUse},
    {"rename a macro onto an existing one",
     [](auto& t) {
         writeText(t.at("office/other.qx"), "other");
         return t.library.rename(t.at("office/other.qx"), "notes");
     },
     macro_msg::kMacroExists},
    {"rename a folder onto an existing one",
     [](auto& t) { return t.library.rename(t.at("office"), "empty"); }, macro_msg::kFolderExists},
    {"rename outside the library", [](auto& t) { return t.library.rename(t.outside / "keep.qx", "x"); },
     macro_msg::kSelectMacro},
    {"export, nothing selected", [](auto& t) { return t.library.exportFile("", t.outside / "out.xq"); },
     macro_msg::kSelectMacro},
    {"export a folder", [](auto& t) { return t.library.exportFile(t.at("office"), t.outside / "out.xq"); },
     macro_msg::kSelectMacro},
    {"import a FIFO (no hang)",
     [](auto& t) {
         ::mkfifo((t.outside / "pipe.xq").c_str(), 0644);
         // Opening a FIFO for reading blocks until a writer appears, so the import must refuse it
         // rather than read it.
         return t.library.importFile(t.root, t.outside / "pipe.xq");
     },
     macro_msg::kFailed},
    {"import a folder", [](auto& t) { return t.library.importFile(t.root, t.outside); }, macro_msg::kFailed},
    {"import over a folder of that name",
     [](auto& t) {
         // A folder already has the name the imported file would take.
         fs::create_directory(t.at("clash.xq"));
         writeText(t.outside / "clash.xq", "x");
         return t.library.importFile(t.root, t.outside / "clash.xq");
     },
     macro_msg::kFailed},
    // A name the tree would show twice in one folder, even when the file names differ.
    {"new macro shown like an imported one", [](auto& t) { return t.library.newMacro(t.root, "old"); },
     macro_msg::kMacroExists},
    {"new macro equal to one after trimming",
     [](auto& t) { return t.library.newMacro(t.at("office"), " notes\t"); }, macro_msg::kMacroExists},
    {"new folder shown like an existing one",
     [](auto& t) {
         // work.v1 is shown as "work", and "work " is taken as "work".
         fs::create_directory(t.at("work.v1"));
         return t.library.newFolder(t.root, "work ");
     },
     macro_msg::kFolderExists},
    {"rename onto the shown name of another macro",
     [](auto& t) {
         // cp.xq is shown as "cp", the name the rename would give old.xq.
         writeText(t.at("cp.xq"), "cp");
         return t.library.rename(t.at("old.xq"), "cp");
     },
     macro_msg::kMacroExists},
    {"import beside a macro shown under the same name",
     [](auto& t) {
         // outside/old.qx would be shown as "old", as root/old.xq is, though the file names
         // differ.
         writeText(t.outside / "old.qx", "other");
         return t.library.importFile(t.root, t.outside / "old.qx");
     },
     macro_msg::kMacroExists},
    {"import over a macro of that file name asks first",
     [](auto& t) {
         // This has the same file name as the library's old.xq, so the result asks whether to
         // replace it.
         writeText(t.outside / "old.xq", "newer");
         return t.library.importFile(t.root, t.outside / "old.xq");
     },
     macro_msg::kReplaceImport},
    {"export a FIFO",
     [](auto& t) {
         ::mkfifo(t.at("pipe.qx").c_str(), 0644);
         // Reading the FIFO would block, so the export fails.
         return t.library.exportFile(t.at("pipe.qx"), t.outside / "out.xq");
     },
     macro_msg::kFailed},
};

TEST_F(MacroLibraryTest, RefusalsShowTheirMessageAndChangeNothing) {
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.name);
        // What a case sets up for itself is left out of the comparison; everything that was there
        // before must be as it was.
        const auto before = disk();
        const LibraryResult result = c.run(*this);
        EXPECT_EQ(result.messageKey, c.key);
        auto after = disk();
        // Drops the entries a case created itself, so only what existed before is compared.
        for (auto it = after.begin(); it != after.end();) {
            it = before.count(it->first) == 0 ? after.erase(it) : std::next(it);
        }
        EXPECT_EQ(after, before);
    }
}

// --- Typed names that would leave their folder -------------------------------------------------

const std::string_view kUnsafeNames[] = {".", "..", "a/b", "../escape", "/abs", std::string_view("a\0b", 3)};

// The last name is a three-character view, so its NUL is part of the name. "." and ".." name the
// folder or its parent, and a slash or a leading slash would place the entry elsewhere.
TEST_F(MacroLibraryTest, UnsafeNamesAreRefusedByEveryOperationThatTakesOne) {
    const auto before = disk();
    for (std::string_view name : kUnsafeNames) {
        SCOPED_TRACE(std::string(name.data(), name.size()));
        EXPECT_EQ(library.newFolder(root, name).messageKey, macro_msg::kBadName);
        EXPECT_EQ(library.newMacro(root, name).messageKey, macro_msg::kBadName);
        EXPECT_EQ(library.rename(at("office/notes.qx"), name).messageKey, macro_msg::kBadName);
        EXPECT_EQ(library.rename(at("office"), name).messageKey, macro_msg::kBadName);
    }
    // An empty name is a bad name for newMacro and rename, while newFolder answers kFolderExists
    // for it, as the refusal table shows.
    EXPECT_EQ(library.newMacro(root, "").messageKey, macro_msg::kBadName);
    EXPECT_EQ(library.rename(at("office"), "").messageKey, macro_msg::kBadName);
    EXPECT_EQ(disk(), before);
}

// --- What the operations do -------------------------------------------------------------------

TEST_F(MacroLibraryTest, NewFolderAndNewMacroGoIntoTheSelectedFolderOrTheRoot) {
    // No selection means the root; a selected folder is used as it is.
    EXPECT_EQ(library.parentForNew("").item.path, root);
    EXPECT_EQ(library.parentForNew(at("office")).item.path, at("office"));

    const LibraryResult folderMade = library.newFolder(at("office"), "Ordner ☃ 文件夹");
    ASSERT_TRUE(folderMade.ok()) << folderMade.messageKey;
    EXPECT_TRUE(isFolder(at("office/Ordner ☃ 文件夹")));
    EXPECT_EQ(folderMade.item.name, "Ordner ☃ 文件夹");
    // item.folder is the parent with a trailing separator.
    EXPECT_EQ(folderMade.item.folder.native(), at("office").native() + "/");

    // ".v2" stays part of the name and ".qx" is added; the new file is empty.
    const LibraryResult macroMade = library.newMacro(root, "new.v2");
    ASSERT_TRUE(macroMade.ok()) << macroMade.messageKey;
    EXPECT_EQ(macroMade.item.path, at("new.v2.qx"));
    EXPECT_EQ(macroMade.item.name, "new.v2");
    EXPECT_EQ(fs::file_size(at("new.v2.qx")), 0u);
}

TEST_F(MacroLibraryTest, NamesAreTakenWithoutTheBlanksAroundThem) {
    const LibraryResult macro = library.newMacro(root, "  copy paste\t");
    ASSERT_TRUE(macro.ok()) << macro.messageKey;
    EXPECT_EQ(macro.item.path, at("copy paste.qx"));
    EXPECT_EQ(macro.item.name, "copy paste");
    // The three-byte sequence around the name is trimmed like a blank; EntryNameLength counts it
    // as 0 characters.
    const LibraryResult folder = library.newFolder(root, "\xE3\x80\x80文件夹\xE3\x80\x80");
    ASSERT_TRUE(folder.ok()) << folder.messageKey;
    EXPECT_TRUE(isFolder(at("文件夹")));
    const LibraryResult renamed = library.rename(at("office/notes.qx"), " memo ");
    ASSERT_TRUE(renamed.ok()) << renamed.messageKey;
    EXPECT_EQ(readText(at("office/memo.qx")), "notes");
    // A name of blanks only trims to empty and is refused.
    EXPECT_EQ(library.newMacro(root, "   ").messageKey, macro_msg::kBadName);
}

// What the eleven characters of a typed name count: characters, not bytes, and not the blanks
// around the name that it is taken without.
TEST(EntryNameLength, CountsTheCharactersOfTheNameTakenWithoutItsBlanks) {
    // Characters are UTF-8 code points. "宏编辑器" is 12 bytes but 4 characters, and the four-byte
    // sequence after "emoji " counts once, so 6 + 1 = 7. Blanks inside a name count, so "Sprint
    // Dash" is 12.
    const struct {
        const char* typed;
        std::size_t length;
    } cases[] = {
        {"Sprint Dash", 11},
        {"  Sprint Dash", 11},
        {"Sprint Dash\t ", 11},
        {"Sprint  Dash", 12},
        {"", 0},
        {" \t\xE3\x80\x80", 0},
        {"宏编辑器", 4},
        {"Ordner ☃", 8},
        {"\xE3\x80\x80文件夹\xE3\x80\x80", 3},
        {"emoji \xF0\x9F\x8E\xB9", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entryNameLength(c.typed), c.length) << '"' << c.typed << '"';
    }
}

// The rename box opens on the name the tree shows; taking it as it is changes nothing on disk,
// though the shown name leaves out an extension or what follows a dot in a folder's name.
TEST_F(MacroLibraryTest, RenameToTheShownNameLeavesTheEntry) {
    folder("work.2024");
    const auto before = disk();
    // Each shown name differs from the name on disk yet must map back to its entry. old.xq loses
    // its extension, work.2024 what follows the dot, and " notes " its blanks.
    for (const auto& [entry, shown] : {std::pair<const char*, const char*>{"old.xq", "old"},
                                       {"work.2024", "work"},
                                       {"office/notes.qx", " notes "}}) {
        const LibraryResult kept = library.rename(at(entry), shown);
        ASSERT_TRUE(kept.ok()) << entry << ": " << kept.messageKey;
        EXPECT_EQ(kept.item.path, at(entry));
    }
    EXPECT_EQ(disk(), before);
}

// An unprivileged owner, as the file's mode 0 binds every user but root.
TEST_F(MacroLibraryTest, NewMacroNeverTouchesAFileOfThatName) {
    writeText(at("locked.qx"), "keep me");
    ::chmod(at("locked.qx").c_str(), 0);
    // newMacro must see that the name is taken without opening the file. The mode and content
    // checks below show the file was neither written nor had its mode changed.
    test::runUnprivileged(temp.path(), [&] {
        EXPECT_EQ(library.newMacro(root, "locked").messageKey, macro_msg::kMacroExists);
    });
    struct stat info {};
    ASSERT_EQ(::lstat(at("locked.qx").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0u);
    EXPECT_EQ(readText(at("locked.qx")), "keep me");
}

TEST_F(MacroLibraryTest, NamesTooLongForTheFileSystemGiveTheFailureMessage) {
    // A 300-byte name passes the name checks but is longer than common file systems allow. The
    // result is kFailed, not kBadName, and old.xq keeps its content.
    const std::string tooLong(300, 'x');
    EXPECT_EQ(library.newFolder(root, tooLong).messageKey, macro_msg::kFailed);
    EXPECT_EQ(library.newMacro(root, tooLong).messageKey, macro_msg::kFailed);
    EXPECT_EQ(library.rename(at("old.xq"), tooLong).messageKey, macro_msg::kFailed);
    EXPECT_EQ(readText(at("old.xq")), "imported once");
}

TEST_F(MacroLibraryTest, RenameGivesMacrosTheQxExtensionAndFoldersTheNameAlone) {
    // Renaming an .xq macro gives it the .qx extension, and its content moves with it.
    const LibraryResult macro = library.rename(at("old.xq"), "new");
    ASSERT_TRUE(macro.ok()) << macro.messageKey;
    EXPECT_EQ(macro.item.path, at("new.qx"));
    EXPECT_EQ(macro.item.name, "new");
    EXPECT_FALSE(entryExists(at("old.xq")));
    EXPECT_EQ(readText(at("new.qx")), "imported once");
    EXPECT_TRUE(library.rename(at("new.qx"), "new").ok()) << "the same name again changes nothing";

    // A folder takes the typed name whole, dot included, and its contents move with it.
    const LibraryResult folder = library.rename(at("office"), "work.2024");
    ASSERT_TRUE(folder.ok()) << folder.messageKey;
    EXPECT_EQ(folder.item.path, at("work.2024"));
    EXPECT_EQ(readText(at("work.2024/notes.qx")), "notes");
}

TEST_F(MacroLibraryTest, DeleteMacroRemovesTheFileOrTheLinkButNotItsTarget) {
    ASSERT_TRUE(library.deleteMacro(at("office/notes.qx")).ok());
    EXPECT_FALSE(entryExists(at("office/notes.qx")));
    // A link in the library counts as a macro, and deleting it removes only the link.
    fs::create_symlink(outside / "keep.qx", at("linked.qx"));
    ASSERT_TRUE(library.deleteMacro(at("linked.qx")).ok());
    EXPECT_FALSE(entryExists(at("linked.qx")));
    EXPECT_EQ(readText(outside / "keep.qx"), "outside");
}

TEST_F(MacroLibraryTest, ImportKeepsTheFileNameAndReplacesACopyOnlyWhenTold) {
    writeText(outside / "shared.v1.xq", "first");
    // With a macro selected, the import goes to the root; with a folder selected, into that
    // folder.
    EXPECT_EQ(library.importFolder(at("office/notes.qx")), root) << "a macro selected imports into the root";
    EXPECT_EQ(library.importFolder(at("office")), at("office"));
    const LibraryResult once = library.importFile(at("office"), outside / "shared.v1.xq");
    ASSERT_TRUE(once.ok()) << once.messageKey;
    // Import keeps the source file name with its .xq extension; the shown name drops only the last
    // extension.
    EXPECT_EQ(once.item.path, at("office/shared.v1.xq"));
    EXPECT_EQ(once.item.name, "shared.v1");
    writeText(outside / "shared.v1.xq", "second");
    // Without the replace flag, a second import of the same name stops with kReplaceImport. It
    // points at the existing copy, whose content stays "first".
    const LibraryResult asked = library.importFile(at("office"), outside / "shared.v1.xq");
    EXPECT_EQ(asked.messageKey, macro_msg::kReplaceImport);
    EXPECT_EQ(asked.item.path, once.item.path);
    EXPECT_EQ(readText(at("office/shared.v1.xq")), "first");
    // The replace flag overwrites the copy at the same path.
    const LibraryResult twice = library.importFile(at("office"), outside / "shared.v1.xq", true);
    ASSERT_TRUE(twice.ok()) << twice.messageKey;
    EXPECT_EQ(twice.item.path, once.item.path);
    EXPECT_EQ(readText(at("office/shared.v1.xq")), "second");
}

TEST_F(MacroLibraryTest, ImportReplacesALinkInTheLibraryInsteadOfWritingThroughIt) {
    // keep.qx in the library is a link to outside/keep.qx; writing through it would change the
    // outside file.
    fs::create_symlink(outside / "keep.qx", at("keep.qx"));
    writeText(temp.path() / "keep.qx", "imported");
    ASSERT_TRUE(library.importFile(root, temp.path() / "keep.qx", true).ok());
    EXPECT_FALSE(fs::is_symlink(at("keep.qx")));
    EXPECT_EQ(readText(at("keep.qx")), "imported");
    EXPECT_EQ(readText(outside / "keep.qx"), "outside");
}

TEST_F(MacroLibraryTest, ImportAndExportCopyLargeFilesByteForByte) {
    // 10 MiB of bytes that vary with position, so a dropped or repeated block in either copy
    // shows.
    std::string big(10u << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>(i * 31 + 7);
    }
    writeText(outside / "big.xq", big);
    ASSERT_TRUE(library.importFile(root, outside / "big.xq").ok());
    EXPECT_EQ(readText(at("big.xq")), big);
    ASSERT_TRUE(library.exportFile(at("big.xq"), outside / "out.xq").ok());
    EXPECT_EQ(readText(outside / "out.xq"), big);
}

TEST_F(MacroLibraryTest, ExportOverwritesTheChosenFile) {
    writeText(outside / kExportDefaultName, "old export");
    // checkExport accepts a macro, and exportFile then overwrites the file already at the chosen
    // path.
    EXPECT_TRUE(library.checkExport(at("office/notes.qx")).ok());
    ASSERT_TRUE(library.exportFile(at("office/notes.qx"), outside / kExportDefaultName).ok());
    EXPECT_EQ(readText(outside / kExportDefaultName), "notes");
}

// --- Macros bound in the profiles -----------------------------------------------------------------

/// A store whose profiles 2 and 3 bind games/m1.qx (profile 3 in its second slot); profile 1,
/// the current one, binds nothing.
class BoundMacroTest : public MacroLibraryFixture {
public:
    // Profile 2 binds m1 in slot 0. Profile 3 binds notes in slot 0 and m1 in slot 1.
    BoundMacroTest() {
        file("games/m1.qx", "m1");
        file("office/notes.qx", "notes");
        bindIn(2, {at("games/m1.qx")});
        bindIn(3, {at("office/notes.qx"), at("games/m1.qx")});
        store.selectProfile(1);
    }
    fs::path at(const std::string& relative) const { return root / relative; }
    // bindMacro takes no profile number, so the profile is selected before it.
    void bindIn(int profile, const std::vector<fs::path>& macros) {
        store.selectProfile(profile);
        for (const fs::path& macro : macros) {
            store.bindMacro(macro.native());
        }
    }
    /// Slot `slot` of `profile` as the store file holds it.
    static std::string storedPath(const fs::path& storeFile, int profile, int slot) {
        // Reads a fresh store from the file, so the check sees what was written, not the records
        // in memory.
        ProfileStore reread(storeFile);
        reread.readStore();
        return std::string(reread.record(profile).macroSlots[static_cast<std::size_t>(slot)].pathView());
    }

    // Declared before library, which is built from it through MacroBindings.
    ProfileStore store{ProfileStore::fileIn(temp.path())};
    MacroLibrary library{root, MacroBindings(store)};
};

TEST_F(BoundMacroTest, DeletingWhatAnyProfileBindsIsRefusedNamingTheProfiles) {
    const auto before = disk();
    for (const LibraryResult& refused :
         {library.deleteMacro(at("games/m1.qx")), library.deleteFolder(at("games"))}) {
        // kInUseBy lists the binding profiles in ascending order.
        EXPECT_EQ(refused.messageKey, macro_msg::kInUseBy);
        EXPECT_EQ(refused.profiles, (std::vector<int>{2, 3}));
    }
    EXPECT_EQ(profileList({2, 3}), "2, 3");
    // notes is bound only in profile 3, so its delete is refused too, naming only 3; the disk
    // check below shows nothing was removed.
    EXPECT_EQ(library.deleteMacro(at("office/notes.qx")).profiles, std::vector<int>{3});
    EXPECT_EQ(disk(), before);
}

TEST_F(BoundMacroTest, RenameRewritesTheBindingsOfEveryProfileInTheStoreFile) {
    const LibraryResult macro = library.rename(at("games/m1.qx"), "m2");
    ASSERT_TRUE(macro.ok()) << macro.messageKey;
    EXPECT_EQ(readText(at("games/m2.qx")), "m1");
    EXPECT_EQ(storedPath(store.file(), 2, 0), at("games/m2.qx").native());
    EXPECT_EQ(storedPath(store.file(), 3, 1), at("games/m2.qx").native());
    // Slot positions are kept, and a slot bound to another macro is not rewritten.
    EXPECT_EQ(storedPath(store.file(), 3, 0), at("office/notes.qx").native()) << "another macro's slot";

    // Renaming the folder rewrites every bound path below it; m2.qx is the name from the rename
    // above.
    const LibraryResult folder = library.rename(at("games"), "play");
    ASSERT_TRUE(folder.ok()) << folder.messageKey;
    EXPECT_EQ(storedPath(store.file(), 2, 0), at("play/m2.qx").native());
    EXPECT_EQ(storedPath(store.file(), 3, 1), at("play/m2.qx").native());
}

TEST_F(BoundMacroTest, RenameIsUndoneWhenTheBindingsCannotFollow) {
    // A store kept in a folder that does not exist cannot be written.
    ProfileStore unwritable(temp.path() / "missing" / ProfileStore::kFileName);
    // Copies profile 2's record, so this store also binds m1.
    unwritable.record(2) = store.record(2);
    MacroLibrary stuck(root, MacroBindings(unwritable));
    const auto before = disk();
    // The store cannot be saved, so the rename fails. The file name is as before (the disk check)
    // and the record keeps the old path.
    EXPECT_EQ(stuck.rename(at("games/m1.qx"), "m2").messageKey, macro_msg::kFailed);
    EXPECT_EQ(unwritable.record(2).macroSlots[0].pathView(), at("games/m1.qx").native());
    EXPECT_EQ(disk(), before);

    // A new folder name that makes a bound path too long for a slot.
    EXPECT_EQ(library.rename(at("games"), std::string(240, 'g')).messageKey, macro_msg::kPathTooLong);
    EXPECT_EQ(store.record(2).macroSlots[0].pathView(), at("games/m1.qx").native());
    EXPECT_EQ(disk(), before);
}

// --- Deleting folders ----------------------------------------------------------------------------

TEST_F(MacroLibraryTest, DeleteFolderRemovesLinksButNeverWhatTheyPointTo) {
    // Links inside office point at the outside tree, at outside/keep.qx, and up to the whole
    // temporary folder, which holds both outside and the library.
    fs::create_directories(outside / "tree");
    writeText(outside / "tree" / "t.qx", "outside tree");
    file("office/sub/s.qx", "s");
    fs::create_directory_symlink(outside / "tree", at("office/tree-link"));
    fs::create_symlink(outside / "keep.qx", at("office/sub/file-link.qx"));
    fs::create_directory_symlink(temp.path(), at("office/sub/up"));
    const auto outsideBefore = disk();

    ASSERT_TRUE(library.deleteFolder(at("office")).ok());
    EXPECT_FALSE(entryExists(at("office")));
    auto after = disk();
    // after[...] inserts an empty value for an outside entry that was deleted, so its loss shows
    // as a mismatch.
    for (auto it = outsideBefore.begin(); it != outsideBefore.end(); ++it) {
        if (it->first.rfind("outside", 0) == 0) {
            EXPECT_EQ(after[it->first], it->second) << it->first;
        }
    }
}

TEST_F(MacroLibraryTest, DeleteFolderEmptiesReadOnlyAndUnreadableContent) {
    // Read-only files and folders, a folder of mode 0 and office itself without write permission:
    // the owner can delete these only after changing the modes.
    file("office/ro-dir/inner/f.qx", "x");
    file("office/closed/c.qx", "x");
    ::chmod(at("office/ro-dir/inner/f.qx").c_str(), 0444);
    ::chmod(at("office/ro-dir/inner").c_str(), 0555);
    ::chmod(at("office/ro-dir").c_str(), 0555);
    ::chmod(at("office/closed").c_str(), 0);
    ::chmod(at("office").c_str(), 0500);
    // Root could delete all this without repairing a mode: an unprivileged owner deletes it.
    test::runUnprivileged(temp.path(), [&] {
        ASSERT_TRUE(library.deleteFolder(at("office")).ok());
        EXPECT_FALSE(entryExists(at("office")));
    });
    // Checked again after the unprivileged run has ended.
    EXPECT_FALSE(entryExists(at("office")));
}

TEST(MacroFolders, DeleteFolderTreeOfALinkRemovesOnlyTheLink) {
    const test::TempFolder temp("macrolib_link");
    fs::create_directories(temp / "target");
    writeText(temp / "target" / "t.qx", "t");
    fs::create_directory_symlink(temp / "target", temp / "link");
    // Removes the link only; the target folder and its file stay.
    deleteFolderTree(temp / "link");
    EXPECT_FALSE(entryExists(temp / "link"));
    EXPECT_EQ(readText(temp / "target" / "t.qx"), "t");
    // An empty path deletes nothing.
    deleteFolderTree("");
    EXPECT_TRUE(isFolder(temp / "target"));
}

TEST(MacroFolders, FolderTestsAndEnsureFolder) {
    const test::TempFolder temp("macrolib_fs");
    // ensureFolder refuses the empty path, creates nested folders even with a trailing slash, and
    // accepts one that exists.
    EXPECT_FALSE(ensureFolder(""));
    EXPECT_TRUE(ensureFolder(temp / "a/b/c/"));
    EXPECT_TRUE(isFolder(temp / "a/b/c"));
    EXPECT_TRUE(ensureFolder(temp / "a/b/c")) << "an existing folder is fine";
    fs::create_directory_symlink(temp / "a", temp / "l");
    EXPECT_FALSE(isFolder(temp / "l")) << "a link to a folder is not a folder";
    EXPECT_FALSE(isFolder(""));
    writeText(temp / "f.qx", "");
    EXPECT_TRUE(fileExists(temp / "f.qx"));
    // fileExists is false for a folder and for a missing path.
    EXPECT_FALSE(fileExists(temp / "a"));
    EXPECT_FALSE(fileExists(temp / "missing"));
    // A FIFO is tested without being opened: an open for reading would wait for a writer for
    // ever. The check runs on a thread of its own so that such a wait fails the test instead of
    // hanging it (the time-out only catches that).
    ::mkfifo((temp / "p").c_str(), 0644);
    // The promise is shared with the detached thread, so it stays alive if the wait times out and
    // the test returns first.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> exists = answer->get_future();
    std::thread([answer, fifo = temp / "p"] { answer->set_value(fileExists(fifo)); }).detach();
    ASSERT_EQ(exists.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "fileExists waits on a FIFO";
    // A FIFO counts as an existing file.
    EXPECT_TRUE(exists.get());
}

} // namespace
} // namespace qx
