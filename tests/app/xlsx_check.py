"""Reads an Excel workbook back with openpyxl and compares it with the CSV of the same result set.

Usage: xlsx_check.py WORKBOOK CSV SEPARATOR DECIMAL DATEORDER
  DATEORDER is "dmy" (the export's short dates, "7. 3. 2024") or "ymd" (ISO dates).

Prints one line per column: name, the kinds of its cells (number, date, text, empty), the number
format of its first filled cell and its width; then "header bold frozen" facts. Every cell whose
value differs from the CSV's is reported on a line starting with "DIFF" and the exit code is 1.
"""
import csv
import datetime
import io
import re
import sys

import openpyxl


def main():
    book_path, csv_path, sep, decimal, order = sys.argv[1:6]
    sheet = openpyxl.load_workbook(book_path).active
    text = open(csv_path, "rb").read().decode("utf-8")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=sep, quotechar='"'))
    rows = [r for r in rows if r]
    if rows and rows[0] and rows[0][-1] == "":
        rows = [r[:-1] for r in rows]  # every value is followed by the separator

    cells = [[c for c in row] for row in sheet.iter_rows()]
    diffs = []
    if len(cells) != len(rows):
        diffs.append(f"DIFF rows {len(cells)} != {len(rows)}")
    for r, (book_row, csv_row) in enumerate(zip(cells, rows)):
        if len(book_row) < len(csv_row):
            book_row = book_row + [None] * (len(csv_row) - len(book_row))
        for c, expected in enumerate(csv_row):
            cell = book_row[c]
            value = cell.value if cell is not None else None
            if not same(value, expected, decimal, order):
                diffs.append(f"DIFF row {r + 1} column {c + 1}: {value!r} != {expected!r}")

    header = cells[0] if cells else []
    for c, head in enumerate(header):
        kinds = []
        number_format = "-"
        for row in cells[1:]:
            cell = row[c] if c < len(row) else None
            kind = kind_of(cell.value if cell is not None else None)
            if kind not in kinds:
                kinds.append(kind)
            if kind != "empty" and number_format == "-":
                number_format = cell.number_format
        letter = openpyxl.utils.get_column_letter(c + 1)
        width = sheet.column_dimensions[letter].width
        print(f"{head.value} {'/'.join(kinds) or 'none'} {number_format} {width:.1f}")
    print("header bold" if header and all(h.font.b for h in header) else "header not bold")
    print(f"frozen {sheet.freeze_panes}")
    for line in diffs:
        print(line)
    return 1 if diffs else 0


def kind_of(value):
    if value is None:
        return "empty"
    if isinstance(value, bool):
        return "bool"
    if isinstance(value, (int, float)):
        return "number"
    if isinstance(value, datetime.datetime):
        return "date"
    return "text"


def same(value, expected, decimal, order):
    if expected == "":
        return value is None
    if isinstance(value, bool) or value is None:
        return False
    if isinstance(value, (int, float)):
        try:
            number = float(expected.replace(decimal, "."))
        except ValueError:
            return False
        return abs(number - value) <= 1e-9 * max(1.0, abs(number))
    if isinstance(value, datetime.datetime):
        parts = [int(p) for p in re.findall(r"\d+", expected)]
        if len(parts) != 3:
            return False
        day, month, year = parts if order == "dmy" else reversed(parts)
        if year < 100:
            year += 2000
        return value.date() == datetime.date(year, month, day)
    return value == expected


if __name__ == "__main__":
    sys.exit(main())
