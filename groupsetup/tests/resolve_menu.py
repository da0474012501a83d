#!/usr/bin/python3
# Prints the applications menu as a desktop builds it from the XDG folders in the environment:
# one line per entry, "submenu path<TAB>desktop file id<TAB>name<TAB>Exec".
import sys

import xdg.Menu


def walk(menu, path):
    for entry in menu.getEntries():
        if isinstance(entry, xdg.Menu.Menu):
            walk(entry, path + [entry.getName()])
        elif isinstance(entry, xdg.Menu.MenuEntry):
            desktop = entry.DesktopEntry
            print("/".join(path), entry.DesktopFileID, desktop.getName(), desktop.getExec(),
                  sep="\t")


walk(xdg.Menu.parse(sys.argv[1]), [])
