#!/usr/bin/python3
"""Prints what python3-xlrd sees in an .xls file, as JSON, for the writer tests.

{"biff": 80, "sheets": [names], "active": index,
 "cells": [[[type, value, format], ...] per row of the first sheet],
 "widths": {"column": width in 1/256 of the width of "0"}}
"""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
cells = []
for r in range(sheet.nrows):
    row = []
    for c in sheet.row(r):
        fmt = book.format_map[book.xf_list[c.xf_index].format_key].format_str
        row.append([xlrd.sheet.ctype_text.get(c.ctype, "?"), c.value, fmt])
    cells.append(row)
active = [i for i, s in enumerate(book.sheets()) if s.sheet_selected]
print(json.dumps({
    "biff": book.biff_version,
    "sheets": book.sheet_names(),
    "active": active[0] if active else -1,
    "cells": cells,
    "widths": {str(k): v.width for k, v in sheet.colinfo_map.items()},
}, ensure_ascii=False))
