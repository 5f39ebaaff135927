"""Writes the accounting program's firm table (Ufirmy.dbf) with python3-dbf, code page 852.

usage: write_ufirmy.py FILE [INTFIRMA|ICO|DIC|NAME|STREET|CITY|ZIPCODE]...
"""
import sys

import dbf


def main():
    path = sys.argv[1]
    table = dbf.Table(
        path,
        "INTFIRMA C(10); ICO C(8); DIC C(14); NAME C(30); STREET C(30); CITY C(20); ZIPCODE C(6)",
        codepage="cp852",
    )
    table.open(dbf.READ_WRITE)
    for row in sys.argv[2:]:
        table.append(tuple(row.split("|")))
    table.close()


if __name__ == "__main__":
    main()
