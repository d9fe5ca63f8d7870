#!/usr/bin/python3
"""Times python3-xlrd on the upload files that bench_spreadsheet leaves behind, for comparison.

    build/bench/bench_spreadsheet && bench/xlrd_side_by_side.py

Each file is read in a fresh process, every cell of the first 14 columns as the bridge reads
them, and the script reports the processor time of the read (the best of three) and the peak
resident memory of that process (VmHWM), the figures bench_spreadsheet gives for its reads in
a child process.
"""
import os
import subprocess
import sys
import tempfile

CHILD = r"""
import sys, time, xlrd
start = time.process_time()
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
cells = [[sheet.cell_value(r, c) for c in range(min(14, sheet.ncols))]
         for r in range(sheet.nrows)]
elapsed = time.process_time() - start
peak = 0
with open("/proc/self/status") as status:
    for line in status:
        if line.startswith("VmHWM:"):
            peak = int(line.split()[1])
print(f"{elapsed * 1000:.1f} {peak / 1024:.1f} {len(cells)}")
"""

folder = os.path.join(tempfile.gettempdir(), "tolva-bench-spreadsheet")
for name in ("upload-10000.xls", "upload-10000.xlsx", "upload-65536.xls"):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        print(f"xlrd {name}: missing, run bench_spreadsheet first")
        continue
    runs = []
    for _ in range(3):
        out = subprocess.run([sys.executable, "-c", CHILD, path], check=True,
                             capture_output=True, text=True).stdout.split()
        runs.append((float(out[0]), float(out[1]), int(out[2])))
    ms = min(r[0] for r in runs)
    peak = max(r[1] for r in runs)
    print(f"xlrd {name}: {ms:.1f} ms processor time, peak {peak:.1f} MB, {runs[0][2]} rows")
