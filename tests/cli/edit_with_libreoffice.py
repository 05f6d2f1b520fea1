#!/usr/bin/python3
"""Edits cells of a TAG file with LibreOffice, as a user would in a spreadsheet program, and saves
the workbook as .xlsx and as .xls.

    edit_with_libreoffice.py WORK SOURCE OUT_XLSX OUT_XLS [KIND TAG PARAMETER VALUE]...

KIND is "number" (the cell gets the number VALUE), "text" (the cell gets the text VALUE, even
when it reads as a number) or "formula" (the cell gets the formula VALUE, "=NA()" say, saved with
its result). The cell is the one in the column whose first row holds TAG and the row whose first
column holds PARAMETER, on the first worksheet. KIND "column" copies every cell below the first
row of the column of tag VALUE into the column of TAG, as a user copies a neighbour's column
(PARAMETER is not used). KIND "note" puts the text VALUE into the cell PARAMETER ("B2") of the
worksheet named TAG, added after the last one when the workbook has none of that name.
LibreOffice runs headless with
its own profile in the folder WORK, so that runs at the same time do not meet."""
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException

START_SECONDS = 300


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def connect(office, pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + START_SECONDS
    while True:
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except NoConnectException:
            if office.poll() is not None:
                sys.exit("soffice ended (exit code %d) before it answered" % office.returncode)
            if time.monotonic() > deadline:
                sys.exit("soffice did not answer within %d s" % START_SECONDS)
            time.sleep(0.5)


def find(cells, count, along_row, name):
    """The index of the first cell among the first `count` of row 1 (along_row) or column A that
    holds the text `name`."""
    for i in range(1, count):
        cell = cells.getCellByPosition(i, 0) if along_row else cells.getCellByPosition(0, i)
        if cell.getString() == name:
            return i
    sys.exit("no %s named %r" % ("tag" if along_row else "parameter", name))


def edit(doc, edits):
    sheet = doc.Sheets.getByIndex(0)
    cursor = sheet.createCursor()
    cursor.gotoEndOfUsedArea(False)
    columns = cursor.RangeAddress.EndColumn + 1
    rows = cursor.RangeAddress.EndRow + 1
    for kind, tag, parameter, value in edits:
        if kind == "column":
            target, source = find(sheet, columns, True, tag), find(sheet, columns, True, value)
            for row in range(1, rows):
                sheet.getCellByPosition(target, row).setFormula(sheet.getCellByPosition(source, row).getFormula())
            continue
        if kind == "note":
            if not doc.Sheets.hasByName(tag):
                doc.Sheets.insertNewByName(tag, doc.Sheets.getCount())
            doc.Sheets.getByName(tag).getCellRangeByName(parameter).setString(value)
            continue
        cell = sheet.getCellByPosition(find(sheet, columns, True, tag), find(sheet, rows, False, parameter))
        if kind == "formula":
            cell.setFormula(value)
        elif kind == "number":
            cell.setValue(float(value))
        elif kind == "text":
            cell.setString(value)  # a text cell, whatever it reads as
        else:
            sys.exit("unknown kind of edit %r" % kind)


def main():
    if len(sys.argv) < 5 or (len(sys.argv) - 5) % 4:
        sys.exit(__doc__)
    work, source, out_xlsx, out_xls = (os.path.abspath(a) for a in sys.argv[1:5])
    edits = [tuple(sys.argv[i:i + 4]) for i in range(5, len(sys.argv), 4)]
    pipe = "tfg_edit_%d" % os.getpid()
    office = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore", "--nologo",
                               "--nodefault", "-env:UserInstallation=" + uno.systemPathToFileUrl(work + "/profile"),
                               "--accept=pipe,name=%s;urp;" % pipe],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        ctx = connect(office, pipe)
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), "_blank", 0, (prop("Hidden", True),))
        if doc is None:
            sys.exit("LibreOffice could not open " + source)
        edit(doc, edits)
        doc.storeToURL(uno.systemPathToFileUrl(out_xlsx), (prop("FilterName", "Calc MS Excel 2007 XML"),))
        doc.storeToURL(uno.systemPathToFileUrl(out_xls), (prop("FilterName", "MS Excel 97"),))
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:  # the bridge goes down with the office
            pass
        office.wait(timeout=START_SECONDS)
    finally:
        if office.poll() is None:
            office.kill()
            office.wait()


if __name__ == "__main__":
    main()
