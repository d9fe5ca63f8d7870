#!/usr/bin/python3
"""Writes an .xlsx workbook the way another spreadsheet program would, with cells of any type.
Usage: make_workbook.py OUTPUT ROWS_JSON
ROWS_JSON is a list of rows from row 1, each a list of cells from column A: a string is a text
cell, a number a number cell, null no cell, {"date": "YYYY-MM-DD"} a date, {"bool": b} a boolean."""
import datetime
import json
import sys

import openpyxl

workbook = openpyxl.Workbook()
sheet = workbook.active
sheet.title = "Sheet1"
for r, row in enumerate(json.loads(sys.argv[2]), start=1):
    for c, value in enumerate(row, start=1):
        if value is None:
            continue
        if isinstance(value, dict) and "date" in value:
            value = datetime.date.fromisoformat(value["date"])
        elif isinstance(value, dict) and "bool" in value:
            value = bool(value["bool"])
        sheet.cell(row=r, column=c, value=value)
workbook.save(sys.argv[1])
