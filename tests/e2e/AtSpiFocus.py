#!/usr/bin/python3
"""Where the focus is as assistive tools see it: asks the AT-SPI registry for
the object with the focused state under a running application, and whether
the window holding it is active.

Usage: AtSpiFocus.py APPLICATION ROLE NAME SECONDS
       AtSpiFocus.py --centre APPLICATION ROLE NAME

Waits at most SECONDS for the focused object to have the role and the name
given, in an active window. Prints what it saw last, "role|name|active" or
"role|name|inactive", or "none|" with the active window's name when no object
has the focus; the exit code is 0 once the object matches, 1 if it never did.

With --centre, prints the screen position of the middle of the showing
object with that role and name, for a click; exit code 1 if there is none.
"""

import sys
import time

import pyatspi


def application_named(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name == name:
            return application
    return None


def focused_under(accessible):
    """The first object with the focused state, depth first."""
    states = accessible.getState()
    if states.contains(pyatspi.STATE_FOCUSED):
        return accessible
    if accessible.getRole() != pyatspi.ROLE_APPLICATION and not states.contains(pyatspi.STATE_SHOWING):
        return None
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            found = focused_under(child)
            if found is not None:
                return found
    return None


def look(application_name):
    application = application_named(application_name)
    if application is None:
        return None, "none|(no application %s)" % application_name
    # Each look asks the program afresh rather than a cache that only
    # events would keep up to date.
    application.clearCache()
    windows = [application.getChildAtIndex(i) for i in range(application.childCount)]
    active = [w for w in windows if w is not None and w.getState().contains(pyatspi.STATE_ACTIVE)]
    for window in windows:
        if window is None:
            continue
        focused = focused_under(window)
        if focused is not None:
            activity = "active" if window in active else "inactive"
            return focused, "%s|%s|%s" % (focused.getRoleName(), focused.name, activity)
    return None, "none|active window: %s" % (active[0].name if active else "none")


def showing_named(accessible, role, name):
    if not accessible.getState().contains(pyatspi.STATE_SHOWING) and accessible.getRole() != pyatspi.ROLE_APPLICATION:
        return None
    if accessible.getRoleName() == role and accessible.name == name:
        return accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        found = showing_named(child, role, name) if child is not None else None
        if found is not None:
            return found
    return None


def print_centre(application_name, role, name):
    application = application_named(application_name)
    found = showing_named(application, role, name) if application is not None else None
    if found is None:
        return 1
    x, y, width, height = found.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print(x + width // 2, y + height // 2)
    return 0


def main():
    if sys.argv[1] == "--centre":
        return print_centre(*sys.argv[2:5])
    application_name, role, name, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    deadline = time.monotonic() + seconds
    seen = ""
    while True:
        try:
            _, seen = look(application_name)
        except Exception as error:  # the program may be between windows
            seen = "none|(%s)" % error
        if seen == "%s|%s|active" % (role, name):
            print(seen)
            return 0
        if time.monotonic() >= deadline:
            print(seen)
            return 1
        time.sleep(0.1)


if __name__ == "__main__":
    sys.exit(main())
