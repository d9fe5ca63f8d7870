#!/usr/bin/python3
"""Writes an .xlsx with python3-openpyxl, which stores formulas without a computed value.

    openpyxl_formulas.py OUT.xlsx

Rows 1 to 3: a name in A, an amount in B, formulas in C and D; row 4 has a formula in B.
"""
import sys

import openpyxl

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "代发工资代报销"
for row, (name, amount) in enumerate([("张三", 100.5), ("李四", 200), ("王五", 0.25)], start=1):
    sheet.cell(row=row, column=1, value=name)
    sheet.cell(row=row, column=2, value=amount)
    sheet.cell(row=row, column=3, value=f"=B{row}*2")
    sheet.cell(row=row, column=4, value=f'=A{row}&"先生"')
sheet.cell(row=4, column=1, value="合计")
sheet.cell(row=4, column=2, value="=SUM(B1:B3)")
book.save(sys.argv[1])
