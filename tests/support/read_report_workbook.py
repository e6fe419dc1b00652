# Reads a report's workbook back with openpyxl for the tests and prints what it holds as JSON: per sheet, every
# cell (value or formula, the value stored with a formula, number format, bold, horizontal alignment), each
# row's outline level, the frozen panes, the autofilter and the column widths; and every SUBTOTAL formula with
# its stored value and the value worked out here from the cells it refers to (leaving out other SUBTOTAL cells,
# as SUBTOTAL does).
import json
import re
import sys

import openpyxl
from openpyxl.utils import range_boundaries

from read_workbook import cell  # beside this script

SUBTOTAL = re.compile(r"^=SUBTOTAL\((9|3),([A-Z]+[0-9]+(?::[A-Z]+[0-9]+)?)\)$")


def subtotal(sheet, function, ref):
    low_col, low_row, high_col, high_row = range_boundaries(ref)
    total = 0
    for row in sheet.iter_rows(min_row=low_row, max_row=high_row, min_col=low_col, max_col=high_col):
        for c in row:
            if isinstance(c.value, str) and c.value.startswith("=SUBTOTAL"):
                continue
            if function == "9" and isinstance(c.value, (int, float)) and not isinstance(c.value, bool):
                total += c.value
            elif function == "3" and c.value is not None and c.value != "":
                total += 1
    return total


path = sys.argv[1]
book = openpyxl.load_workbook(path)
stored = openpyxl.load_workbook(path, data_only=True)
out = {"sheets": book.sheetnames, "sheet": {}}
for sheet in book.worksheets:
    values = stored[sheet.title]
    rows, subtotals = [], []
    for row in sheet.iter_rows():
        cells = []
        for c in row:
            entry = {"v": cell(c.value), "fmt": c.number_format, "bold": bool(c.font and c.font.b),
                     "align": (c.alignment.horizontal or "") if c.alignment else ""}
            if isinstance(c.value, str) and c.value.startswith("="):
                entry["stored"] = cell(values[c.coordinate].value)
                m = SUBTOTAL.match(c.value)
                if m:
                    subtotals.append({"cell": c.coordinate, "stored": values[c.coordinate].value,
                                      "worked": subtotal(sheet, m.group(1), m.group(2))})
            cells.append(entry)
        rows.append(cells)
    out["sheet"][sheet.title] = {
        "rows": rows,
        "levels": [sheet.row_dimensions[r].outline_level for r in range(1, sheet.max_row + 1)],
        "freeze": sheet.freeze_panes or "",
        "filter": sheet.auto_filter.ref or "",
        "widths": {k: d.width for k, d in sorted(sheet.column_dimensions.items()) if d.customWidth},
        "subtotals": subtotals,
    }
print(json.dumps(out, ensure_ascii=False))
