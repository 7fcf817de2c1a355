"""Writes payout export rows with Python's csv module, an independent writer.

Usage: payout_csv_writer.py ROWS_JSON OUT DELIMITER LINE_END ENCODING QUOTING
ROWS_JSON holds a list of rows (lists of texts). DELIMITER is "comma",
"semicolon" or "tab"; LINE_END "crlf", "lf" or "cr"; ENCODING a Python codec
("utf-8", "utf-8-sig" for a byte-order mark, "latin-1"); QUOTING "minimal" or
"all".
"""
import csv
import json
import sys

rows_file, out, delimiter, line_end, encoding, quoting = sys.argv[1:7]
with open(rows_file, encoding="utf-8") as f:
    rows = json.load(f)
with open(out, "w", encoding=encoding, newline="") as f:
    writer = csv.writer(
        f,
        delimiter={"comma": ",", "semicolon": ";", "tab": "\t"}[delimiter],
        lineterminator={"crlf": "\r\n", "lf": "\n", "cr": "\r"}[line_end],
        quoting={"minimal": csv.QUOTE_MINIMAL, "all": csv.QUOTE_ALL}[quoting],
    )
    writer.writerows(rows)
