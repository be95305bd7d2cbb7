/*
 * Keeps one profile's undo and redo steps as two stacks. record pushes onto the undo stack and
 * empties the redo stack, while undone and redone move the top step across. dropIfStale compares
 * the stored record byte for byte with the record the last action left, and clears both stacks
 * when they differ. editKindTextKey maps each step kind to its language key.
 */
#include "core/profile/EditHistory.h"

#include <cstring>

namespace qx {

namespace {

bool sameRecord(const ProfileConfig& a, const ProfileConfig& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

const char* editKindTextKey(EditKind kind, int count) {
    switch (kind) {
    case EditKind::LightMode:
        return "qx_step_lightmode";
    case EditKind::Brightness:
        return "qx_step_brightness";
    case EditKind::Speed:
        return "qx_step_speed";
    case EditKind::LightColour:
        return "qx_step_lightcolour";
    case EditKind::GameMode:
        return "qx_step_gamemode";
    case EditKind::GamePreset:
        return "qx_step_gamepreset";
    case EditKind::GameKeyColour:
        return "qx_step_gamekeycolour";
    case EditKind::KeyColours:
        // Example: a count of 1 gives the single-key text; 12 gives the plural text, which shows
        // 12 as its %1.
        return count == 1 ? "qx_step_paintone" : "qx_step_paint";
    case EditKind::AllKeysColour:
        return "qx_step_allkeys";
    case EditKind::KeyFunction:
        return "qx_step_keyfunction";
    case EditKind::Import:
        return "qx_step_import";
    case EditKind::FactoryReset:
        return "qx_step_reset";
    }
    // Reached only for a value that matches no enumerator.
    return "qx_step_lightmode";
}

void EditHistory::record(const EditStep& step) {
    m_redo.clear();
    m_undo.push_back(step);
    if (m_undo.size() > kDepth) {
        // Erasing the front drops the oldest step, so the stack never holds more than kDepth
        // steps.
        m_undo.erase(m_undo.begin());
    }
}

void EditHistory::undone() {
    // The stack must not be empty, since back() on an empty vector is undefined; callers check
    // toUndo() first, and toRedo() before redone().
    m_redo.push_back(m_undo.back());
    m_undo.pop_back();
}

void EditHistory::redone() {
    m_undo.push_back(m_redo.back());
    m_redo.pop_back();
}

bool EditHistory::dropIfStale(const ProfileConfig& stored) {
    const ProfileConfig* left = nullptr;
    if (!m_undo.empty()) {
        // After a recorded or redone step the profile holds that step's `after`; with only redo
        // steps left, the last undo restored the top redo step's `before`.
        left = &m_undo.back().after;
    } else if (!m_redo.empty()) {
        left = &m_redo.back().before;
    }
    // An empty history is never stale.
    if (left == nullptr || sameRecord(*left, stored)) {
        return false;
    }
    clear();
    return true;
}

void EditHistory::clear() {
    m_undo.clear();
    m_redo.clear();
}

} // namespace qx
