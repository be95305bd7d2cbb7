#pragma once

// The language keys the program looks up, grouped by where the texts are shown. The lists
// that the program fills row by row keep their row order.
#include <string>
#include <vector>

namespace qxtest {

inline std::vector<std::string> numberedKeys(const std::string& prefix, int first, int last) {
    std::vector<std::string> keys;
    for (int i = first; i <= last; ++i)
        keys.push_back(prefix + (i < 10 ? "0" : "") + std::to_string(i));
    return keys;
}

inline const std::vector<std::string> kLightModeKeys = numberedKeys("qx_emLamp_", 1, 19);
inline const std::vector<std::string> kGamePresetKeys = numberedKeys("qx_gamemode_", 1, 4);

// The multimedia list of the key-function dialog.
inline const std::vector<std::string> kMultimediaKeys = {
    "qx_kbmedia_msel", "qx_PL",          "qx_next_media",      "qx_pre_media",
    "qx_stop",         "qx_mute",        "qx_vol_up",          "qx_vol_dw",
    "qx_kbmedia_mail", "qx_kbmedia_cal", "qx_kbmedia_explore", "qx_kbmedia_main"};

// The macro editor's insert-step list.
inline const std::vector<std::string> kInsertStepKeys = {"qx_macro_msg14", "qx_macro_msg15", "qx_macro_msg23",
                                                         "qx_macro_msg16"};

inline const std::vector<std::string> kSingleKeys = {
    // Main window.
    "qx_protitle", "qx_page2", "qx_adv_str17", "qx_adv_str20", "qx_adv_str7", "qx_adv_str19", "qx_adv_str21",
    "qx_adv_str22", "qx_adv_str23", "qx_restore", "qx_ok", "qx_cancel", "qx_apply", "qx_adv_str24",
    "qx_adv_str31", "qx_msg23",
    // Main window messages, progress dialog, drop-down lists with nothing selected.
    "qx_msg5", "qx_msg15", "qx_adv_str37", "qx_adv_str36", "qx_adv_str35",
    // An upload that sent a macro slot empty: the progress dialog's line and the message after it.
    "qx_upload_macroempty", "qx_msg_macroempty",
    // Key-function dialog.
    "qx_page3", "qx_combokey", "qx_combo_tips", "qx_macro_list", "qx_msg3", "qx_msg14", "qx_msg25",
    "qx_msg34", "qx_msg37",
    // Key-function dialog: modifiers held that the keyboard cannot send with the others.
    "qx_combo_leftout",
    // Macro editor and recording.
    "qx_macro_key_list", "qx_macro_start", "qx_macro_stop", "qx_macro_auto", "qx_macro_loop",
    "qx_macro_loop1", "qx_macro_loop2", "qx_adv_str27", "qx_adv_str28", "qx_adv_str29", "qx_adv_str30",
    "qx_adv_str34", "qx_msg7", "qx_macro_msg1", "qx_macro_msg2", "qx_macro_msg3", "qx_macro_msg4",
    "qx_macro_msg5", "qx_macro_msg6", "qx_macro_msg7", "qx_macro_msg8", "qx_macro_msg9", "qx_macro_msg10",
    "qx_macro_msg11", "qx_macro_msg12", "qx_macro_msg17", "qx_macro_msg18", "qx_macro_msg20",
    // Macro library: a name that would leave its folder; a change the disk refused.
    "qx_macro_badname", "qx_macro_failed",
    // Macro editor: a typed delay that is not a whole number of 1..32767 ms.
    "qx_macro_baddelay",
    // Key-function dialog: a macro path too long for a profile's slot.
    "qx_macro_pathlong",
    // Profile edits refused: the reason, in the window's message box and in qxkb.
    "qx_refused_range", "qx_refused_nospeed", "qx_refused_nocolour", "qx_refused_notgame",
    "qx_refused_slotsfull", "qx_refused_busy", "qx_refused_changedelsewhere",
    // Main window: undo and redo, and the names of the steps in their tooltips.
    "qx_undo", "qx_redo", "qx_undo_step", "qx_redo_step", "qx_step_lightmode", "qx_step_brightness",
    "qx_step_speed", "qx_step_lightcolour", "qx_step_gamemode", "qx_step_gamepreset", "qx_step_gamekeycolour",
    "qx_step_paintone", "qx_step_paint", "qx_step_allkeys", "qx_step_keyfunction", "qx_step_import",
    "qx_step_reset",
    // Macro library: the repeat count's range, a macro bound in other profiles, replacing on import.
    "qx_macro_countrange", "qx_macro_inuse_by", "qx_macro_replace",
    // Main window: the keyboard's status line and the udev rule's help.
    "qx_kbd_ready", "qx_kbd_readykeys", "qx_kbd_none", "qx_kbd_noaccess", "qx_kbd_nointerface",
    "qx_kbd_failed", "qx_kbd_unsent", "qx_kbd_unsentmany", "qx_kbd_fix", "qx_kbd_fixintro",
    "qx_kbd_fixreadme", "qx_kbd_fixafter", "qx_kbd_copy"};

// Names that only a screen reader says: controls without a text of their own, a key's macro.
inline const std::vector<std::string> kAccessibleNameKeys = {
    "qx_a11y_language",      "qx_a11y_minimise",   "qx_a11y_close",      "qx_a11y_lightcolour",
    "qx_a11y_gamekeycolour", "qx_a11y_backcolour", "qx_a11y_gamepreset", "qx_a11y_keyboard",
    "qx_a11y_keymacro",      "qx_a11y_keyreset",   "qx_a11y_hue",        "qx_a11y_chosen",
    "qx_a11y_red",           "qx_a11y_green",      "qx_a11y_blue",       "qx_a11y_cyan",
    "qx_a11y_magenta",       "qx_a11y_yellow",     "qx_a11y_white",      "qx_a11y_black"};

// Every key, each once.
inline std::vector<std::string> allProgramKeys() {
    std::vector<std::string> all = kSingleKeys;
    for (const auto* list :
         {&kLightModeKeys, &kGamePresetKeys, &kMultimediaKeys, &kInsertStepKeys, &kAccessibleNameKeys})
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

} // namespace qxtest
