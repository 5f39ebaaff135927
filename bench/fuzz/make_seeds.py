"""Writes the tiny seed inputs of the fuzz targets (run.sh calls it; nothing here is kept in git).

make_seeds.py archive DIR   archives in the container format, one of them split into volumes
                            (joined with the separator ArchiveRestoreFuzz.cpp splits at)
make_seeds.py dbase DIR     small dBASE tables with every field type the reader knows
"""
import os
import struct
import sys
import zlib

SEPARATOR = b"\n@VOL@\n"
SIGNATURE = b"EC2\x00"
CHUNK = 16384


def int32(value):
    return struct.pack("<i", value)


def string(text):
    return int32(len(text)) + text


def blocks(data, stored=False):
    out = b""
    for i in range(0, len(data), CHUNK):
        chunk = data[i:i + CHUNK]
        packed = zlib.compress(chunk, 1)
        if stored or len(packed) > CHUNK:
            out += int32(-len(chunk)) + chunk
        else:
            out += int32(len(packed)) + packed
    return out


def archive(files, title=b""):
    total = sum(len(data) for _, data in files)
    out = string(title) + int32(total) + int32(len(files))
    for name, data in files:
        out += string(name) + int32(0x52A56000) + SIGNATURE + blocks(data) + int32(0)
    return out + int32(0)


def archives(directory):
    table = b"".join(b"%06d;Tovar %d;%d.50\r\n" % (i, i, i) for i in range(1200))
    seeds = {
        "one.dat": archive([(b"c:\\vaxol\\temp\\export.ini", b"[Vaxol EXPORT]\r\nTYP EXPORTU=ALLDATA\r\n")]),
        "empty_file.dat": archive([(b"c:\\a\\empty.db", b"")]),
        "paths.dat": archive([(b"c:\\x\\sub\\pohyby.db", table[:5000]), (b"..\\secret.txt", b"x"),
                              (b"c:\\outside\\x.txt", b"y")], title=b"Vaxol"),
    }
    # Two volumes: the first file continues in "a.002" after its first block.
    data = table[:CHUNK * 2]
    first = (string(b"") + int32(len(data) + 3) + int32(2) + string(b"c:\\a\\tovary.db") + int32(0x52A56000)
             + SIGNATURE + blocks(data[:CHUNK]) + int32(0) + string(b"NEXT:DISK002"))
    second = (SIGNATURE + blocks(data[CHUNK:], stored=True) + int32(0) + string(b"c:\\a\\b.txt") + int32(0)
              + SIGNATURE + blocks(b"abc") + int32(0) + int32(0))
    seeds["volumes.dat"] = first + SEPARATOR + second
    for name, content in seeds.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(content)


def dbase_table(version, fields, records, language=0x64):
    record_length = 1 + sum(length for _, _, length, _ in fields)
    header_length = 32 + 32 * len(fields) + 1
    out = struct.pack("<B3BIHH", version, 124, 3, 1, len(records), header_length, record_length)
    out += b"\x00" * 16 + bytes([0, language]) + b"\x00\x00"
    for name, kind, length, decimals in fields:
        out += name.ljust(11, b"\x00") + kind + b"\x00" * 4 + bytes([length % 256, decimals]) + b"\x00" * 14
    out += b"\x0d"
    for record in records:
        out += b" " + record
    return out + b"\x1a"


def dbases(directory):
    fields = [(b"REF", b"C", 14, 0), (b"CENA", b"N", 12, 4), (b"DATUM", b"D", 8, 0), (b"ZAUJEM", b"L", 1, 0),
              (b"POCET", b"I", 4, 0), (b"VAHA", b"B", 8, 0), (b"SUMA", b"Y", 8, 0), (b"CAS", b"T", 8, 0)]
    record = (b"12345         " + b"     12.5000" + b"20240301" + b"T" + struct.pack("<i", 7) + struct.pack("<d", 1.5)
              + struct.pack("<q", 125000) + struct.pack("<ii", 2460371, 3600000))
    seeds = {
        "types.dbf": dbase_table(0x30, fields, [record, record.replace(b"12345", b"99999")]),
        "plain.dbf": dbase_table(0x03, [(b"NAZOV", b"C", 30, 0), (b"MNOZSTVO", b"N", 10, 2)],
                                 [("Mlieko \x9f".encode("latin-1").ljust(30) + b"     10.00")], language=0),
        "memo.dbf": dbase_table(0x83, [(b"POZN", b"M", 10, 0)], [b"         1"]),
    }
    for name, content in seeds.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(content)


if __name__ == "__main__":
    os.makedirs(sys.argv[2], exist_ok=True)
    {"archive": archives, "dbase": dbases}[sys.argv[1]](sys.argv[2])
