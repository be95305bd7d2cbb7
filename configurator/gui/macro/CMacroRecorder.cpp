/*
 * Turns Qt key events into a macro's key and delay events, and keeps a recording's keyboard grab.
 * start clears the macro and the key count and grabs the keyboard for the target window only when
 * the shared slot from activeGrab() is empty. record screens each event with isRecordable and
 * hands it to recordKey, which appends to m_macro and returns the matching key-list lines. stop
 * and the destructor both go through releaseGrab, so the grab and the shared slot are freed once.
 */
#include "gui/macro/CMacroRecorder.h"

#include "core/keyboard/ScanCodeMap.h"
#include "gui/keyboard/KeyEventWord.h"

#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

namespace qx {

namespace {
constexpr std::uint32_t kVkF10 = 0x79;
constexpr std::uint32_t kVkS = 0x53;

/// The window holding the recording grab; one recording grabs at a time in the process.
QPointer<QWidget>& activeGrab() {
    // A QPointer clears itself when its widget is destroyed, so a window that goes away without
    // stopping no longer blocks later grabs.
    static QPointer<QWidget> grabber;
    return grabber;
}
} // namespace

CMacroRecorder::~CMacroRecorder() {
    releaseGrab();
}

void CMacroRecorder::start(QWidget* target, MacroLoopMode loopMode, std::uint16_t loopCount) {
    m_macro = Macro{};
    m_macro.loopMode = loopMode;
    m_macro.loopCount = loopCount;
    m_recording = true;
    m_recordedKeys = 0;
    // When another window holds the slot, the recording still starts, but without a grab of its
    // own.
    if (target != nullptr && activeGrab().isNull()) {
        target->grabKeyboard();
        activeGrab() = target;
        m_grabber = target;
    }
}

const Macro& CMacroRecorder::stop() {
    releaseGrab();
    m_recording = false;
    return m_macro;
}

void CMacroRecorder::releaseGrab() {
    if (m_grabber.isNull()) {
        return;
    }
    m_grabber->releaseKeyboard();
    // Only clears the shared slot when this recorder owns it, so another recorder's grab stays
    // registered.
    if (activeGrab() == m_grabber) {
        activeGrab() = nullptr;
    }
    m_grabber = nullptr;
}

bool CMacroRecorder::isRecordable(const QKeyEvent& event) {
    // Other event types, such as shortcut overrides, are turned away before any key lookup.
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) {
        return false;
    }
    if (keyWordFromEvent(event) == 0) {
        return false;
    }
    if (event.type() == QEvent::KeyRelease && event.isAutoRepeat()) {
        return false;
    }
    const std::uint32_t vk = virtualKeyFromEvent(event);
    return vk != kVkAlt && vk != kVkF10 && !event.modifiers().testFlag(Qt::AltModifier);
}

bool CMacroRecorder::isStopKey(const QKeyEvent& event) {
    return event.type() == QEvent::KeyPress && !event.isAutoRepeat() &&
           event.modifiers().testFlag(Qt::AltModifier) && virtualKeyFromEvent(event) == kVkS;
}

std::vector<MacroLine> CMacroRecorder::record(const QKeyEvent& event, bool autoDelay) {
    if (!m_recording || !isRecordable(event)) {
        return {};
    }
    return recordKey(keyWordFromEvent(event), event.type() == QEvent::KeyPress,
                     static_cast<std::uint32_t>(event.timestamp()), autoDelay);
}

std::vector<MacroLine> CMacroRecorder::recordKey(std::uint32_t keyWord, bool down, std::uint32_t timestamp,
                                                 bool autoDelay) {
    // Only key events count toward the limit, so a full macro can hold up to twice as many entries
    // once delays are included.
    if (!m_recording || m_recordedKeys >= kMacroMaxKeyEvents) {
        return {};
    }
    // Example: a previous key at 1000 ms and this key at 1250 ms give a gap of 250, so a 250 ms
    // delay is recorded before the key.
    const std::uint32_t gap = m_lastEventTime == 0 ? 0 : timestamp - m_lastEventTime;
    m_lastEventTime = timestamp;
    std::vector<MacroLine> lines;
    // The m_recordedKeys check keeps the first key of each recording free of a delay, even when
    // m_lastEventTime still holds the time of an earlier recording.
    if (m_recordedKeys > 0 && gap != 0 && autoDelay) {
        // One record holds at most 32767 ms; a longer pause is kept as the longest one, not cut
        // down to its low bits.
        const std::uint32_t delay = std::min(gap, kMacroMaxDelay);
        m_macro.events.push_back(delayEvent(delay));
        lines.push_back(delayLine(delay));
    }
    m_macro.events.push_back(eventFromKey(keyWord, down));
    lines.push_back(keyLine(keyWord, down));
    ++m_recordedKeys;
    return lines;
}

} // namespace qx
