"""Prints one part of an .xlsx package as it is stored, for the tests that look at the raw XML.

Usage: read_xlsx_part.py FILE PART (for example xl/sharedStrings.xml)
"""
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as package:
    sys.stdout.buffer.write(package.read(sys.argv[2]))
