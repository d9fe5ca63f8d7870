#!/usr/bin/python3
"""Makes the upload workbooks that another spreadsheet program would write and that the program
itself never writes: number and date cells, an empty line inside the used range. Usage:
make_workbooks.py OUTPUT_FOLDER"""
import datetime
import os
import sys

import openpyxl

out = sys.argv[1]


def book(name, rows):
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    sheet.title = "代发工资代报销"
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row, start=1):
            if value is not None:
                sheet.cell(row=r, column=c, value=value)
    workbook.save(os.path.join(out, name))


# The count row only.
book("count_only.xlsx", [["0", "0.00"]])
# An empty line between two instructions.
book("empty_line.xlsx", [
    ["2", "3.00"],
    ["1", "张三", "622200001111222233", "1.00", "工资"],
    [],
    ["2", "李四", "622200003333444455", "2.00", "工资"],
])
# An account number typed as a number, then a sound row.
book("number_account.xlsx", [
    ["2", "3.00"],
    ["1", "张三", 622200001111222, "1.00", "工资"],
    ["2", "李四", "622200003333444455", "2.00", "工资"],
])
# A date in the amount column.
book("date_cell.xlsx", [
    ["1", "1.00"],
    ["1", "张三", "622200001111222233", datetime.date(2024, 1, 31), "工资"],
])
