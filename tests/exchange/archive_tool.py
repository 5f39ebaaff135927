"""An independent reader and writer of the archive container, built on zlib and struct only.

read ARCHIVE OUTDIR      decodes the archive (following its volume files), writes the n-th
                         stored file to OUTDIR/n and prints a JSON description of the layout.
write ARCHIVE LAYOUT.json  writes an archive from a description:
                         {"title": "...", "entries": [{"name": "...", "time": 123,
                          "source": "path", "volume_after_blocks": 2}, ...]}
                         "volume_after_blocks" ends the volume after that many blocks of the
                         entry and continues the file in the next volume file.
"""
import json
import os
import struct
import sys
import zlib

CHUNK = 16384
SIGNATURE = b"EC2\x00"


def volume_name(archive, volume):
    base, _ = os.path.splitext(archive)
    return "%s.%03d" % (base, volume)


class Reader:
    def __init__(self, archive):
        self.archive = archive
        self.f = open(archive, "rb")

    def take(self, n):
        data = self.f.read(n)
        if len(data) != n:
            raise ValueError("archive ends early")
        return data

    def int32(self):
        return struct.unpack("<i", self.take(4))[0]

    def next_volume(self, volume):
        self.f.close()
        self.f = open(volume_name(self.archive, volume), "rb")

    def data_part(self, out):
        if self.take(4) != SIGNATURE:
            raise ValueError("bad signature")
        blocks = []
        while True:
            n = self.int32()
            if n == 0:
                return blocks
            raw = self.take(abs(n))
            if n > 0:
                d = zlib.decompressobj()
                data = d.decompress(raw)
                if not d.eof or d.unused_data or len(data) > CHUNK:
                    raise ValueError("bad compressed block")
            else:
                data = raw
            out.write(data)
            blocks.append([n, len(data)])


def read(archive, outdir):
    r = Reader(archive)
    title = r.take(r.int32()).decode("utf-8")
    total = r.int32()
    count = r.int32()
    entries, markers = [], []
    out = None
    while True:
        n = r.int32()
        if n == 0:
            break
        name = r.take(n).decode("utf-8")
        if name.startswith("NEXT:DISK"):
            markers.append(name)
            r.next_volume(int(name[9:]))
            entries[-1]["blocks"] += r.data_part(out)
            entries[-1]["parts"] += 1
            continue
        time = r.int32()
        if out:
            out.close()
        out = open(os.path.join(outdir, str(len(entries))), "wb")
        entries.append({"name": name, "time": time, "blocks": r.data_part(out), "parts": 1})
    if out:
        out.close()
    if r.f.read(1):
        raise ValueError("bytes after the end marker")
    print(json.dumps({"title": title, "total": total, "count": count, "entries": entries, "markers": markers}))


class Writer:
    def __init__(self, archive):
        self.archive = archive
        self.volume = 1
        self.f = open(archive, "wb")

    def int32(self, value):
        self.f.write(struct.pack("<i", value))

    def string(self, text):
        data = text.encode("utf-8")
        self.int32(len(data))
        self.f.write(data)

    def block(self, chunk):
        packed = zlib.compress(chunk, 1)
        if len(packed) <= CHUNK:
            self.int32(len(packed))
            self.f.write(packed)
        else:
            self.int32(-len(chunk))
            self.f.write(chunk)

    def next_volume(self):
        self.volume += 1
        self.int32(0)
        self.string("NEXT:DISK%03d" % self.volume)
        self.f.close()
        self.f = open(volume_name(self.archive, self.volume), "wb")
        self.f.write(SIGNATURE)


def write(archive, spec_path):
    with open(spec_path) as f:
        layout = json.load(f)
    entries = layout["entries"]
    sources = [open(e["source"], "rb").read() for e in entries]
    w = Writer(archive)
    w.string(layout.get("title", ""))
    w.int32(sum(len(s) for s in sources))
    w.int32(len(entries))
    for entry, data in zip(entries, sources):
        w.string(entry["name"])
        w.int32(entry["time"])
        w.f.write(SIGNATURE)
        for i in range(0, len(data), CHUNK):
            if i == CHUNK * entry.get("volume_after_blocks", -1):
                w.next_volume()
            w.block(data[i:i + CHUNK])
        w.int32(0)
    w.int32(0)
    w.f.close()


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2], sys.argv[3])
    else:
        write(sys.argv[2], sys.argv[3])
