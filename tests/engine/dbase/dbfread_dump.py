"""Prints a dBASE table as JSON, read with python3-dbfread (an independent reader).

{"fields": [[name, type, length, decimals], ...], "encoding": ..., "records": [[...], ...],
 "deleted": [[...], ...]}; dates and date-times as ISO text, numbers as numbers.
"""
import datetime
import decimal
import json
import sys

from dbfread import DBF


def plain(value):
    if isinstance(value, (datetime.date, datetime.datetime)):
        return value.isoformat()
    if isinstance(value, decimal.Decimal):
        return float(value)
    if isinstance(value, bytes):
        return value.decode('latin-1')
    return value


table = DBF(sys.argv[1], load=True, char_decode_errors='strict')
result = {
    'fields': [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
    'encoding': table.encoding,
    'records': [[plain(v) for v in r.values()] for r in table.records],
    'deleted': [[plain(v) for v in r.values()] for r in table.deleted],
}
sys.stdout.buffer.write(json.dumps(result, ensure_ascii=False).encode('utf-8'))
