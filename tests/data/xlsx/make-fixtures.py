#!/usr/bin/python3
"""Makes the .xlsx fixtures of the workbook reader's tests with LibreOffice (run once; the files
are committed). Needs python3-openpyxl and libreoffice-calc-nogui. Run it from this folder:
/usr/bin/python3 make-fixtures.py

libreoffice.xlsx: a workbook saved by LibreOffice (shared strings, formulas with their results,
an error, truth values, a date, a second sheet; the chart sheet that comes first in the source is
kept by LibreOffice as a worksheet holding a chart).
inline-strings.xlsx: the same file with its shared strings written inline and the result of one
formula taken out, as other programs write them."""
import datetime
import os
import re
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
from openpyxl.chart import BarChart, Reference

HERE = os.path.dirname(os.path.abspath(__file__))


def source_xlsx(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Values"
    rows = [
        ("shared", "Grüße café €"), ("number", 3.25), ("sum", "=1+2"), ("concat", '="abc"&"def"'),
        ("div0", "=1/0"), ("na", "=NA()"), ("true", True), ("false", False),
        ("date", datetime.date(2024, 2, 29)), ("lines", "two\nlines"), ("literal", "_x0041_ literal"),
    ]
    for i, (name, value) in enumerate(rows, start=1):
        ws.cell(row=i, column=1, value=name)
        ws.cell(row=i, column=2, value=value)
    ws["B9"].number_format = "yyyy-mm-dd"
    ws2 = wb.create_sheet("Second")
    ws2["A1"] = "second"
    ws2["C5"] = 12.5
    chart_sheet = wb.create_chartsheet("Chart", 0)
    chart = BarChart()
    chart.add_data(Reference(ws, min_col=2, min_row=2, max_row=3))
    chart_sheet.add_chart(chart)
    wb.save(path)


def inline_strings(source, target):
    """Every shared string cell made an inline string; B3's cached result taken out."""
    with zipfile.ZipFile(source) as zin:
        sst = zin.read("xl/sharedStrings.xml").decode("utf-8")
        items = re.findall(r"<si>(.*?)</si>", sst, re.S)
        with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
            for info in zin.infolist():
                data = zin.read(info.filename)
                if info.filename.startswith("xl/worksheets/sheet"):
                    text = data.decode("utf-8")
                    text = re.sub(r'<c r="([A-Z]+[0-9]+)"([^>]*?) t="s"([^>]*)><v>([0-9]+)</v></c>',
                                  lambda m: '<c r="%s"%s t="inlineStr"%s><is>%s</is></c>'
                                  % (m.group(1), m.group(2), m.group(3), items[int(m.group(4))]), text)
                    text = re.sub(r'(<c r="B3"[^>]*><f[^>]*>[^<]*</f>)<v>[^<]*</v>', r"\1", text)
                    data = text.encode("utf-8")
                zout.writestr(info, data)


def main():
    work = tempfile.mkdtemp()
    source = os.path.join(work, "libreoffice.xlsx")
    source_xlsx(source)
    out = os.path.join(work, "out")
    subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + work + "/profile",
                    "--convert-to", "xlsx", "--outdir", out, source], check=True)
    shutil.copy(os.path.join(out, "libreoffice.xlsx"), os.path.join(HERE, "libreoffice.xlsx"))
    inline_strings(os.path.join(HERE, "libreoffice.xlsx"), os.path.join(HERE, "inline-strings.xlsx"))
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
