"""The window program seen through the accessibility bus (AT-SPI), as a screen reader sees it.

Program() starts qx_a11y_launch (a private Xvfb, the program in a sandbox with the simulated
keyboard, Qt's accessibility bridge on) and finds the program's application on the bus. The tests
run inside dbus-run-session, so the session bus and the accessibility bus it starts are their own.

    with Program() as program:
        main = program.window()                       # the main window, once it is on the bus
        apply = find(main, "push button", "Apply")
        press(apply)                                  # the control's first action
        program.tap(KEY_TAB)                          # synthetic keys through XTest
        state = program.keyboard_state()             # the simulated keyboard's snapshot

The launcher is found through $QX_A11Y_LAUNCH, the program through $QX_A11Y_PROGRAM and
$QX_A11Y_PROGRAM_FOLDER; ctest sets all three.
"""

import os
import subprocess
import time
import unittest

import pyatspi

# Linux input codes (linux/input-event-codes.h) of the keys the tests type.
KEY_ESC = 1
KEY_TAB = 15
KEY_ENTER = 28
KEY_LEFTCTRL = 29
KEY_LEFTSHIFT = 42
KEY_SPACE = 57
KEY_UP = 103
KEY_LEFT = 105
KEY_RIGHT = 106
KEY_DOWN = 108
KEY_A = 30

# Roles a user acts on; every one of them needs a name a screen reader can say.
INTERACTIVE_ROLES = {
    "push button",
    "toggle button",
    "check box",
    "radio button",
    "page tab",
    "slider",
    "combo box",
    "list",
    "tree",
    "tree table",
    "text",
    "entry",
    "color chooser",
}


class A11yError(AssertionError):
    pass


def wait_for(condition, timeout=10.0, what="the condition"):
    """Polls `condition` until it gives something true; that value, or A11yError at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except Exception:  # the tree changes under the poll (a window closing): try again
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            raise A11yError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.05)


def role(node):
    return node.getRoleName()


def walk(node):
    """`node` and everything under it, depth first, in child order."""
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def states(node):
    return node.getState()


def is_showing(node):
    return states(node).contains(pyatspi.STATE_SHOWING)


def find_all(root, role_name=None, name=None, showing_only=True):
    return [
        node
        for node in walk(root)
        if (role_name is None or role(node) == role_name)
        and (name is None or node.name == name)
        and (not showing_only or is_showing(node))
    ]


def find(root, role_name=None, name=None, timeout=5.0, showing_only=True):
    """The one (showing) node of that role and name under `root`; waits for it to appear."""

    def one():
        found = find_all(root, role_name, name, showing_only)
        return found[0] if len(found) == 1 else None

    return wait_for(one, timeout, f"one {role_name or 'node'} named {name!r}")


def interactive_controls(root):
    """The showing controls under `root` that a user acts on."""
    return [node for node in walk(root) if role(node) in INTERACTIVE_ROLES and is_showing(node)]


def press(node, action=0):
    """Does the node's action `action` (by index, or by name), as a screen reader's command does."""
    actions = node.queryAction()
    if isinstance(action, str):
        names = [actions.getName(i) for i in range(actions.nActions)]
        if action not in names:
            raise A11yError(f"{role(node)} {node.name!r} has no action {action!r}: {names}")
        action = names.index(action)
    if not actions.doAction(action):
        raise A11yError(f"{role(node)} {node.name!r} refused action {action}")


def value_of(node):
    value = node.queryValue()
    return value.currentValue, value.minimumValue, value.maximumValue


class Program:
    """One run of the window program on its own X server, seen on the accessibility bus."""

    def __init__(self, env=None):
        self._env = dict(env or {})
        self._launcher = None
        self.display = None
        self.pid = None
        self.folder = None
        self._app = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        argv = [
            os.environ["QX_A11Y_LAUNCH"],
            os.environ["QX_A11Y_PROGRAM"],
            os.environ["QX_A11Y_PROGRAM_FOLDER"],
        ] + [f"{k}={v}" for k, v in self._env.items()]
        self._launcher = subprocess.Popen(
            argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1
        )
        line = self._launcher.stdout.readline().strip()
        if not line.startswith("ready "):
            self.stop()
            raise A11yError(f"the program did not start: {line}")
        _, self.display, pid, self.folder = line.split(" ", 3)
        self.pid = int(pid)

    def stop(self):
        if self._launcher is None:
            return
        try:
            if self._launcher.poll() is None:
                self._launcher.stdin.write("quit\n")
                self._launcher.stdin.flush()
            self._launcher.wait(timeout=20)
        except (BrokenPipeError, subprocess.TimeoutExpired):
            self._launcher.kill()
            self._launcher.wait()
        self._launcher = None

    def _command(self, line):
        self._launcher.stdin.write(line + "\n")
        self._launcher.stdin.flush()

    # --- The program on the bus -------------------------------------------------------------

    def app(self, timeout=60.0):
        """The program's application node on the desktop."""

        def registered():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == self.pid:
                    return app
            return None

        if self._app is None:
            self._app = wait_for(registered, timeout, f"process {self.pid} on the accessibility bus")
        return self._app

    def windows(self):
        """The program's showing top-level windows, in the order the program made them."""
        app = self.app()
        return [
            app.getChildAtIndex(i)
            for i in range(app.childCount)
            if app.getChildAtIndex(i) is not None and is_showing(app.getChildAtIndex(i))
        ]

    def window(self, name=None, timeout=60.0):
        """The showing top-level window named `name` (the main window, "QXKeyboardDriver", when
        None); waits for it."""
        wanted = name or "QXKeyboardDriver"

        def shown():
            found = [w for w in self.windows() if w.name == wanted]
            return found[0] if found else None

        return wait_for(shown, timeout, f"window {wanted!r}")

    def new_window(self, before, timeout=10.0):
        """The first showing window that is not among `before` (a list from windows())."""

        def appeared():
            known = set(before)
            fresh = [w for w in self.windows() if w not in known]
            return fresh[-1] if fresh else None

        return wait_for(appeared, timeout, "a new window")

    # --- Keys and the keyboard ----------------------------------------------------------------

    def key(self, code, down):
        """Presses or releases a key (Linux input code) through XTest, where the focus is."""
        self._command(f"key {code} {1 if down else 0}")
        answer = self._launcher.stdout.readline().strip()
        if answer != "ok":
            raise A11yError(f"key {code}: {answer}")

    def tap(self, *codes):
        """Presses the keys in order and releases them in reverse: tap(KEY_LEFTCTRL, KEY_A)."""
        for code in codes:
            self.key(code, True)
        for code in reversed(codes):
            self.key(code, False)

    def keyboard_grabbed(self):
        """True while the program holds the keyboard grab, as an open menu does."""
        self._command("grabbed")
        return self._launcher.stdout.readline().strip() == "yes"

    def keyboard_state(self):
        """The simulated keyboard's last snapshot as a dict of its lines (None before the first)."""
        self._command("state")
        first = self._launcher.stdout.readline().strip()
        if first == "none":
            return None
        lines = [first]
        while True:
            line = self._launcher.stdout.readline()
            if not line or line.strip() == "end":
                break
            lines.append(line.strip())
        state = {}
        for line in lines[1:]:
            word, _, rest = line.partition(" ")
            state[word] = rest
        return state

    def output(self):
        """What the program wrote to standard output and error so far."""
        self._command("output")
        lines = []
        while True:
            line = self._launcher.stdout.readline()
            if not line or line.rstrip("\n") == "end-of-output":
                break
            lines.append(line)
        return "".join(lines)


def language_texts(file_name):
    """The [Language] texts of one of the program's language files, by key."""
    path = os.path.join(os.environ["QX_TEST_SOURCE_DIR"], "assets", "Language", file_name)
    texts = {}
    with open(path, encoding="utf-8") as ini:
        for line in ini:
            key, equals, text = line.rstrip("\n").partition("=")
            if equals and not key.startswith(";"):
                texts[key.strip()] = text.strip()
    return texts


def dump(node, depth=0, limit=4):
    """The tree under `node` as indented lines of role, name and description: for failure messages
    and for looking at a window."""
    line = "  " * depth + f"{role(node)} {node.name!r}"
    if node.description:
        line += f" ({node.description!r})"
    lines = [line]
    if depth < limit:
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                lines.append(dump(child, depth + 1, limit))
    return "\n".join(lines)


class ProgramTestCase(unittest.TestCase):
    """Tests that share one run of the program: `self.program`, and `self.main` its main window.
    A class sets `env` for variables of the program's own."""

    env = None

    @classmethod
    def setUpClass(cls):
        cls.program = Program(cls.env)
        cls.program.start()
        try:
            cls.main = cls.program.window()
        except Exception:
            cls.program.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.program.stop()
