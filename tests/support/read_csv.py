"""Prints every field of a comma-separated TAG file, read with Python's csv module, as JSON
in the form of the workbook readers: one sheet, every non-empty field a text.

The file is read as Windows-1252, the code page the TAG file is written in.
Usage: read_csv.py FILE
"""
import csv
import json
import sys


def main():
    cells = []
    rows = 0
    columns = 0
    with open(sys.argv[1], newline="", encoding="cp1252") as f:
        for row, fields in enumerate(csv.reader(f)):
            rows = row + 1
            columns = max(columns, len(fields))
            for col, field in enumerate(fields):
                if field != "":
                    cells.append([row, col, "s", field])
    json.dump({"sheets": [{"name": "csv", "rows": rows, "columns": columns, "cells": cells, "widths": {}}]},
              sys.stdout)


main()
