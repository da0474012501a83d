#!/usr/bin/env python3
"""Parses the first vCard of a file with vobject and prints each of its properties on a line of
its own: the property name, a tab, the property as vobject writes it again (unfolded; a value
vobject does not write again, such as a photo, as its group, parameters and value), so that two
cards can be compared property by property outside the program's own code."""
import sys

import vobject

with open(sys.argv[1], encoding='utf-8') as f:
    card = vobject.readOne(f.read())
for child in card.getChildren():
    try:
        text = child.serialize()
    except Exception:  # noqa: BLE001 - any value vobject cannot write again
        text = None
    if text is None:
        text = '%s;%s:%r' % (child.group, sorted(child.params.items()), child.value)
    print('%s\t%s' % (child.name.upper(), text.replace('\r\n ', '').replace('\r\n', '')))
