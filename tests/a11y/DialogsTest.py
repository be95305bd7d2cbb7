"""The dialogs on the accessibility bus, each opened the way a screen reader user opens it: by the
press action of the control that opens it. Every control a user acts on says what it is and has a
name; a key's description follows the function the key-function dialog gives it."""

import unittest

import pyatspi

from qxa11y import (
    KEY_A,
    KEY_LEFTCTRL,
    KEY_LEFTSHIFT,
    ProgramTestCase,
    find,
    interactive_controls,
    language_texts,
    press,
    role,
    wait_for,
)

ENGLISH = language_texts("english.ini")


class Dialogs(ProgramTestCase):
    def open_dialog(self, control):
        before = self.program.windows()
        press(control)
        return self.program.new_window(before)

    def close_dialog(self, dialog, button_key="qx_cancel"):
        count = len(self.program.windows())
        press(find(dialog, "push button", ENGLISH[button_key]))
        wait_for(lambda: len(self.program.windows()) < count, what="the dialog to close")

    def assert_all_named(self, dialog):
        controls = interactive_controls(dialog)
        self.assertTrue(controls, "a dialog without a control a user acts on")
        for control in controls:
            with self.subTest(role=role(control)):
                self.assertTrue(control.name.strip(), f"a {role(control)} without a name")

    def key(self, label):
        keyboard = find(self.main, "list", ENGLISH["qx_a11y_keyboard"])
        for i in range(keyboard.childCount):
            if keyboard.getChildAtIndex(i).name == label:
                return keyboard.getChildAtIndex(i)
        self.fail(f"no key {label!r} on the keyboard picture")

    def test_colour_board(self):
        # The game key colour's swatch shows in game mode.
        gaming = find(self.main, "check box", ENGLISH["qx_adv_str21"])
        press(gaming)
        try:
            swatch = find(self.main, "push button", ENGLISH["qx_a11y_gamekeycolour"])
            dialog = self.open_dialog(swatch)
            self.assert_all_named(dialog)
            for key in ("qx_a11y_red", "qx_a11y_white", "qx_a11y_black", "qx_ok", "qx_cancel"):
                find(dialog, "push button", ENGLISH[key])
            for key in ("qx_a11y_red", "qx_a11y_green", "qx_a11y_blue"):
                find(dialog, "text", ENGLISH[key])
            find(dialog, "color chooser", ENGLISH["qx_a11y_hue"])
            self.close_dialog(dialog)
        finally:
            press(gaming)
            wait_for(lambda: not gaming.getState().contains(pyatspi.STATE_CHECKED), what="game mode off")

    def test_factory_reset_question(self):
        dialog = self.open_dialog(find(self.main, "push button", ENGLISH["qx_restore"]))
        self.assert_all_named(dialog)
        find(dialog, "push button", ENGLISH["qx_a11y_close"])
        find(dialog, "label", ENGLISH["qx_msg5"])
        self.close_dialog(dialog)

    def test_macro_editor(self):
        dialog = self.open_dialog(find(self.main, "push button", ENGLISH["qx_page2"]))
        self.assert_all_named(dialog)
        for role_name, key in (
            ("push button", "qx_macro_start"),
            ("push button", "qx_macro_msg5"),
            ("push button", "qx_a11y_close"),
            ("check box", "qx_macro_auto"),
            ("radio button", "qx_macro_loop2"),
            ("radio button", "qx_macro_loop1"),
            ("combo box", "qx_macro_loop"),
            ("list", "qx_macro_key_list"),
        ):
            with self.subTest(key=key):
                find(dialog, role_name, ENGLISH[key])
        self.close_dialog(dialog, "qx_a11y_close")

    def test_key_function_dialog_and_the_description_it_leaves(self):
        key = self.key("A")
        self.assertEqual(key.description, ENGLISH["qx_adv_str24"])
        dialog = self.open_dialog(key)
        self.assert_all_named(dialog)
        for role_name, name_key in (
            ("push button", "qx_combokey"),
            ("push button", "qx_msg25"),
            ("push button", "qx_page3"),
            ("push button", "qx_a11y_keyreset"),
            ("push button", "qx_a11y_close"),
            ("push button", "qx_ok"),
            ("push button", "qx_cancel"),
        ):
            with self.subTest(key=name_key):
                find(dialog, role_name, ENGLISH[name_key])

        press(find(dialog, "push button", ENGLISH["qx_combokey"]))
        self.program.tap(KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A)
        field = find(dialog, "text", ENGLISH["qx_combokey"])
        combination = wait_for(lambda: field.queryText().getText(0, -1), what="the captured combination")
        self.close_dialog(dialog, "qx_ok")
        wait_for(lambda: self.key("A").description == combination,
                 what=f"key A described as {combination!r}")
        self.assertEqual(combination, "Ctrl + Shift + A")

        press(find(self.main, "push button", ENGLISH["qx_apply"]))
        # The key's word on the keyboard: the Ctrl+Shift pair code 212, then the usage of A (4).
        def words():
            table = (self.program.keyboard_state() or {}).get("keys", "").lower()
            return [table[i : i + 4] for i in range(0, len(table), 4)]

        wait_for(lambda: "d404" in words(), timeout=30, what="the keyboard to hold Ctrl + Shift + A")


if __name__ == "__main__":
    unittest.main()
