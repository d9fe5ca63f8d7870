#!/usr/bin/python3
"""Reads an .xls workbook with xlrd (an independent reader) and prints, as JSON, its sheet
names and, for the first sheet, every cell of its used range with its type and number format."""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
rows = []
for r in range(sheet.nrows):
    row = []
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        xf = book.xf_list[cell.xf_index]
        row.append({
            "value": cell.value if isinstance(cell.value, str) else repr(cell.value),
            "type": xlrd.sheet.ctype_text[cell.ctype],
            "format": book.format_map[xf.format_key].format_str,
        })
    rows.append(row)
print(json.dumps({"sheets": book.sheet_names(), "ncols": sheet.ncols, "rows": rows},
                 ensure_ascii=False))
