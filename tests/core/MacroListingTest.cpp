/*
 * Tests how a profile's macro slots protect library paths and how the macro library is listed for
 * the editor and for the picker. The MacroInUse tests run macroInUse, pathInUse and folderListable
 * over slots built by slotsHolding. The MacroListingTest fixture builds a small tree below root.
 * The listing tests flatten the nested MacroEntry tree from listMacroFolder into "path image"
 * strings with lines() and compare them whole. The last tests cover names, empty roots, FIFOs,
 * links, names that are not UTF-8, unreadable folders, and trees deeper or longer than the limits.
 */
#include "core/macro/MacroListing.h"

#include "MacroLibraryFixture.h"
#include "Unprivileged.h"
#include "core/macro/MacroFolders.h"

#include <fcntl.h>
#include <unistd.h>

namespace qx {
namespace {

namespace fs = std::filesystem;

using test::MacroLibraryFixture;
using test::slotsHolding;

// --- Which paths the profile's slots protect ------------------------------------------------

struct InUseCase {
    const char* name;
    std::vector<fs::path> slotPaths;
    // A free slot has code 0 but keeps its path, so the case shows that the code, not the path,
    // decides whether a slot counts.
    int freedSlot; ///< this slot keeps its path but is marked free (-1: none)
    const char* query;
    // Expected macroInUse result, which matches the whole path only.
    bool macroInUse;
    // Expected pathInUse result, which is true for any query that starts the held path's string.
    bool pathInUse;
};

// "/lib/game" counts as held because it is a string prefix of "/lib/games/m1.qx", even though it
// is not the folder holding it. Letter case and a longer query both miss. The last case frees slot
// 0, which keeps "/lib/games/m1.qx" but no longer protects it.
const InUseCase kInUseCases[] = {
    {"exact file", {"/lib/games/m1.qx"}, -1, "/lib/games/m1.qx", true, true},
    {"folder holding it", {"/lib/games/m1.qx"}, -1, "/lib/games", false, true},
    {"sibling folder whose name is a prefix", {"/lib/games/m1.qx"}, -1, "/lib/game", false, true},
    {"other folder", {"/lib/games/m1.qx"}, -1, "/lib/office", false, false},
    {"letter case counts", {"/lib/games/m1.qx"}, -1, "/lib/Games/m1.qx", false, false},
    {"longer path is not held", {"/lib/games/m1.qx"}, -1, "/lib/games/m1.qx.bak", false, false},
    {"any of five profileSlots", {"/a", "/b", "/c", "/d", "/lib/x.qx"}, -1, "/lib/x.qx", true, true},
    {"a free slot holds nothing", {"/lib/games/m1.qx"}, 0, "/lib/games/m1.qx", false, false},
};

TEST(MacroInUse, ExactPathForMacrosAndSubstringForDeleteAndRename) {
    for (const InUseCase& c : kInUseCases) {
        SCOPED_TRACE(c.name);
        // Slots are built fresh for each case, so freeing a slot in one case does not reach the
        // next one.
        MacroSlots profileSlots = slotsHolding(c.slotPaths);
        if (c.freedSlot >= 0) {
            profileSlots[static_cast<std::size_t>(c.freedSlot)].code = 0;
        }
        EXPECT_EQ(macroInUse(c.query, &profileSlots), c.macroInUse);
        EXPECT_EQ(pathInUse(c.query, &profileSlots), c.pathInUse);
    }
}

// With no slot list at all, nothing is protected and no folder is listable; the "picker without a
// profile" listing case below relies on this.
TEST(MacroInUse, NoSlotsProtectNothingAndListNoFolder) {
    EXPECT_FALSE(macroInUse("/lib/m.qx", nullptr));
    EXPECT_FALSE(pathInUse("/lib", nullptr));
    EXPECT_FALSE(folderListable("/lib", nullptr));
}

// While one of the five slots is free (four used), every folder is listable, even "/lib/b", which
// holds nothing in use. Once all five are used, only folders whose path starts a used macro's path
// stay listable.
TEST(MacroInUse, FoldersAreListableWhileASlotIsFreeThenOnlyOnTheWayToAUsedMacro) {
    const MacroSlots four = slotsHolding({"/lib/a/1.qx", "/lib/a/2.qx", "/lib/a/3.qx", "/lib/a/4.qx"});
    EXPECT_TRUE(folderListable("/lib/b", &four));
    const MacroSlots five =
        slotsHolding({"/lib/a/1.qx", "/lib/a/2.qx", "/lib/a/3.qx", "/lib/a/4.qx", "/lib/c/5.qx"});
    EXPECT_TRUE(folderListable("/lib/a", &five));
    EXPECT_TRUE(folderListable("/lib/c", &five));
    EXPECT_FALSE(folderListable("/lib/b", &five));
}

// --- The listing --------------------------------------------------------------------------

/// The listing as lines "<path below the root> <image>", depth first, folders marked with "/".
std::vector<std::string> lines(const std::vector<MacroEntry>& entries, const fs::path& root) {
    std::vector<std::string> out;
    for (const MacroEntry& e : entries) {
        // lexically_relative strips the root, and folders get "/ " before their image. For
        // example, root/games/deep becomes "games/deep/ 0".
        out.push_back(e.item.path.lexically_relative(root).native() + (e.isFolder() ? "/ " : " ") +
                      std::to_string(static_cast<int>(e.image)));
        // Each entry's children follow it at once, so the flat list keeps depth-first order.
        for (const std::string& line : lines(e.children, root)) {
            out.push_back(line);
        }
    }
    return out;
}

class MacroListingTest : public MacroLibraryFixture {
protected:
    // The tree has "game" as a string prefix of "games", a nested folder, a file whose extension
    // is not qx, an uppercase file at the top, and an empty folder, so each listing rule has
    // something to act on.
    MacroListingTest() {
        file("games/m1.qx");
        file("games/m2.qx");
        file("games/deep/m3.qx");
        file("game/other.qx");
        file("office/mail.xq");
        file("office/notes.qx");
        file("Top.qx");
        folder("empty");
    }
    // Absolute path of an entry below the fixture's root.
    fs::path at(const char* relative) const { return root / relative; }
};

struct ListingCase {
    const char* name;
    // Each one is joined to root to make an absolute slot path.
    std::vector<const char*> used; ///< macros below the root held by slots
    // When set, the listing gets nullptr instead of the slots.
    bool noSlots;
    // Editor mode, which lists everything; when false the listing is the picker's, which is bound
    // by the five-slot rule.
    bool showAll;
    std::vector<std::string> expected;
};

// Folders show image 0 and macros that no slot holds show 3. The file ending in .xq is listed too.
// Top.qx sorts after the lowercase names.
const std::vector<std::string> kWholeLibrary = {
    "empty/ 0",           "game/ 0",       "game/other.qx 3", "games/ 0",  "games/deep/ 0",
    "games/deep/m3.qx 3", "games/m1.qx 3", "games/m2.qx 3",   "office/ 0", "office/mail.xq 3",
    "office/notes.qx 3",  "Top.qx 3",
};

// Macros held by a slot show image 2. With five in use, "empty/", "game/other.qx" and
// "office/notes.qx" drop out, but "game/" stays because its path is a string prefix of the games
// paths. The picker with no profile lists no folders, so only the top-level Top.qx remains.
const ListingCase kListingCases[] = {
    {"editor lists everything", {}, false, true, kWholeLibrary},
    {"editor without a profile", {}, true, true, kWholeLibrary},
    {"four macros in use: the picker lists everything, the four marked",
     {"games/m1.qx", "games/deep/m3.qx", "office/mail.xq", "Top.qx"},
     false,
     false,
     {"empty/ 0", "game/ 0", "game/other.qx 3", "games/ 0", "games/deep/ 0", "games/deep/m3.qx 2",
      "games/m1.qx 2", "games/m2.qx 3", "office/ 0", "office/mail.xq 2", "office/notes.qx 3", "Top.qx 2"}},
    {"five macros in use: only those and the folders on their way (game is a prefix of games)",
     {"games/m1.qx", "games/m2.qx", "games/deep/m3.qx", "office/mail.xq", "Top.qx"},
     false,
     false,
     {"game/ 0", "games/ 0", "games/deep/ 0", "games/deep/m3.qx 2", "games/m1.qx 2", "games/m2.qx 2",
      "office/ 0", "office/mail.xq 2", "Top.qx 2"}},
    {"five in use, editor still lists everything",
     {"games/m1.qx", "games/m2.qx", "games/deep/m3.qx", "office/mail.xq", "Top.qx"},
     false,
     true,
     {"empty/ 0", "game/ 0", "game/other.qx 3", "games/ 0", "games/deep/ 0", "games/deep/m3.qx 2",
      "games/m1.qx 2", "games/m2.qx 2", "office/ 0", "office/mail.xq 2", "office/notes.qx 3", "Top.qx 2"}},
    {"picker without a profile: no folders", {}, true, false, {"Top.qx 3"}},
};

TEST_F(MacroListingTest, InUseMarksAndTheFiveSlotRule) {
    for (const ListingCase& c : kListingCases) {
        SCOPED_TRACE(c.name);
        std::vector<fs::path> used;
        for (const char* relative : c.used) {
            used.push_back(root / relative);
        }
        const MacroSlots profileSlots = slotsHolding(used);
        // The slots are built even when noSlots is set; the pointer alone decides what the listing
        // sees.
        EXPECT_EQ(lines(listMacroFolder(root, c.noSlots ? nullptr : &profileSlots, c.showAll), root),
                  c.expected);
    }
}

TEST_F(MacroListingTest, ItemsCarryNameWithoutLastExtensionAndTheirFolder) {
    file("x.y/a.b.qx");
    file(".hidden");
    // A root with a trailing slash still gives children paths without a doubled separator, while
    // each item's folder keeps the trailing slash.
    const auto entries = listMacroFolder(root.native() + "/", nullptr, true);
    const auto folderXy =
        std::find_if(entries.begin(), entries.end(), [](const MacroEntry& e) { return e.item.name == "x"; });
    ASSERT_NE(folderXy, entries.end());
    EXPECT_TRUE(folderXy->isFolder());
    EXPECT_EQ(folderXy->item.path, root / "x.y");
    EXPECT_EQ(folderXy->item.folder.native(), root.native() + "/");
    ASSERT_EQ(folderXy->children.size(), 1u);
    EXPECT_EQ(folderXy->children[0].item.name, "a.b");
    EXPECT_EQ(folderXy->children[0].item.folder.native(), (root / "x.y").native() + "/");
    // ".hidden" comes before every folder in the list, so folders are not sorted ahead of files.
    EXPECT_EQ(entries.front().item.name, ".hidden") << "hidden files are listed too";
}

TEST_F(MacroListingTest, EmptyOrMissingRootListsNothing) {
    const test::TempFolder empty("macrolib_empty");
    EXPECT_TRUE(listMacroFolder(empty.path(), nullptr, true).empty());
    EXPECT_TRUE(listMacroFolder(empty.path() / "missing", nullptr, true).empty());
    // An empty folder, a missing path and an empty path each give an empty list rather than an
    // error.
    EXPECT_TRUE(listMacroFolder("", nullptr, true).empty());
}

TEST_F(MacroListingTest, OddEntriesAreListedAsMacrosWithoutBeingOpenedOrFollowed) {
    // A FIFO at a macro's name: it is listed as an ordinary macro, and the listing does not open
    // it.
    ASSERT_EQ(::mkfifo((root / "fifo.qx").c_str(), 0644), 0);
    fs::create_directories(outside / "secret");
    test::writeText(outside / "secret" / "s.qx", "x");
    // A link to a folder outside root. It must show as a macro ("linked 3") and not as a folder to
    // walk into.
    fs::create_directory_symlink(outside / "secret", root / "linked");
    // A dangling link is still listed as a macro.
    fs::create_symlink(outside / "nowhere", root / "dangling.qx");
    // A file name whose bytes are not valid UTF-8. It must come back byte for byte, and
    // entryExists must find it.
    const std::string notUtf8 = "\xff\xfe name.qx";
    test::writeText(root / notUtf8, "");
    const auto entries = listMacroFolder(root, nullptr, true);
    const auto odd = std::find_if(entries.begin(), entries.end(),
                                  [&](const MacroEntry& e) { return e.item.path.filename() == notUtf8; });
    ASSERT_NE(odd, entries.end()) << "a name that is not UTF-8 is listed with its own bytes";
    EXPECT_TRUE(entryExists(odd->item.path));
    const auto all = lines(entries, root);
    for (const char* expected : {"fifo.qx 3", "linked 3", "dangling.qx 3"}) {
        EXPECT_NE(std::find(all.begin(), all.end(), expected), all.end()) << expected;
    }
    for (const std::string& line : all) {
        // Any line containing "/s.qx" would mean the walk followed "linked" into the outside
        // folder.
        EXPECT_EQ(line.find("/s.qx"), std::string::npos) << "the walk went through a link: " << line;
    }
}

// The listing runs as an unprivileged user owning the folder: permissions do not bind root, and
// only the owner could change the folder's mode to read it.
TEST_F(MacroListingTest, UnreadableFolderIsListedEmptyAndKeepsItsPermissions) {
    file("locked/inside.qx");
    // Mode 0 makes the folder unreadable to its owner, which runUnprivileged stands in for.
    ASSERT_EQ(::chmod(at("locked").c_str(), 0), 0);
    test::runUnprivileged(temp.path(), [&] {
        const auto all = lines(listMacroFolder(root, nullptr, true), root);
        // The locked folder itself still appears as a folder, but its contents do not.
        EXPECT_NE(std::find(all.begin(), all.end(), "locked/ 0"), all.end());
        EXPECT_EQ(std::find(all.begin(), all.end(), "locked/inside.qx 3"), all.end());
    });
    struct stat info {};
    ASSERT_EQ(::lstat(at("locked").c_str(), &info), 0);
    // The 07777 mask also covers the setuid, setgid and sticky bits. All must still be 0, so the
    // listing never widened the mode to read the folder. The mode is set back to 0755 afterwards
    // so the fixture can remove the tree.
    EXPECT_EQ(info.st_mode & 07777, 0u);
    ::chmod(at("locked").c_str(), 0755);
}

/// Creates `depth` nested folders named `name` below `base` through descriptors, so that the
/// whole path may exceed the system's limit; returns how many were made.
int nest(const fs::path& base, const std::string& name, int depth) {
    // Each mkdirat and openSubFolder call below uses one short name relative to this descriptor,
    // so no call ever passes the full, overlong path.
    UniqueFd fd(::open(base.c_str(), O_RDONLY | O_DIRECTORY));
    int made = 0;
    // The loop ends early when a folder cannot be made or opened, so the count returned shows how
    // far it got.
    for (; made < depth && fd.valid(); ++made) {
        if (::mkdirat(fd.get(), name.c_str(), 0755) != 0) {
            break;
        }
        fd = openSubFolder(fd.get(), name);
    }
    // leaf.qx goes in the deepest folder reached, so the listing has a file at the bottom.
    if (fd.valid()) {
        ::close(::openat(fd.get(), "leaf.qx", O_WRONLY | O_CREAT, 0644));
    }
    return made;
}

// Counts levels: an empty list is 0, and each entry adds 1 to the deepest of its children. For
// example, root holding tall/d/leaf.qx gives 3.
int depthOf(const std::vector<MacroEntry>& entries) {
    int deepest = 0;
    for (const MacroEntry& e : entries) {
        deepest = std::max(deepest, 1 + depthOf(e.children));
    }
    return deepest;
}

TEST_F(MacroListingTest, VeryDeepTreesAndPathsOverTheSystemLimitEndTheListingThere) {
    const fs::path tall = folder("tall");
    // 50 levels past kMaxFolderDepth, so the cap must cut the listing.
    ASSERT_EQ(nest(tall, "d", kMaxFolderDepth + 50), kMaxFolderDepth + 50);
    const fs::path wide = folder("long");
    // 30 names of 200 bytes each push the deepest path past PATH_MAX.
    ASSERT_EQ(nest(wide, std::string(200, 'n'), 30), 30); // about 6000 bytes of path

    const auto entries = listMacroFolder(root, nullptr, true);
    // The listing stops at exactly kMaxFolderDepth levels, counting top-level entries as level 1.
    EXPECT_EQ(depthOf(entries), kMaxFolderDepth);
    std::size_t longest = 0;
    // An explicit stack of levels visits every entry without recursion to find the longest path
    // listed.
    std::vector<const std::vector<MacroEntry>*> todo = {&entries};
    while (!todo.empty()) {
        const auto* level = todo.back();
        todo.pop_back();
        for (const MacroEntry& e : *level) {
            longest = std::max(longest, e.item.path.native().size());
            todo.push_back(&e.children);
        }
    }
    // No listed path reaches PATH_MAX, so the listing stops the long branch before its paths grow
    // too long.
    EXPECT_LT(longest, static_cast<std::size_t>(PATH_MAX));

    // The tree is deleted through descriptors, so the overlong path never has to be passed whole.
    deleteFolderTree(wide);
    EXPECT_FALSE(entryExists(wide)) << "a path over the limit is still deleted through descriptors";
}

} // namespace
} // namespace qx
