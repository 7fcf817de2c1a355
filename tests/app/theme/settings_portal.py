#!/usr/bin/env python3
"""A stand-in for the desktop's settings portal on a private session bus.

It answers org.freedesktop.portal.Settings.Read for the appearance group and,
when told through its own Control interface, changes a value and sends
SettingChanged as the real portal does. Arguments: the starting colour scheme
and contrast (numbers).
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SETTINGS = "org.freedesktop.portal.Settings"
CONTROL = "org.rizozazez.test.Control"
GROUP = "org.freedesktop.appearance"


class Portal(dbus.service.Object):
    def __init__(self, bus, scheme, contrast):
        super().__init__(bus, PATH)
        self.values = {"color-scheme": scheme, "contrast": contrast}

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v")
    def Read(self, group, key):
        if group != GROUP or key not in self.values:
            raise dbus.exceptions.DBusException(
                "org.freedesktop.portal.Error.NotFound", "Requested setting not found")
        # The portal wraps the value in a second variant.
        return dbus.types.UInt32(self.values[key], variant_level=1)

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, group, key, value):
        pass

    @dbus.service.method(CONTROL, in_signature="su", out_signature="")
    def Change(self, key, value):
        self.values[key] = int(value)
        self.SettingChanged(GROUP, key, dbus.types.UInt32(value))


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    # Both kept: the name is given up when its object is collected.
    portal = Portal(bus, int(sys.argv[1]), int(sys.argv[2]))
    name = dbus.service.BusName(SERVICE, bus)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del portal, name


if __name__ == "__main__":
    main()
