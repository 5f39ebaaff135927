"""Writes dBASE fixtures with python3-dbf (an independent writer) into the directory argv[1].

dbase3.dbf (+ .dbt): dBASE III with memo, CP852, Slovak text, numbers, dates, logicals,
empty values and one deleted record (the second).
foxpro.dbf (+ .fpt): Visual FoxPro, CP1250, with I, B, Y, T and M fields.
"""
import datetime
import os
import sys

import dbf

out = sys.argv[1]

t = dbf.Table(os.path.join(out, 'dbase3.dbf'),
              'NAME C(24); QTY N(10,3); PRICE F(12,4); DAT D; OK L; NOTE M',
              codepage='cp852', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Ľščťžýáíé ĽŠČŤŽÝÁÍÉ', 12.5, 0.1234, datetime.date(2023, 2, 28), True, 'poznámka ľščť\nriadok 2'))
t.append(('zmazaný', 1, 1, datetime.date(2000, 1, 1), False, ''))
t.append(('', None, None, None, None, ''))
t.append(('  úvod', -1234.125, -0.5, datetime.date(1999, 12, 31), False, ''))
dbf.delete(t[1])
t.close()

t = dbf.Table(os.path.join(out, 'foxpro.dbf'),
              'NAME C(20); CNT I; RATIO B; PRICE Y; STAMP T; NOTE M',
              codepage='cp1250', dbf_type='vfp')
t.open(dbf.READ_WRITE)
t.append(('Žltý kôň', -42, 2.25, 12.3456, datetime.datetime(2023, 5, 6, 7, 8, 9), 'memo ťažký'))
t.append(('', 0, 0.0, 0, None, ''))
t.close()
