/*
 * Applies each user edit to the current profile through the store's change call, and records
 * accepted, written changes in a per-profile undo history. Each public edit passes a rule lambda
 * to edit, which calls change. change runs the rule on the live record inside m_store.change,
 * compares the whole record before and after, and reports the refusal, busy state, write state and
 * the parts to redraw or upload. undo and redo replay a recorded step only while the record still
 * equals what that step left. Histories that no longer fit the file are dropped at the start of
 * every change callback.
 */
#include "core/profile/ProfileEditor.h"

#include "core/keyboard/KeyTable.h"
#include "core/profile/LightModeList.h"
#include "core/profile/ProfileStore.h"

#include <algorithm>
#include <cstring>
#include <ranges>

namespace qx {

namespace {

/// The largest colour a record holds: blue, green and red, the top byte clear.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// Brightness and speed steps run from 1 to 4, so a step of 0 or 5 is refused as OutOfRange.
bool isStep(int step) {
    return step >= kLowestStep && step <= kHighestStep;
}

bool isKeyOfTheKeyboard(int key) {
    return key >= 0 && key < kKeyCount;
}

} // namespace

const ProfileConfig& ProfileEditor::current() const {
    return m_store.current();
}

// The record is copied before the rule runs, so changed comes from a byte comparison of all 2664
// bytes. When before is given, it receives that copy for the undo step.
template <typename Rule>
ProfileEdit ProfileEditor::change(unsigned redraw, bool upload, Rule rule, ProfileConfig* before) {
    ProfileEdit done;
    const StoreChange change = m_store.change([&] {
        // What the file holds now may be another program's: histories that no longer fit it go.
        dropStaleHistories();
        ProfileConfig& record = m_store.current();
        const ProfileConfig was = record;
        // The rule may add bits to redraw, as setGameMode does. Those bits reach done.redraw below
        // only when the rule accepted the edit.
        done.refusal = rule(record, redraw);
        if (done.refusal != EditRefusal::None) {
            return false;
        }
        done.accepted = true;
        // An accepted rule can leave every byte as it was, for example by setting the brightness
        // the record already has. changed is then false, and edit records no step.
        done.changed = std::memcmp(&was, &record, sizeof record) != 0;
        if (before != nullptr) {
            *before = was;
        }
        return true;
    });
    // A busy store replaces whatever refusal the rule gave with Busy.
    done.busy = change.result == StoreChange::Busy;
    if (done.busy) {
        done.refusal = EditRefusal::Busy;
    }
    done.written = change.result == StoreChange::Written;
    if (done.accepted) {
        done.redraw = redraw;
        done.upload = upload;
    }
    // When the store reports the change as merged, every part is redrawn, even for a refused edit.
    if (change.merged) {
        done.redraw = kAllParts;
    }
    return done;
}

template <typename Rule>
ProfileEdit ProfileEditor::edit(EditKind kind, unsigned redraw, bool upload, Rule rule) {
    EditStep step;
    const ProfileEdit done = change(redraw, upload, rule, &step.before);
    // A step is recorded only when the record both changed and was written, so the history holds
    // only states the file has held.
    if (done.changed && done.written) {
        step.kind = kind;
        // A factory reset reaches the keyboard through its own reset command; taking it back
        // sends the profile.
        step.upload = upload || kind == EditKind::FactoryReset;
        step.after = m_store.current();
        // For key colours, count is the number of entries that differ. For example, painting seven
        // unset keys green gives 7.
        if (kind == EditKind::KeyColours) {
            step.count = static_cast<int>(std::ranges::count_if(
                std::views::iota(std::size_t{0}, step.after.keyColors.size()),
                [&](std::size_t key) { return step.before.keyColors[key] != step.after.keyColors[key]; }));
        }
        currentHistory().record(step);
    }
    return done;
}

// Each stored record has its own history, indexed by the current profile number, so switching
// profiles keeps each profile's steps.
EditHistory& ProfileEditor::currentHistory() {
    return m_histories[static_cast<std::size_t>(m_store.currentProfile())];
}

const EditHistory& ProfileEditor::history() const {
    return m_histories[static_cast<std::size_t>(m_store.currentProfile())];
}

ProfileEdit ProfileEditor::undo() {
    return travel(true);
}

ProfileEdit ProfileEditor::redo() {
    return travel(false);
}

// Undo puts before in place of after, and redo does the reverse. Both go through change with every
// part redrawn and with the step's own upload flag.
ProfileEdit ProfileEditor::travel(bool back) {
    EditHistory& history = currentHistory();
    const EditStep* step = back ? history.toUndo() : history.toRedo();
    if (step == nullptr) {
        return {};
    }
    // Copied: the rule below may drop the history the step lives in.
    const ProfileConfig from = back ? step->after : step->before;
    const ProfileConfig to = back ? step->before : step->after;
    ProfileEdit done = change(kAllParts, step->upload, [&](ProfileConfig& record, unsigned&) {
        // Any byte that differs from what the step expects refuses the step. The history is then
        // cleared below, because later steps were taken from that same state.
        if (std::memcmp(&record, &from, sizeof record) != 0) {
            return EditRefusal::ChangedElsewhere;
        }
        record = to;
        return EditRefusal::None;
    });
    if (done.refusal == EditRefusal::ChangedElsewhere) {
        history.clear();
    } else if (done.written) {
        // The position moves only when the store wrote the change. A busy store leaves the history
        // as it was, so the same undo can be tried again.
        back ? history.undone() : history.redone();
    }
    return done;
}

bool ProfileEditor::dropStaleHistories() {
    static_assert(std::tuple_size_v<decltype(m_histories)> == ProfileStore::kRecordCount);
    bool dropped = false;
    // `|| dropped` comes last so that short-circuiting never skips a record; every history is
    // checked, not just the current one.
    for (int record = 0; record < ProfileStore::kRecordCount; ++record) {
        dropped =
            m_histories[static_cast<std::size_t>(record)].dropIfStale(m_store.record(record)) || dropped;
    }
    return dropped;
}

ProfileEdit ProfileEditor::selectProfile(int profile) {
    // A profile number the store rejects gives an empty edit, which is not accepted. Switching
    // profiles records no undo step.
    if (!m_store.selectProfile(profile)) {
        return {};
    }
    // Shown as the file holds it now.
    m_store.reload();
    ProfileEdit done;
    done.accepted = true;
    done.redraw = kAllParts;
    return done;
}

ProfileEdit ProfileEditor::selectLightRow(int row) {
    return edit(EditKind::LightMode, kLightModeRow | kLightControls | kGameControls | kKeyMarks, true,
                [this, row](ProfileConfig& record, unsigned&) {
                    // applyLightMode works on the store's current record, the same one the rule is
                    // given, and a null result is refused as OutOfRange.
                    if (m_store.applyLightMode(row) == nullptr) {
                        return EditRefusal::OutOfRange;
                    }
                    // A light mode replaces the game lighting.
                    record.light.gameMode = 0;
                    return EditRefusal::None;
                });
}

ProfileEdit ProfileEditor::setBrightness(int step) {
    return edit(EditKind::Brightness, kLightControls, true, [step](ProfileConfig& record, unsigned&) {
        if (!isStep(step)) {
            return EditRefusal::OutOfRange;
        }
        record.light.brightness = step;
        return EditRefusal::None;
    });
}

ProfileEdit ProfileEditor::setSpeed(int step) {
    return edit(EditKind::Speed, kLightControls, true, [step](ProfileConfig& record, unsigned&) {
        // The check uses the mode in effect, so NoSpeed comes before any range check. For example,
        // row 2 has speed 255 and refuses every step.
        if (!lightInEffect(record.light).hasSpeed()) {
            return EditRefusal::NoSpeed;
        }
        if (!isStep(step)) {
            return EditRefusal::OutOfRange;
        }
        record.light.speed = step;
        return EditRefusal::None;
    });
}

ProfileEdit ProfileEditor::setColourPreset(int colourNumber) {
    return edit(EditKind::LightColour, kLightControls, true,
                [colourNumber](ProfileConfig& record, unsigned&) {
                    // Row 0 has colour number 255, so it refuses any colour, including an
                    // out-of-range one, with NoColour.
                    if (!lightInEffect(record.light).hasColour()) {
                        return EditRefusal::NoColour;
                    }
                    if (colourNumber < 0 || colourNumber >= kLightColourCount) {
                        return EditRefusal::OutOfRange;
                    }
                    // Both the number and its colour are stored, so number 1 gives 0x00FF00.
                    record.light.colorIndex = colourNumber;
                    record.light.lightColor = lightColourOf(colourNumber);
                    return EditRefusal::None;
                });
}

ProfileEdit ProfileEditor::setGameMode(bool on) {
    return edit(EditKind::GameMode, kGameControls | kKeyMarks, false,
                [this, on](ProfileConfig&, unsigned& redraw) {
                    // This rule never refuses. The store's result only decides whether the game
                    // preset row is redrawn as well.
                    if (m_store.setGameMode(on)) {
                        redraw |= kGamePresetRow;
                    }
                    return EditRefusal::None;
                });
}

ProfileEdit ProfileEditor::selectGamePreset(int row) {
    return edit(EditKind::GamePreset, kGamePresetRow | kKeyMarks, true,
                [this, row](ProfileConfig&, unsigned&) {
                    return m_store.applyGamePreset(row) ? EditRefusal::None : EditRefusal::OutOfRange;
                });
}

bool ProfileEditor::takesGameColours() const {
    // Inside a rule this reads m_store.current(), which is the same record the rule is editing.
    return current().light.gameMode != 0;
}

ProfileEdit ProfileEditor::setGameKeyColour(std::uint32_t colour) {
    return edit(EditKind::GameKeyColour, kGameControls, false,
                [this, colour](ProfileConfig& record, unsigned&) {
                    if (!takesGameColours()) {
                        return EditRefusal::NotInGameMode;
                    }
                    if (colour > kWhite) {
                        return EditRefusal::OutOfRange;
                    }
                    record.light.gameKeyColor = colour;
                    return EditRefusal::None;
                });
}

ProfileEdit ProfileEditor::paintKey(int key) {
    return paintKeys({key});
}

ProfileEdit ProfileEditor::paintKeys(const std::vector<int>& keys) {
    // The key colour as the store holds it when the edit is made, not as it was shown.
    return colourKeys(keys, [](const ProfileConfig& record) { return record.light.gameKeyColor; });
}

ProfileEdit ProfileEditor::setKeyColour(int key, std::uint32_t colour) {
    return colourKeys({key}, [colour](const ProfileConfig&) { return colour; });
}

template <typename Colour>
ProfileEdit ProfileEditor::colourKeys(const std::vector<int>& keys, Colour colourOf) {
    return edit(EditKind::KeyColours, kKeyMarks, false,
                [this, &keys, colourOf](ProfileConfig& record, unsigned&) {
                    // The colour is read from the record the rule got, so paintKeys uses
                    // gameKeyColor as stored at that moment.
                    const std::uint32_t colour = colourOf(record);
                    if (!takesGameColours()) {
                        return EditRefusal::NotInGameMode;
                    }
                    // Every key is checked before any is written, so one bad key number refuses
                    // the whole list. An empty list is accepted but changes nothing, so no step is
                    // recorded.
                    if (!std::ranges::all_of(keys, isKeyOfTheKeyboard) || colour > kWhite) {
                        return EditRefusal::OutOfRange;
                    }
                    for (const int key : keys) {
                        record.keyColors[static_cast<std::size_t>(key)] = colour;
                    }
                    return EditRefusal::None;
                });
}

ProfileEdit ProfileEditor::setAllKeysColour(std::uint32_t colour) {
    return edit(EditKind::AllKeysColour, kGameControls | kKeyMarks, false,
                [this, colour](ProfileConfig& record, unsigned&) {
                    if (!takesGameColours()) {
                        return EditRefusal::NotInGameMode;
                    }
                    if (colour > kWhite) {
                        return EditRefusal::OutOfRange;
                    }
                    record.light.gameBackColor = colour;
                    // All 128 entries take the colour, and gameBackColor keeps it as the colour
                    // last given to every key.
                    record.keyColors.fill(colour);
                    return EditRefusal::None;
                });
}

ProfileEdit ProfileEditor::assignKey(int key, const KeyFunctionResult& result) {
    return edit(EditKind::KeyFunction, kKeyMarks, false, [this, key, &result](ProfileConfig&, unsigned&) {
        // The store's refusal is passed through unchanged, and any change it makes goes into the
        // same undo step as other edits.
        return m_store.applyKeyFunction(key, result);
    });
}

ProfileEdit ProfileEditor::releaseKey(int key) {
    // A Reset result with no keys goes through assignKey, so releasing a key can be undone like
    // any other assignment.
    KeyFunctionResult reset;
    reset.mode = KeyFunctionMode::Reset;
    return assignKey(key, reset);
}

ProfileEdit ProfileEditor::replaceProfile(const ProfileConfig& replacement) {
    return edit(EditKind::Import, kAllParts, true, [&replacement](ProfileConfig& record, unsigned&) {
        // The reserved bytes survive an import, and everything else comes from the replacement.
        const auto reserved = record.reserved;
        record = replacement;
        record.reserved = reserved;
        return EditRefusal::None;
    });
}

ProfileEdit ProfileEditor::restoreDefaults() {
    return edit(EditKind::FactoryReset, kAllParts, false, [this](ProfileConfig&, unsigned&) {
        // Nothing is uploaded from here, but edit marks this step for upload so that undoing the
        // reset sends the restored profile.
        m_store.resetProfile();
        return EditRefusal::None;
    });
}

} // namespace qx
