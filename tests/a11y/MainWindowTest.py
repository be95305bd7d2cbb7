"""The main window on the accessibility bus: what a screen reader finds and says there."""

import unittest

import pyatspi

from qxa11y import (
    KEY_DOWN,
    KEY_ENTER,
    Program,
    ProgramTestCase,
    find,
    find_all,
    interactive_controls,
    language_texts,
    press,
    role,
    value_of,
    wait_for,
)

ENGLISH = language_texts("english.ini")


class MainWindowTree(ProgramTestCase):
    def test_every_control_says_what_it_is_and_has_a_name(self):
        # (role, language key of the name) of every control a user acts on.
        expected = [
            ("push button", "qx_a11y_language"),
            ("push button", "qx_a11y_minimise"),
            ("push button", "qx_a11y_close"),
            ("push button", "qx_page2"),
            ("push button", "qx_a11y_lightcolour"),
            ("push button", "qx_a11y_gamekeycolour"),
            ("push button", "qx_a11y_backcolour"),
            ("push button", "qx_restore"),
            ("push button", "qx_cancel"),
            ("push button", "qx_apply"),
            ("check box", "qx_adv_str21"),
            ("slider", "qx_adv_str7"),
            ("slider", "qx_adv_str19"),
            ("combo box", "qx_adv_str17"),
            ("combo box", "qx_a11y_gamepreset"),
            ("list", "qx_a11y_keyboard"),
        ]
        # Some show only in some modes (the colour swatch with a one-colour effect, the game preset
        # list in game mode); they are named all the same.
        for role_name, key in expected:
            with self.subTest(role=role_name, key=key):
                find(self.main, role_name, ENGLISH[key], showing_only=False)
        for profile in (1, 2, 3):
            with self.subTest(profile=profile):
                find(self.main, "page tab", f"{ENGLISH['qx_protitle']}  {profile}")
        for control in interactive_controls(self.main):
            with self.subTest(role=role(control)):
                self.assertTrue(control.name.strip(), f"a {role(control)} without a name")
        self.assertEqual(find_all(self.main, "check box", None), [find(self.main, "check box", ENGLISH["qx_adv_str21"])],
                         "only the game mode is a check box")

    def test_sliders_give_their_value_and_range(self):
        for key in ("qx_adv_str7", "qx_adv_str19"):
            with self.subTest(key=key):
                current, lowest, highest = value_of(find(self.main, "slider", ENGLISH[key]))
                self.assertEqual((lowest, highest), (0, 3))
                self.assertTrue(lowest <= current <= highest)

    def test_drop_down_lists_give_their_current_row(self):
        for key, first_row, rows in (("qx_adv_str17", "qx_emLamp_01", 19), ("qx_a11y_gamepreset", "qx_gamemode_01", 4)):
            with self.subTest(key=key):
                drop_down = find(self.main, "combo box", ENGLISH[key], showing_only=False)
                self.assertEqual(drop_down.queryText().getText(0, -1), ENGLISH[first_row])
                self.assertEqual(role(drop_down.getChildAtIndex(0)), "list")
                self.assertEqual(drop_down.getChildAtIndex(0).childCount, rows)

    def test_keyboard_picture_holds_its_keys_by_label_and_function(self):
        keyboard = find(self.main, "list", ENGLISH["qx_a11y_keyboard"])
        keys = [keyboard.getChildAtIndex(i) for i in range(keyboard.childCount)]
        self.assertEqual(len(keys), 96)
        names = [key.name for key in keys]
        for label in ("A", "Esc", "Space", "Pad7"):
            self.assertIn(label, names)
        for key in keys:
            with self.subTest(key=key.name):
                self.assertEqual(role(key), "list item")
                self.assertTrue(key.name)
                # A fresh profile: every key does its own.
                self.assertEqual(key.description, ENGLISH["qx_adv_str24"])
                self.assertTrue(key.getState().contains(pyatspi.STATE_SELECTABLE))
                self.assertIn("Press", [key.queryAction().getName(i) for i in range(key.queryAction().nActions)])


class LanguageSwitch(unittest.TestCase):
    def test_names_follow_a_switch_to_german(self):
        german = language_texts("de.ini")
        with Program() as program:
            main = program.window()
            press(find(main, "push button", ENGLISH["qx_a11y_language"]))
            # A popup menu is not among the application's windows on the bus; a screen reader
            # follows its items by their focus, and the user picks one with the keys.
            wait_for(program.keyboard_grabbed, what="the language menu")
            program.tap(KEY_DOWN)  # the first item, by language code: Deutsch
            program.tap(KEY_ENTER)
            for role_name, key in (
                ("push button", "qx_apply"),
                ("push button", "qx_a11y_close"),
                ("push button", "qx_a11y_lightcolour"),
                ("check box", "qx_adv_str21"),
                ("slider", "qx_adv_str7"),
                ("combo box", "qx_adv_str17"),
                ("list", "qx_a11y_keyboard"),
            ):
                with self.subTest(key=key):
                    find(main, role_name, german[key], showing_only=False)
            keyboard = find(main, "list", german["qx_a11y_keyboard"])
            self.assertEqual(keyboard.getChildAtIndex(0).description, german["qx_adv_str24"])


if __name__ == "__main__":
    unittest.main()
