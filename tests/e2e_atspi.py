"""A screen reader's path: each of the five buttons pressed through AT-SPI's
action interface, as an assistive tool presses it, with the effect checked on
screenshots of the real window; 退出 ends the program with status 0.

usage: e2e_atspi.py HANDDRAW LAYOUT   (with DISPLAY and a session bus)
"""

import os
import subprocess
import sys
import time

# Like the other tests of the real window, it needs an X display.
if not os.environ.get("DISPLAY"):
    print("no X display: skipped")
    sys.exit(77)

try:
    import pyatspi
except ImportError:
    print("python3-pyatspi missing: skipped")
    sys.exit(77)

HANDDRAW, LAYOUT = sys.argv[1], sys.argv[2]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout.strip()


def pixel(window, x, y):
    shot = subprocess.run(["import", "-window", window, "png:-"], check=True,
                          capture_output=True).stdout
    out = subprocess.run(["convert", "png:-", "-format", "%%[hex:p{%d,%d}]" % (x, y), "info:"],
                         input=shot, check=True, capture_output=True).stdout
    return out.decode()[:6]


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            fail(what)
        time.sleep(0.25)


def accessible_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def buttons(node, found):
    # The buttons a reader can reach: the player's, hidden until used, not.
    if (node.getRole() == pyatspi.ROLE_PUSH_BUTTON
            and node.getState().contains(pyatspi.STATE_SHOWING)):
        found[node.name] = node
    for i in range(node.childCount):
        buttons(node.getChildAtIndex(i), found)
    return found


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail("%s offers no Press action, only %s" % (button.name, names))
    action.doAction(names.index("Press"))


def main():
    # The accessibility bus must be up before the program asks for it.
    pyatspi.Registry.getDesktop(0)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([HANDDRAW], env=env)
    try:
        window = run("timeout", "15", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                     run(LAYOUT, "caption")).splitlines()[0]
        run("xdotool", "windowsize", window, "820", "560")
        app = None
        wait_until(lambda: accessible_app(program.pid) is not None, 10,
                   "the program is not on the accessibility bus")
        app = accessible_app(program.pid)
        found = buttons(app, {})
        expected = {"模拟手工画图", "外射阳光", "扫描阳光", "清除", "退出"}
        if set(found) != expected:
            fail("buttons on the bus: %s" % sorted(found))

        press(found["外射阳光"])
        wait_until(lambda: pixel(window, 586, 66) == "FFFFFF", 30, "no white ray after 外射阳光")
        press(found["清除"])
        wait_until(lambda: pixel(window, 533, 66) != "FF0000", 10, "清除 left the sun")
        press(found["模拟手工画图"])
        wait_until(lambda: pixel(window, 306, 274) == "00FF00", 30, "no small arches after 模拟手工画图")
        press(found["扫描阳光"])
        wait_until(lambda: pixel(window, 490, 66) == "FFFFFF", 40, "no white beam after 扫描阳光")
        press(found["退出"])
        try:
            status = program.wait(10)
        except subprocess.TimeoutExpired:
            fail("退出 did not end the program")
        if status != 0:
            fail("exit status %d" % status)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    print("1 passed, 0 failed")


main()
