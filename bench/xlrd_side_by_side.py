#!/usr/bin/python3
"""Times python3-xlrd on the files that bench_spreadsheet leaves behind, for comparison.

    build/bench/bench_spreadsheet && bench/xlrd_side_by_side.py

Reads every cell of the first 14 columns, as the bridge does, and reports the best of five
runs and the peak resident memory of this process.
"""
import os
import resource
import tempfile
import time

import xlrd

folder = os.path.join(tempfile.gettempdir(), "tolva-bench-spreadsheet")
for name in ("upload-10000.xls", "upload-10000.xlsx"):
    path = os.path.join(folder, name)
    best = None
    for _ in range(5):
        start = time.perf_counter()
        sheet = xlrd.open_workbook(path).sheet_by_index(0)
        cells = [[sheet.cell_value(r, c) for c in range(min(14, sheet.ncols))]
                 for r in range(sheet.nrows)]
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print(f"xlrd {name}: {best * 1000:.1f} ms, {len(cells)} rows")
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
print(f"xlrd peak RSS: {peak:.1f} MB")
