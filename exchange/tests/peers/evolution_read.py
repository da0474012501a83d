#!/usr/bin/python3
# Parses every card of a vCard file with Evolution's vCard parser (EBookContacts, as Evolution
# and GNOME Contacts read cards) and prints each property it understood, one line per property
# ("card" before each card): "NAME[PARAM=v,v;...]=value|value|...", line breaks as \n.
import sys

import gi

gi.require_version("EBookContacts", "1.2")
from gi.repository import EBookContacts  # noqa: E402


def shown(text):
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


def cards(data):
    card = []
    for line in data.splitlines(keepends=True):
        if line.upper().startswith("BEGIN:VCARD"):
            card = []
        card.append(line)
        if line.upper().startswith("END:VCARD"):
            yield "".join(card)


def main(path):
    with open(path, encoding="utf-8", newline="") as f:
        data = f.read()
    for text in cards(data):
        print("card")
        vcard = EBookContacts.VCard.new_from_string(text)
        for attribute in vcard.get_attributes():
            name = attribute.get_name().upper()
            if name in ("VERSION", "PHOTO"):
                continue
            params = ";".join(
                "%s=%s" % (p.get_name().upper(), ",".join(p.get_values()))
                for p in attribute.get_params()
            )
            values = "|".join(shown(v) for v in attribute.get_values())
            print("%s[%s]=%s" % (name, params, values))


if __name__ == "__main__":
    main(sys.argv[1])
