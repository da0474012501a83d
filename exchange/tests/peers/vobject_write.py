#!/usr/bin/python3
# Writes a vCard file of three people with vobject (vCard 3.0 as vobject serializes it: folded
# lines, escaped texts, a base64 photo), for the test that imports it.
import base64
import sys

import vobject

PNG_1x1 = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC")


def person(family, given, prefix="", **fields):
    card = vobject.vCard()
    card.add("n").value = vobject.vcard.Name(family=family, given=given, prefix=prefix)
    card.add("fn").value = (given + " " + family).strip()
    for name, value in fields.items():
        if name == "adr":
            street, city, code = value
            card.add("adr").value = vobject.vcard.Address(street=street, city=city, code=code)
        elif name.startswith("tel_"):
            tel = card.add("tel")
            tel.value = value
            tel.type_param = name[4:].upper()
        elif name == "photo":
            photo = card.add("photo")
            photo.value = value
            photo.encoding_param = "b"
            photo.type_param = "PNG"
        else:
            card.add(name).value = value
    return card


def main(path):
    cards = [
        person("Müller-Lüdenscheidt", "Jürgen", "Herrn", adr=("Hauptstraße 5", "Köln", "50667"),
               tel_home="0221 123", tel_work="0221 456", tel_fax="0221 789",
               email="jm@example.org", note="Erste Zeile\nZweite; mit Komma, und \\ Strich",
               categories=["KUNDE"], photo=PNG_1x1, bday="1980-03-15"),
        person("Łukasiewicz", "Świętosław", title="Ingenieur", org=["Fabrik; Nord"],
               tel_cell="0171 1"),
        person("Doe", "Jane", url="https://example.org/~jane?a=1,b=2",
               note="x" * 500),
    ]
    with open(path, "w", encoding="utf-8", newline="") as f:
        for card in cards:
            f.write(card.serialize())


if __name__ == "__main__":
    main(sys.argv[1])
