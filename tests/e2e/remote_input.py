#!/usr/bin/python3
# Input as GNOME's remote desktop sends it to mutter: a session of
# org.gnome.Mutter.RemoteDesktop on the session bus, then one command a line
# from file descriptor 3, each answered "ok" on stdout once mutter took it:
#   motion DX [DY]    relative pointer motion, in pixels, fractions and all
#   moves DX N MS     N such motions, MS milliseconds apart
#   key CODE 1|0      an evdev key code pressed or released
#   button CODE 1|0   an evdev button code pressed or released
import os
import sys
import time

from gi.repository import Gio, GLib

NAME = "org.gnome.Mutter.RemoteDesktop"
SESSION = NAME + ".Session"
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(path, iface, method, args=None, reply="()"):
    return bus.call_sync(NAME, path, iface, method, args, GLib.VariantType(reply), Gio.DBusCallFlags.NONE, -1, None)


# mutter takes its name on the bus a moment after it starts.
for attempt in range(200):
    try:
        session = call("/org/gnome/Mutter/RemoteDesktop", NAME, "CreateSession", None, "(o)").unpack()[0]
        break
    except GLib.Error:
        time.sleep(0.05)
else:
    sys.exit("mutter's remote desktop never answered")
call(session, SESSION, "Start")


def motion(dx, dy=0.0):
    call(session, SESSION, "NotifyPointerMotionRelative", GLib.Variant("(dd)", (dx, dy)))


print("ready", flush=True)
for line in os.fdopen(3):
    word = line.split()
    if word[0] == "motion":
        motion(*map(float, word[1:3]))
    elif word[0] == "moves":
        for i in range(int(word[2])):
            motion(float(word[1]))
            time.sleep(int(word[3]) / 1000)
    elif word[0] == "key":
        call(session, SESSION, "NotifyKeyboardKeycode", GLib.Variant("(ub)", (int(word[1]), word[2] == "1")))
    elif word[0] == "button":
        call(session, SESSION, "NotifyPointerButton", GLib.Variant("(ib)", (int(word[1]), word[2] == "1")))
    print("ok", flush=True)
