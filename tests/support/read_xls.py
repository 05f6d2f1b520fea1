"""Prints every cell of an .xls workbook, read with xlrd, as JSON for the writer tests.

Numbers are given as the hex of their IEEE bits, so that the test compares them exactly
(a negative zero included). Usage: read_xls.py FILE
"""
import json
import struct
import sys

import xlrd


def cell_entry(row, col, cell):
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return [row, col, "s", cell.value]
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return [row, col, "n", struct.pack(">d", cell.value).hex()]
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return [row, col, "b", int(cell.value)]
    if cell.ctype == xlrd.XL_CELL_ERROR:
        return [row, col, "e", int(cell.value)]
    return None


def main():
    # Ragged rows keep a sparse sheet with a far cell quick to walk.
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True, ragged_rows=True)
    sheets = []
    for sheet in book.sheets():
        cells = []
        for row in range(sheet.nrows):
            for col in range(sheet.row_len(row)):
                entry = cell_entry(row, col, sheet.cell(row, col))
                if entry is not None:
                    cells.append(entry)
        widths = {str(col): info.width for col, info in sorted(sheet.colinfo_map.items())}
        sheets.append({"name": sheet.name, "rows": sheet.nrows, "columns": sheet.ncols,
                       "cells": cells, "widths": widths})
    json.dump({"sheets": sheets}, sys.stdout)


main()
