#!/usr/bin/python3
"""Reads an .xls workbook with xlrd (an independent reader) and prints, as JSON, its sheet
names and the cells of the first sheet's used range, each as its text and whether it is a
text cell."""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
rows = [[{"value": cell.value if isinstance(cell.value, str) else repr(cell.value),
          "text": cell.ctype == xlrd.XL_CELL_TEXT}
         for cell in sheet.row(r)] for r in range(sheet.nrows)]
print(json.dumps({"sheets": book.sheet_names(), "ncols": sheet.ncols, "rows": rows},
                 ensure_ascii=False))
