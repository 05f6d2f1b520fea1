"""Prints every cell of an .xlsx workbook, read with openpyxl, as JSON for the writer tests.

Numbers are given as the hex of their IEEE bits. Widths are the stored column widths of the
columns that have one. Usage: read_xlsx.py FILE
"""
import json
import struct
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def cell_entry(cell):
    value = cell.value
    row, col = cell.row - 1, cell.column - 1
    if value is None:
        return None
    if isinstance(value, bool):
        return [row, col, "b", int(value)]
    if isinstance(value, (int, float)):
        return [row, col, "n", struct.pack(">d", float(value)).hex()]
    if isinstance(value, str):
        return [row, col, "s", value]
    return [row, col, "?", repr(value)]


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    sheets = []
    for sheet in book.worksheets:
        cells = []
        # The sheet's own cell map: walking every row and column of a sheet with one far cell
        # would take hours.
        for _, cell in sorted(sheet._cells.items()):
            entry = cell_entry(cell)
            if entry is not None:
                cells.append(entry)
        widths = {}
        for dimension in sheet.column_dimensions.values():
            # openpyxl's customWidth is false for a width of 0, which is still a stored width.
            if (dimension.customWidth or dimension.width == 0) and dimension.min is not None:
                for col in range(dimension.min, dimension.max + 1):
                    widths[str(col - 1)] = dimension.width
        sheets.append({"name": sheet.title, "rows": sheet.max_row, "columns": sheet.max_column,
                       "cells": cells, "widths": widths})
    json.dump({"sheets": sheets}, sys.stdout)


main()
