"""A kiosk (the loop in full screen) keeps the screen awake through the
desktop's screensaver service, and lets it sleep again: when a click ends a
run of the loop (until the next run begins), and when the program is told to
stop by SIGTERM, SIGINT or SIGHUP, which then end it as that signal.

The service is the test's own, on a session bus of the test's own.

usage: e2e_screen_awake.py HANDDRAW   (with DISPLAY and a session bus)
"""

import os
import signal
import subprocess
import sys
import time

if not os.environ.get("DISPLAY"):
    print("no X display: skipped")
    sys.exit(77)

try:
    import gi

    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
except (ImportError, ValueError):
    print("python3-gi missing: skipped")
    sys.exit(77)

HANDDRAW = sys.argv[1]
INTERFACE = """
<node>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="UnInhibit"><arg type="u" direction="in"/></method>
  </interface>
</node>
"""


class Service:
    """The screensaver: holds each inhibition until it is handed back."""

    def __init__(self, bus):
        self.held = set()
        self.asked = 0
        node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
        bus.register_object("/org/freedesktop/ScreenSaver", node.interfaces[0], self.call)

    def call(self, _bus, _sender, _path, _interface, method, args, invocation):
        if method == "Inhibit":
            self.asked += 1
            self.held.add(self.asked)
            invocation.return_value(GLib.Variant("(u)", (self.asked,)))
        else:
            self.held.discard(args.unpack()[0])
            invocation.return_value(None)


bus = Gio.bus_get_sync(Gio.BusType.SESSION)
service = Service(bus)
owned = []
Gio.bus_own_name_on_connection(bus, "org.freedesktop.ScreenSaver", 0,
                               lambda *_: owned.append(True), None)
context = GLib.MainContext.default()


def wait_for(condition, seconds):
    """Serves the bus until the condition holds, or the time is up."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        if condition():
            return True
        time.sleep(0.02)
    return False


failures = []
if not wait_for(lambda: owned, 5):
    print("could not be the screensaver on this bus: skipped")
    sys.exit(77)


def kiosk():
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", LANGUAGE="en")
    return subprocess.Popen([HANDDRAW, "--fullscreen", "--loop"], env=environment,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def stops(program, number, what):
    program.send_signal(number)
    ended = wait_for(lambda: program.poll() is not None, 5)
    if not ended:
        program.kill()
        failures.append(f"{what}: still running 5 s after {number.name}")
        return
    wait_for(lambda: not service.held, 1)
    if service.held:
        failures.append(f"{what}: the screen is still kept awake after {number.name}")
    if program.returncode != -number:
        failures.append(f"{what}: ended with {program.returncode}, not by {number.name}")
    said = program.stderr.read().decode(errors="replace").strip()
    if said:
        failures.append(f"{what}: said {said!r}")


# Told to stop, each way.
for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    program = kiosk()
    if not wait_for(lambda: len(service.held) == 1, 10):
        failures.append(f"{number.name}: the kiosk did not keep the screen awake")
    stops(program, number, number.name)

# A click ends a run: watched, the screen may sleep; the next run, five idle
# seconds on, keeps it awake again.
program = kiosk()
if wait_for(lambda: len(service.held) == 1, 10):
    wait_for(lambda: False, 6)  # the first run begins after five idle seconds
    subprocess.run(["xdotool", "mousemove", "300", "200", "click", "1"], check=True)
    if not wait_for(lambda: not service.held, 3):
        failures.append("a click that ended a run kept the screen awake")
    if not wait_for(lambda: len(service.held) == 1, 8):
        failures.append("the next run did not keep the screen awake again")
else:
    failures.append("click: the kiosk did not keep the screen awake")
stops(program, signal.SIGTERM, "after a click")

for failure in failures:
    print("FAIL: " + failure)
print(f"{5 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
