#pragma once

// The undo and redo history of one profile's edits made by this program: each step keeps the
// record as it was before and after the edit (2664 bytes each), so an undo puts back exactly what
// was there. A step only holds while the stored record is what the history last left there:
// another program's change of the profile makes the history stale, and it is dropped.

#include "core/profile/ProfileConfig.h"

#include <cstddef>
#include <vector>

namespace qx {

/// What a step of the history did, for its name ("Undo: paint 12 keys").
enum class EditKind {
    LightMode,
    Brightness,
    Speed,
    LightColour,
    GameMode,
    GamePreset,
    GameKeyColour,
    KeyColours,    ///< `count` keys painted (one click, a stroke, a selection)
    AllKeysColour, ///< every key and the background colour
    KeyFunction,
    Import,
    FactoryReset,
};

/// The language key of the step's name; for KeyColours, painting one key or painting `count` (the
/// text's %1).
const char* editKindTextKey(EditKind kind, int count);

struct EditStep {
    EditKind kind = EditKind::LightMode;
    int count = 1;       ///< keys changed, for KeyColours
    bool upload = false; ///< the edit was sent to the keyboard at once, so are its undo and redo
    ProfileConfig before{};
    ProfileConfig after{};
};

class EditHistory {
public:
    /// Steps kept per profile; the oldest goes first.
    static constexpr std::size_t kDepth = 200;

    /// A new edit: it can be undone, and what was undone before can no longer be redone.
    void record(const EditStep& step);

    /// The step an undo takes back (a redo makes again); nullptr when there is none.
    const EditStep* toUndo() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
    const EditStep* toRedo() const { return m_redo.empty() ? nullptr : &m_redo.back(); }

    /// The step toUndo() gave was undone (toRedo() was redone): it moves to the other side.
    void undone();
    void redone();

    /// Drops every step when `stored` is not the record the history last left: another program
    /// changed the profile since. True when it dropped something.
    bool dropIfStale(const ProfileConfig& stored);
    void clear();

private:
    // Vectors, not deques: a deque takes a block for its first step as soon as it is made, and
    // the window makes one history per record of the store.
    std::vector<EditStep> m_undo;
    std::vector<EditStep> m_redo;
};

} // namespace qx
