#!/usr/bin/python3
"""Makes the upload workbooks that another spreadsheet program would write and that the program
itself never writes: number and date cells, an empty line inside the used range. Usage:
make_workbooks.py OUTPUT_FOLDER"""
import datetime
import os
import sys

import openpyxl

out = sys.argv[1]


def book(name, rows, title="代发工资代报销"):
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    sheet.title = title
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
    ["1", "张三", "622200001111222235", "1.00", "工资"],
    [],
    ["2", "李四", "622200003333444456", "2.00", "工资"],
])
# An account number typed as a number, then a sound row.
book("number_account.xlsx", [
    ["2", "3.00"],
    ["1", "张三", 622200001111222, "1.00", "工资"],
    ["2", "李四", "622200003333444456", "2.00", "工资"],
])
# A date in the amount column.
book("date_cell.xlsx", [
    ["1", "1.00"],
    ["1", "张三", "622200001111222235", datetime.date(2024, 1, 31), "工资"],
])


# Batch transfer upload workbooks.
def batch(name, rows):
    book(name, rows, "批量转账文件")


def transfer(payer, amount):
    return [payer, "甲公司", "622800000001", "李四", "中国工商银行北京分行", "102100000005",
            "0", "CNY", amount, "1", "0", "1", "货款", "一月"]


batch("batch_count_only.xlsx", [["0", "0.00"]])
# An account number typed as a number, then a sound row.
batch("batch_number_account.xlsx", [
    ["2", "3.00"],
    transfer(110000000001, "1.00"),
    transfer("110000000001", "2.00"),
])
# A date in the amount column.
batch("batch_date_cell.xlsx", [
    ["1", "1.00"],
    transfer("110000000001", datetime.date(2024, 1, 31)),
])
