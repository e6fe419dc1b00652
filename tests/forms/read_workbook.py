# Reads a workbook back with openpyxl for the export tests and prints what it holds as JSON: the sheet names,
# the cells of the first sheet with their types, its column widths and whether the other sheets are empty.
import datetime
import json
import sys

import openpyxl


def cell(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "bool:%s" % value
    if isinstance(value, int):
        return "int:%d" % value
    if isinstance(value, float):
        return "float:%r" % value
    if isinstance(value, datetime.datetime):
        return "datetime:" + value.isoformat()
    if isinstance(value, datetime.time):
        return "time:" + value.isoformat()
    return "str:" + str(value)


book = openpyxl.load_workbook(sys.argv[1])
first = book.worksheets[0]
print(json.dumps({
    "sheets": book.sheetnames,
    "rows": [[cell(c.value) for c in row] for row in first.iter_rows()],
    "widths": [[k, d.width] for k, d in sorted(first.column_dimensions.items()) if d.customWidth],
    "emptySheets": [s.max_row == 1 and s.max_column == 1 and s["A1"].value is None for s in book.worksheets[1:]],
}, ensure_ascii=False))
