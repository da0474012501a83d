#!/usr/bin/python3
# Reads a spreadsheet CSV file with Python's csv module (UTF-8 with or without a byte-order
# mark, ";" as separator) and prints each cell escaped, one row per line, cells joined by "|".
import csv
import sys


def escaped(cell):
    return cell.replace("\\", "\\\\").replace("|", "\\p").replace("\r", "\\r").replace("\n", "\\n")


def main(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        for row in csv.reader(f, delimiter=";", quotechar='"', strict=True):
            print("|".join(escaped(cell) for cell in row))


if __name__ == "__main__":
    main(sys.argv[1])
