"""Reads X11 PCF bitmap fonts: glyphs by code point with their metrics and rows."""
import gzip
import struct

PROPERTIES, ACCELERATORS, METRICS, BITMAPS, ENCODINGS = 1, 2, 4, 8, 32


class Glyph:
    def __init__(self, left, right, width, ascent, descent, rows):
        self.left, self.right, self.width = left, right, width
        self.ascent, self.descent = ascent, descent
        self.rows = rows  # one int per row, bit (right - left - 1 - x) is pixel x of the ink


class Font:
    def __init__(self, ascent, descent, glyphs):
        self.ascent, self.descent = ascent, descent
        self.glyphs = glyphs  # code point -> Glyph


def _tables(data):
    if data[:4] != b'\x01fcp':
        raise ValueError('not a PCF font')
    count, = struct.unpack('<i', data[4:8])
    tables = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack('<iiii', data[8 + 16 * i:24 + 16 * i])
        tables[kind] = (fmt, offset)
    return tables


def _reader(data, offset):
    fmt, = struct.unpack('<i', data[offset:offset + 4])
    order = '>' if fmt & 4 else '<'
    pos = [offset + 4]

    def take(code):
        value = struct.unpack_from(order + code, data, pos[0])
        pos[0] += struct.calcsize(code)
        return value if len(value) > 1 else value[0]
    return fmt, take


def _metrics(data, offset):
    fmt, take = _reader(data, offset)
    result = []
    if fmt & 0x100:
        for _ in range(take('h')):
            l, r, w, a, d = (b - 0x80 for b in take('5B'))
            result.append((l, r, w, a, d))
    else:
        for _ in range(take('i')):
            result.append(take('6h')[:5])
    return result


def load(path):
    data = gzip.open(path).read() if path.endswith('.gz') else open(path, 'rb').read()
    tables = _tables(data)

    fmt, take = _reader(data, tables[ACCELERATORS][1])
    take('8B')
    ascent, descent = take('i'), take('i')

    metrics = _metrics(data, tables[METRICS][1])

    fmt, take = _reader(data, tables[BITMAPS][1])
    count = take('i')
    offsets = [take('i') for _ in range(count)]
    sizes = [take('i') for _ in range(4)]
    base = _reader(data, tables[BITMAPS][1])[0]
    start = tables[BITMAPS][1] + 4 + 4 + 4 * count + 16
    pad = 1 << (fmt & 3)
    msbit = bool(fmt & 8)
    msbyte = bool(fmt & 4)
    unit = 1 << ((fmt >> 4) & 3)
    del base, sizes

    fmt, take = _reader(data, tables[ENCODINGS][1])
    min2, max2, min1, max1, _default = take('5h')
    codes = {}
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            index = take('H')
            if index != 0xFFFF:
                codes[(b1 << 8) | b2] = index

    glyphs = {}
    for code, index in codes.items():
        l, r, w, a, d = metrics[index]
        ink = r - l
        stride = ((ink + pad * 8 - 1) // (pad * 8)) * pad if ink > 0 else 0
        rows = []
        at = start + offsets[index]
        for y in range(a + d):
            raw = bytearray(data[at + y * stride:at + (y + 1) * stride])
            if not msbyte and unit > 1:
                for k in range(0, len(raw), unit):
                    raw[k:k + unit] = raw[k:k + unit][::-1]
            bits = 0
            for x in range(ink):
                byte = raw[x // 8]
                bit = (byte >> (7 - x % 8)) & 1 if msbit else (byte >> (x % 8)) & 1
                bits = (bits << 1) | bit
            rows.append(bits)
        glyphs[code] = Glyph(l, r, w, a, d, rows)
    return Font(ascent, descent, glyphs)
