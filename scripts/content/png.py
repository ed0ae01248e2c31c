"""Reads and writes the PNG images of the content build without any image library: 8-bit RGBA,
and 8-bit palette images for pictures that have few colours."""
import struct
import zlib


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def encode_rgba(width, height, rows):
    """`rows`: `height` byte strings of `width` RGBA pixels each, from the top."""
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def decode_rgba(data):
    """(width, height, rows) of an 8-bit RGBA PNG without interlacing, as the game's screenshots
    and icon renders are written; ValueError for anything else."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None or header[2:] != (8, 6, 0, 0, 0):
        raise ValueError("not an 8-bit RGBA PNG without interlacing")
    width, height = header[0], header[1]
    raw = zlib.decompress(b"".join(idat))
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(4, stride):
                row[i] = (row[i] + row[i - 4]) & 255
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = row[i - 4] if i >= 4 else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = row[i - 4] if i >= 4 else 0
                b = previous[i]
                c = previous[i - 4] if i >= 4 else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise ValueError("unknown row filter %d" % kind)
        rows.append(bytes(row))
        previous = row
    return width, height, rows


def quantize(rows, colors=256):
    """A palette of at most `colors` RGBA entries for the pixels of `rows` and every pixel's index,
    by median cut over the distinct colours (each weighted by how often it occurs). Fully
    transparent pixels share one entry. Entries are sorted by alpha, so the transparency chunk
    ends at the last entry that is not opaque. Deterministic: ties break on the colour values."""
    counts = {}
    for row in rows:
        for i in range(0, len(row), 4):
            c = tuple(row[i:i + 4]) if row[i + 3] else (0, 0, 0, 0)
            counts[c] = counts.get(c, 0) + 1
    def box_of(members):
        spans = [max(c[k] for c in members) - min(c[k] for c in members) for k in range(4)]
        return (members, spans, sum(counts[c] for c in members))
    boxes = [box_of(sorted(counts))]
    while len(boxes) < colors:
        # Split the box whose widest channel is widest (and then the most used one).
        best, best_key = None, None
        for n, (members, spans, weight) in enumerate(boxes):
            if len(members) < 2:
                continue
            key = (max(spans), weight, -n)
            if best_key is None or key > best_key:
                best, best_key = n, key
        if best is None:
            break
        members, spans, total = boxes[best]
        channel = spans.index(max(spans))
        members = sorted(members, key=lambda c: (c[channel], c))
        run, cut = 0, 1
        for cut in range(1, len(members)):
            run += counts[members[cut - 1]]
            if run * 2 >= total:
                break
        boxes[best:best + 1] = [box_of(members[:cut]), box_of(members[cut:])]
    palette, entry_of = [], {}
    for box, _, weight in boxes:
        mean = tuple((sum(c[k] * counts[c] for c in box) + weight // 2) // weight for k in range(4))
        if mean[3] == 0:
            mean = (0, 0, 0, 0)
        for c in box:
            entry_of[c] = mean
        palette.append(mean)
    palette = sorted(set(palette), key=lambda c: (c[3], c))
    index = {c: i for i, c in enumerate(palette)}
    out = []
    for row in rows:
        line = bytearray()
        for i in range(0, len(row), 4):
            c = tuple(row[i:i + 4]) if row[i + 3] else (0, 0, 0, 0)
            line.append(index[entry_of[c]])
        out.append(bytes(line))
    return palette, out


def encode_palette(width, height, palette, rows):
    """An 8-bit palette PNG: `palette` RGBA entries (at most 256), `rows` of one index per pixel."""
    plte = b"".join(bytes(c[:3]) for c in palette)
    alphas = [c[3] for c in palette]
    while alphas and alphas[-1] == 255:
        alphas.pop()
    raw = b"".join(b"\x00" + row for row in rows)
    chunks = _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)) + _chunk(b"PLTE", plte)
    if alphas:
        chunks += _chunk(b"tRNS", bytes(alphas))
    return b"\x89PNG\r\n\x1a\n" + chunks + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")
