#!/usr/bin/python3
# Turns a fresh database directory (vaxolctl init DIR) into a larger installation whose tables
# have the older structure, for trying the upgrade tool on it:
#   vaxolctl init DIR && /usr/bin/python3 scripts/old-installation.py DIR && vaxolupg
# Twelve stores with 50 000 movements each (POHYBY without VAHA), 60 000 firms and customers
# with NAME 30 wide, and 20 000 rows in each transfer table (YFIRMY with NAME 30 wide, YTOVARY
# without GROUPSN, YPOHYBY without VAHA). Needs Debian's python3 with python3-dbf.
import os, random, shutil, sqlite3, sys
import dbf

root = sys.argv[1].rstrip('/') + '/'
random.seed(7)
letters = 'aáäbcčdďeéfghiíjklĺľmnňoóôpqrŕsštťuúvwxyýzž'
def name30():
    w = ''.join(random.choice(letters) for _ in range(29))
    return w[0].upper() + w[1:] + 'a'

def old_db(path, sql_from, sql_to, rows=None, columns=None):
    con = sqlite3.connect(path)
    items = con.execute("select type, name, sql from sqlite_master where sql is not null").fetchall()
    con.close()
    os.remove(path)
    con = sqlite3.connect(path)
    for kind, name, sql in items:
        if kind == 'table':
            con.execute(sql.replace(sql_from, sql_to))
    if rows:
        con.executemany("insert into %s (%s) values (%s)" % (items[0][1], ','.join(columns), ','.join('?' * len(columns))), rows)
    for kind, name, sql in items:
        if kind == 'index':
            con.execute(sql)
    con.commit()
    con.close()

sample = root + 'SAMPLE/STOCK/'
old_db(sample + 'Pohyby.db', ', "VAHA" FLOAT', '')
for year in ('2022', '2023', '2024'):
    for store in ('01', '02', '03', '04'):
        d = '%s%s/STOCKS/%s/' % (root, year, store)
        os.makedirs(d, exist_ok=True)
        for f in os.listdir(sample):
            shutil.copy(sample + f, d + f)
        con = sqlite3.connect(d + 'Pohyby.db')
        con.executemany('insert into POHYBY values (?,?,?,?,?,?,?,?)',
                        ((i, i % 900, i % 5000, '%s-%02d-%02d' % (year, 1 + i % 12, 1 + i % 28), 1.0, 10.0, 1.0, 10.0)
                         for i in range(1, 50001)))
        con.commit()
        con.close()

for shared in ('', 'SAMPLE/SHARED/'):
    n = 60000 if shared == '' else 0
    old_db(root + shared + 'Firmy.db', '"NAME" CHAR(34)', '"NAME" CHAR(30)',
           [(i, name30(), '%08d' % i, 'N', 'Y') for i in range(1, n + 1)], ['IDCIS', 'NAME', 'ICO', 'AFIRMA', 'ZAUJEM'])
    old_db(root + shared + 'Zakazn.db', '"NAME" CHAR(34)', '"NAME" CHAR(30)',
           [(i, name30(), 'Žilina') for i in range(1, n + 1)], ['INTFIRMA', 'NAME', 'CITY'])

def old_dbf(directory, name, change, records):
    src = dbf.Table(root + 'SAMPLE/TRANSFER/' + name)
    src.open()
    specs = [s for s in src.structure() if change(s) is not None]
    # The dbf module writes dBASE III numbers of at most 19 digits.
    specs = [change(s).replace('N(20,', 'N(19,') for s in specs]
    src.close()
    t = dbf.Table(directory + name + '.tmp.dbf', '; '.join(specs), codepage='cp852', dbf_type='db3')
    t.open(dbf.READ_WRITE)
    for r in records:
        t.append(r)
    t.close()
    os.replace(directory + name + '.tmp.dbf', directory + name)

for directory in (root + 'TRANSFER/', root + 'SAMPLE/TRANSFER/'):
    n = 20000 if directory.endswith('/TRANSFER/') and 'SAMPLE' not in directory else 0
    old_dbf(directory, 'YFIRMY.DBF', lambda s: s.replace('name C(34)', 'name C(30)'),
            [{'intfirma': str(i), 'name': name30()} for i in range(n)])
    old_dbf(directory, 'YTOVARY.DBF', lambda s: None if s.startswith('groupsn') else s,
            [{'ref': str(i), 'fullname': name30()} for i in range(n)])
    old_dbf(directory, 'YPOHYBY.DBF', lambda s: None if s.startswith('vaha') else s,
            [{'ref': str(i), 'outamnt': i % 10} for i in range(n)])
