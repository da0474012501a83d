#!/usr/bin/python3
# Parses every card of a vCard file with vobject and prints what it understood, one line per
# value ("card" before each card), so that a test can compare it with the records written.
import sys

import vobject


def text(value):
    if isinstance(value, bytes):
        return "<%d bytes>" % len(value)
    if isinstance(value, list):
        return ",".join(text(v) for v in value)
    return str(value).replace("\r", "\\r").replace("\n", "\\n")


def main(path):
    with open(path, encoding="utf-8", newline="") as f:
        data = f.read()
    for card in vobject.readComponents(data, validate=True):
        print("card")
        for line in card.lines():
            name = line.name.lower()
            value = line.value
            if name == "n":
                print("n=%s|%s|%s" % (value.family, value.given, value.prefix))
            elif name == "adr":
                print("adr=%s|%s|%s" % (value.street, value.city, value.code))
            elif name == "photo":
                raw = line.value
                print("photo=%s" % ("<%d bytes>" % len(raw) if isinstance(raw, bytes) else
                                    "<uri %d chars>" % len(raw)))
            else:
                params = ";".join("%s=%s" % (k.lower(), ",".join(v).lower())
                                  for k, v in sorted(line.params.items()))
                print("%s%s=%s" % (name, ("[" + params + "]") if params else "", text(value)))


if __name__ == "__main__":
    main(sys.argv[1])
