"""The window program with the keys alone, followed on the accessibility bus: where the focus goes,
and a key combination from the first Tab to the keyboard."""

import unittest

import pyatspi

from qxa11y import (
    A11yError,
    KEY_A,
    KEY_DOWN,
    KEY_ENTER,
    KEY_ESC,
    KEY_LEFTCTRL,
    KEY_LEFTSHIFT,
    KEY_RIGHT,
    KEY_SPACE,
    KEY_TAB,
    Program,
    find,
    language_texts,
    states,
    wait_for,
    walk,
)

ENGLISH = language_texts("english.ini")


def focused(node):
    return states(node).contains(pyatspi.STATE_FOCUSED)


def focus_in(window):
    """The node of `window` that has the focus, or None."""
    return next((node for node in walk(window) if focused(node)), None)


def tab_to(program, window, node, most=30):
    """Presses Tab until `node` of `window` has the focus, one move of the focus at a time."""
    for _ in range(most):
        if focused(node):
            return
        before = focus_in(window)
        program.tap(KEY_TAB)
        try:
            wait_for(lambda: focus_in(window) != before, timeout=2)
        except A11yError:
            pass  # from a control or to one that does not show its focus on the bus
    wait_for(lambda: focused(node), timeout=2, what=f"Tab to reach {node.name!r}")


class KeyboardOnly(unittest.TestCase):
    def test_a_key_combination_from_the_keys_alone(self):
        # Tab to a key, Enter, choose Key combination, type Ctrl+Shift+A, OK, Tab to Apply, Enter.
        with Program() as program:
            main = program.window()
            keyboard = find(main, "list", ENGLISH["qx_a11y_keyboard"])
            tab_to(program, main, keyboard)
            for code in (KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT):  # Esc, `, Tab, Caps, A
                program.tap(code)
            key_a = wait_for(
                lambda: next(
                    (keyboard.getChildAtIndex(i) for i in range(keyboard.childCount)
                     if keyboard.getChildAtIndex(i).name == "A"
                     and states(keyboard.getChildAtIndex(i)).contains(pyatspi.STATE_SELECTED)),
                    None,
                ),
                what="the arrows to make A the current key",
            )

            before = program.windows()
            program.tap(KEY_ENTER)
            dialog = program.new_window(before)
            combination = find(dialog, "push button", ENGLISH["qx_combokey"])
            wait_for(lambda: focused(combination), what="the dialog to open on Key combination")
            program.tap(KEY_SPACE)
            field = find(dialog, "text", ENGLISH["qx_combokey"])
            wait_for(lambda: focused(field), what="the capture field to take the focus")
            program.tap(KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_A)
            ok = find(dialog, "push button", ENGLISH["qx_ok"])
            wait_for(lambda: focused(ok), what="the focus on OK once the keys are let go")
            self.assertEqual(field.queryText().getText(0, -1), "Ctrl + Shift + A")
            program.tap(KEY_ENTER)
            wait_for(lambda: dialog not in program.windows(), what="OK to close the dialog")
            wait_for(lambda: key_a.description == "Ctrl + Shift + A", what="key A to describe its new function")

            apply = find(main, "push button", ENGLISH["qx_apply"])
            tab_to(program, main, apply)
            program.tap(KEY_ENTER)

            # The key's word on the keyboard: the Ctrl+Shift pair code 212, then the usage of A (4).
            def words():
                table = (program.keyboard_state() or {}).get("keys", "").lower()
                return [table[i : i + 4] for i in range(0, len(table), 4)]

            wait_for(lambda: "d404" in words(), timeout=30, what="the keyboard to hold Ctrl + Shift + A")

    def test_escape_cancels_a_dialog_but_not_the_main_window(self):
        with Program() as program:
            main = program.window()
            editor_button = find(main, "push button", ENGLISH["qx_page2"])
            tab_to(program, main, editor_button)
            before = program.windows()
            program.tap(KEY_ENTER)
            editor = program.new_window(before)
            program.tap(KEY_ESC)
            wait_for(lambda: editor not in program.windows(), what="Escape to close the macro editor")
            program.tap(KEY_ESC)
            wait_for(lambda: focused(editor_button), what="the focus back on the macro editor button")
            self.assertIn(main, program.windows())


if __name__ == "__main__":
    unittest.main()
