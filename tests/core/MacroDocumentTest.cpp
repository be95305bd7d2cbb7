/*
 * Tests MacroDocument, which holds one open macro file, applies each edit to the macro, writes the
 * result to the file, logs one line per action and keeps an undo/redo history. Each parameterised
 * case starts from given file bytes, runs one action, and compares the returned MacroEdit, the
 * bytes on disk and the log. A refused action leaves both the shown macro and the file unchanged
 * and adds no history step. The remaining tests cover recording with hold and replace, opening
 * another file, following a rename and closing.
 */
#include "core/macro/MacroDocument.h"

#include "TempFolder.h"
#include "core/logger/CLogger.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace qx {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    // Taking a by value makes the result a new vector holding a's bytes followed by b's.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// Repeats twice: A down, 100 ms, A up.
const Bytes kThreeEvents = {2, 0, 0, 0, 2, 0, 0, 0, 0x04, 0x80, 0, 0, 0, 100, 0x04, 0, 0};
// These are the first eight bytes of kThreeEvents, so a case can append the events it expects
// after an edit.
const Bytes kHeaderTwice = {2, 0, 0, 0, 2, 0, 0, 0};

/// Repeats once: `count` times A down.
Bytes keyDowns(int count) {
    // Each event is three bytes and the header eight, so keyDowns(40) is 8 + 120 bytes.
    Bytes bytes = {1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        bytes = bytes + Bytes{0x04, 0x80, 0};
    }
    return bytes;
}

struct EditCase {
    const char* name;
    Bytes before;                                  ///< the file's content when it is opened
    std::function<MacroEdit(MacroDocument&)> edit; ///< one user action on the open document
    bool written;                                  ///< what the action says (and logs) about the save
    bool logged;                                   ///< false: refused before the file (nothing logged)
    Bytes after;                                   ///< the file's content afterwards
    EditRefusal refusal = EditRefusal::None;       ///< why the action was refused
};

/// The case's file, opened in a document that logs to its own file.
class MacroDocumentEdit : public ::testing::TestWithParam<EditCase> {
protected:
    // The document opens the file in SetUp, after the fixture's members exist. file and document
    // are declared after folder and logger because they are built from them.
    void SetUp() override {
        test::writeAll(file, GetParam().before);
        document.open(file);
    }

    test::TempFolder folder;
    const std::filesystem::path file = folder / "m.qx";
    LOGGER::CLogger logger{folder / "log", "doc.log"};
    MacroDocument document{logger};
};

// Every action changes the macro, saves it to its file and logs exactly one line about it.
TEST_P(MacroDocumentEdit, SavesTheFileAndLogsOnce) {
    const EditCase& c = GetParam();

    const Macro shownBefore = document.macro();
    const MacroEdit edit = c.edit(document);
    // The written flag must match the case even when nothing was refused, as for a repeat without
    // events.
    EXPECT_EQ(edit.written, c.written);
    EXPECT_EQ(edit.refusal, c.refusal);
    if (c.refusal != EditRefusal::None) {
        EXPECT_EQ(document.macro(), shownBefore) << "a refused action changes nothing shown";
    }
    EXPECT_EQ(test::readAll(file), c.after);
    Macro onDisk;
    // The stored file is read back on its own, so a written action can be compared with what the
    // document shows.
    readMacroFile(file, onDisk);
    if (c.written) {
        EXPECT_EQ(onDisk, document.macro()) << "what is shown is what is stored";
    }
    const std::string log = test::readText(logger.path());
    if (!c.logged) {
        // " : [" marks an action line in the log, so a refused action must leave none.
        EXPECT_EQ(log.find(" : ["), std::string::npos) << log;
        return;
    }
    const std::string line = std::string("[") + c.name + "] " + (c.written ? "1" : "0");
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // The first and last matches coincide only when exactly one action line was written; finding
    // the expected line above rules out there being none.
    EXPECT_EQ(log.find(" : ["), log.rfind(" : [")) << "one line per action: " << log;
}

// Event bytes follow the MacroEvent fields in order, so MacroEvent{0x05, 0x80, 0} is written as 05
// 80 00. Insert accepts an index up to the event count (3 appends, 4 is refused). The fortieth key
// is allowed and the forty-first refused, while a delay after forty keys is accepted. The repeat
// count must lie in 1 through 65535 and is stored low byte first. UntilReleased sets the first
// header byte to 0 and keeps the count of 2.
INSTANTIATE_TEST_SUITE_P(
    Actions, MacroDocumentEdit,
    ::testing::Values(
        EditCase{"InsertAtTheEnd", kThreeEvents,
                 [](MacroDocument& d) { return d.insert(3, {MacroEvent{0x05, 0x80, 0}}, "InsertAtTheEnd"); }, true, true,
                 kThreeEvents + Bytes{0x05, 0x80, 0}},
        EditCase{"InsertFirst", kThreeEvents,
                 [](MacroDocument& d) { return d.insert(0, {MacroEvent{0, 0, 50}}, "InsertFirst"); }, true, true,
                 kHeaderTwice + Bytes{0, 0, 50, 0x04, 0x80, 0, 0, 0, 100, 0x04, 0, 0}},
        EditCase{"InsertPastTheEnd", kThreeEvents,
                 [](MacroDocument& d) { return d.insert(4, {MacroEvent{0x05, 0x80, 0}}, "InsertPastTheEnd"); },
                 false, false, kThreeEvents, EditRefusal::OutOfRange},
        EditCase{"InsertAFortiethKey", keyDowns(39),
                 [](MacroDocument& d) { return d.insert(0, {MacroEvent{0x04, 0x80, 0}}, "InsertAFortiethKey"); },
                 true, true, keyDowns(40)},
        EditCase{"InsertAFortyFirstKey", keyDowns(40),
                 [](MacroDocument& d) { return d.insert(0, {MacroEvent{0x04, 0x80, 0}}, "InsertAFortyFirstKey"); },
                 false, false, keyDowns(40), EditRefusal::TooManyKeys},
        EditCase{"InsertADelayAfterFortyKeys", keyDowns(40),
                 [](MacroDocument& d) { return d.insert(40, {MacroEvent{0, 0, 20}}, "InsertADelayAfterFortyKeys"); },
                 true, true, keyDowns(40) + Bytes{0, 0, 20}},
        EditCase{"Change", kThreeEvents,
                 [](MacroDocument& d) { return d.change(2, MacroEvent{0x05, 0, 0}, "Change"); }, true, true,
                 kHeaderTwice + Bytes{0x04, 0x80, 0, 0, 0, 100, 0x05, 0, 0}},
        EditCase{"EraseMiddle", kThreeEvents, [](MacroDocument& d) { return d.erase(1, "EraseMiddle"); }, true, true,
                 kHeaderTwice + Bytes{0x04, 0x80, 0, 0x04, 0, 0}},
        EditCase{"EraseTheLastEventLeavesTheHeader", kHeaderTwice + Bytes{0x04, 0x80, 0},
                 [](MacroDocument& d) { return d.erase(0, "EraseTheLastEventLeavesTheHeader"); }, true, true,
                 kHeaderTwice},
        EditCase{"EraseOutOfRange", kThreeEvents, [](MacroDocument& d) { return d.erase(3, "EraseOutOfRange"); },
                 false, false, kThreeEvents, EditRefusal::OutOfRange},
        EditCase{"ChangeOutOfRange", kThreeEvents,
                 [](MacroDocument& d) { return d.change(3, MacroEvent{0x05, 0, 0}, "ChangeOutOfRange"); }, false,
                 false, kThreeEvents, EditRefusal::OutOfRange},
        EditCase{"RepeatCountZero", kThreeEvents,
                 [](MacroDocument& d) { return d.setRepeat(MacroLoopMode::Count, 0, "RepeatCountZero"); }, false,
                 false, kThreeEvents, EditRefusal::LoopCountOutOfRange},
        EditCase{"RepeatCountPastSixteenBits", kThreeEvents,
                 [](MacroDocument& d) { return d.setRepeat(MacroLoopMode::Count, 65536, "RepeatCountPastSixteenBits"); },
                 false, false, kThreeEvents, EditRefusal::LoopCountOutOfRange},
        EditCase{"RepeatTheLargestCount", kThreeEvents,
                 [](MacroDocument& d) { return d.setRepeat(MacroLoopMode::Count, 65535, "RepeatTheLargestCount"); },
                 true, true, Bytes{1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0x04, 0x80, 0, 0, 0, 100, 0x04, 0, 0}},
        EditCase{"RepeatUntilReleased", kThreeEvents,
                 [](MacroDocument& d) {
                     return d.setRepeat(MacroLoopMode::UntilReleased, 2, "RepeatUntilReleased");
                 },
                 true, true, Bytes{0, 0, 0, 0, 2, 0, 0, 0, 0x04, 0x80, 0, 0, 0, 100, 0x04, 0, 0}},
        EditCase{"RepeatWithoutEventsKeepsTheFile", Bytes{},
                 [](MacroDocument& d) {
                     // With no events there is nothing to save: the result says not written, yet
                     // the action is logged and the empty file stays empty.
                     return d.setRepeat(MacroLoopMode::Count, 3, "RepeatWithoutEventsKeepsTheFile");
                 },
                 false, true, Bytes{}},
        EditCase{"ReplaceByARecording", kThreeEvents,
                 [](MacroDocument& d) {
                     return d.replace(Macro{MacroLoopMode::Count, 1, 0, {MacroEvent{0x29, 0x80, 0}}},
                                      "ReplaceByARecording");
                 },
                 true, true, Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0x29, 0x80, 0}},
        EditCase{"ReplaceByFortyOneKeys", kThreeEvents,
                 [](MacroDocument& d) {
                     Macro macro{MacroLoopMode::Count, 1, 0, {}};
                     // Forty-one key events exceed the limit, so the whole replacement is refused
                     // and the file keeps kThreeEvents.
                     macro.events.assign(41, MacroEvent{0x04, 0x80, 0});
                     return d.replace(macro, "ReplaceByFortyOneKeys");
                 },
                 false, false, kThreeEvents, EditRefusal::TooManyKeys},
        EditCase{"CreateOverAnEmptyFile", Bytes{},
                 [](MacroDocument& d) { return d.create(d.path(), "CreateOverAnEmptyFile"); }, false, true, Bytes{}}),
    [](const auto& param) { return std::string(param.param.name); });

// Every action that was taken is one step: undo puts the macro and its file back as they were,
// redo makes the step again.
TEST_P(MacroDocumentEdit, UndoPutsTheFileBackAndRedoMakesTheStepAgain) {
    const EditCase& c = GetParam();
    const Macro shownBefore = document.macro();
    c.edit(document);
    const Macro shownAfter = document.macro();
    // Creating over an empty file starts a new macro rather than adding a step, so, like a refused
    // action, it leaves nothing to undo. Undo with an empty history reports OutOfRange.
    if (c.refusal != EditRefusal::None || std::string(c.name) == "CreateOverAnEmptyFile") {
        EXPECT_FALSE(document.canUndo()) << "a refused action or a new macro is no step";
        EXPECT_EQ(document.undo("undo").refusal, EditRefusal::OutOfRange);
        return;
    }
    ASSERT_TRUE(document.canUndo());
    EXPECT_EQ(document.undo("undo").refusal, EditRefusal::None);
    EXPECT_EQ(document.macro(), shownBefore);
    // Undo restores the file's bytes, not only the macro in memory.
    EXPECT_EQ(test::readAll(file), c.before);
    EXPECT_FALSE(document.canUndo());
    EXPECT_TRUE(document.canRedo());
    EXPECT_EQ(document.redo("redo").refusal, EditRefusal::None);
    EXPECT_EQ(document.macro(), shownAfter);
    EXPECT_EQ(test::readAll(file), c.after);
    EXPECT_FALSE(document.canRedo());
}

TEST(MacroDocument, ARecordingIsOneStepAndAnotherMacroStartsANewHistory) {
    test::TempFolder folder;
    const std::filesystem::path file = folder / "m.qx";
    test::writeAll(file, kThreeEvents);
    LOGGER::CLogger logger(folder / "log", "doc.log");
    MacroDocument document(logger);
    document.open(file);
    const Macro before = document.macro();
    // The recording is held as it grows, key by key, and taken whole when it stops.
    Macro recording{MacroLoopMode::Count, 1, 0, {MacroEvent{0x29, 0x80, 0}}};
    // Each hold shows the growing recording without adding history; the replace that follows is
    // the single step that undo removes.
    document.hold(file, recording);
    recording.events.push_back(MacroEvent{0x29, 0, 0});
    document.hold(file, recording);
    ASSERT_EQ(document.replace(recording, "record").refusal, EditRefusal::None);
    ASSERT_TRUE(document.undo("undo").written);
    EXPECT_EQ(document.macro(), before);
    EXPECT_EQ(test::readAll(file), kThreeEvents);
    EXPECT_FALSE(document.canUndo()) << "the held steps of the recording are no steps of their own";

    ASSERT_TRUE(document.redo("redo").written);
    const std::filesystem::path other = folder / "n.qx";
    test::writeAll(other, kThreeEvents);
    // Opening another file drops the history, including the redo just made.
    document.open(other);
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.canRedo());
}

TEST(MacroDocument, OpenShowsWhatTheEditorShowsAndFollowsARename) {
    test::TempFolder folder;
    LOGGER::CLogger logger(folder / "log", "doc.log");
    MacroDocument document(logger);
    EXPECT_FALSE(document.isOpen());

    test::writeAll(folder / "a.qx", kThreeEvents);
    const EditorRead read = document.open(folder / "a.qx");
    EXPECT_TRUE(read.opened);
    EXPECT_TRUE(read.wholeHeader);
    EXPECT_EQ(document.eventCount(), 3u);
    EXPECT_EQ(document.macro().loopCount, 2);

    // A rename whose old path is not the open file's is ignored.
    document.renamed(folder / "other.qx", folder / "b.qx");
    EXPECT_EQ(document.path(), folder / "a.qx") << "another file's rename changes nothing";
    std::filesystem::rename(folder / "a.qx", folder / "b.qx");
    document.renamed(folder / "a.qx", folder / "b.qx");
    EXPECT_EQ(document.path(), folder / "b.qx");
    ASSERT_TRUE(document.erase(0, "after rename").written);
    // Erasing one event drops three bytes, and the save goes to b.qx without recreating a.qx.
    EXPECT_EQ(test::readAll(folder / "b.qx").size(), kThreeEvents.size() - 3) << "saved under the new name";
    EXPECT_FALSE(std::filesystem::exists(folder / "a.qx"));

    document.close();
    EXPECT_FALSE(document.isOpen());
    EXPECT_TRUE(document.macro().events.empty());
}

} // namespace
} // namespace qx
