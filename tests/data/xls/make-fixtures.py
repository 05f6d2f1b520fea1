#!/usr/bin/python3
"""Makes the .xls fixtures of the workbook reader's tests with LibreOffice (run once; the files
are committed). Needs python3-openpyxl, libreoffice-calc-nogui and, for encrypted.xls,
python3-uno. Run it from this folder: /usr/bin/python3 make-fixtures.py"""
import os
import shutil
import subprocess
import tempfile
import time

import openpyxl
from openpyxl.chart import BarChart, Reference

HERE = os.path.dirname(os.path.abspath(__file__))


def values_xlsx(path):
    """Every kind of value, formulas (LibreOffice stores their results), long texts that cross
    CONTINUE records, four sheets; the chart sheet becomes a worksheet holding a chart."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Values"
    rows = [
        ("integer", 42), ("negative", -7), ("fraction", 0.1), ("big", 1073741824),
        ("tiny", 1.5e-300), ("latin1", "Grüße café"), ("unicode", "€uro 日本"),
        ("true", True), ("false", False), ("sum", "=1+2"), ("product", "=B1*0.1"),
        ("concat", '="abc"&"def"'), ("div0", "=1/0"), ("na", "=NA()"), ("compare", "=1>0"),
        ("emptytext", '=""'), ("longformula", '=REPT("ab",5000)'),
        ("longlatin", "x" * 8990 + "END"), ("longutf16", "日本" * 2500 + "END"),
        ("afterlong", "after"),
    ]
    for i, (name, value) in enumerate(rows, start=1):
        ws.cell(row=i, column=1, value=name)
        ws.cell(row=i, column=2, value=value)
    ws.cell(row=1, column=4, value=3.25)
    ws2 = wb.create_sheet("Zweite Tabelle")
    ws2["A1"] = "second"
    ws2["C5"] = 12.5
    chart_sheet = wb.create_chartsheet("Diagramm")
    chart = BarChart()
    chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=3))
    chart_sheet.add_chart(chart)
    ws3 = wb.create_sheet("Third")
    ws3["B2"] = "third"
    wb.save(path)


def encrypted_xls(csv_path, out_path, work):
    import uno
    from com.sun.star.beans import PropertyValue

    def prop(name, value):
        p = PropertyValue()
        p.Name, p.Value = name, value
        return p

    office = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore",
                               "-env:UserInstallation=" + uno.systemPathToFileUrl(work + "/profile"),
                               "--accept=socket,host=127.0.0.1,port=20931;urp;"])
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(60):
        try:
            ctx = resolver.resolve("uno:socket,host=127.0.0.1,port=20931;urp;StarOffice.ComponentContext")
            break
        except Exception:
            time.sleep(1)
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(csv_path), "_blank", 0, (prop("Hidden", True),))
    doc.storeToURL(uno.systemPathToFileUrl(out_path),
                   (prop("FilterName", "MS Excel 97"), prop("Password", "secret")))
    doc.close(True)
    try:
        desktop.terminate()
    except Exception:
        pass
    office.wait(timeout=30)


def main():
    work = tempfile.mkdtemp()
    values_xlsx(os.path.join(work, "values.xlsx"))
    subprocess.run(["soffice", "--headless", "--convert-to", "xls", "--outdir", HERE,
                    os.path.join(work, "values.xlsx")], check=True)
    # An .xlsx workbook under an .xls name.
    shutil.copy(os.path.join(work, "values.xlsx"), os.path.join(HERE, "renamed-xlsx.xls"))
    with open(os.path.join(work, "small.csv"), "w") as f:
        f.write("secret,1\n")
    encrypted_xls(os.path.join(work, "small.csv"), os.path.join(HERE, "encrypted.xls"), work)
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
