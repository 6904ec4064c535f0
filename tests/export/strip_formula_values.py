#!/usr/bin/env python3
"""Copies an XLSX workbook without the values its formula cells cache, so that a spreadsheet
opening the copy can show only what it computed itself.
    strip_formula_values.py IN.xlsx OUT.xlsx"""
import re
import sys
import zipfile

CACHED = re.compile(r"(<f>[^<]*</f>)<v>[^<]*</v>")


def main(source, target):
    stripped = 0
    with zipfile.ZipFile(source) as book, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as out:
        for item in book.infolist():
            data = book.read(item.filename)
            if item.filename.startswith("xl/worksheets/") and item.filename.endswith(".xml"):
                text, count = CACHED.subn(r"\1", data.decode("utf-8"))
                stripped += count
                data = text.encode("utf-8")
            out.writestr(item, data)
    print(stripped)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
