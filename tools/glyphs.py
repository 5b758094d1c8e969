"""What both font generators share: code page 437 as Unicode, glyph lookup in a console
font, and the glyph pictures drawn for this package."""
import os

HEIGHT = 14

_LOW = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
# The character each code page 437 byte shows on screen.
CP437_UNICODE = [ord(c) for c in _LOW] + [ord(bytes([b]).decode('cp437')) for b in range(32, 256)]
CP437_UNICODE[0x7F] = 0x2302
# Stand-ins a console font may carry under another code point.
ALIASES = {0x25BA: [0x25B6], 0x25C4: [0x25C0]}


def console_index(table, u):
    """The glyph index of Unicode character u in a console font's table, or None."""
    index = table.get(u)
    for alias in ALIASES.get(u, []):
        if index is None:
            index = table.get(alias)
    return index


def pictures(path):
    """Glyph pictures: a line '0xNN', then 14 lines of 8 '#'/'.' characters."""
    result, code, rows = {}, None, []
    if not os.path.exists(path):
        return result
    for line in open(path, encoding='utf-8'):
        line = line.rstrip('\n')
        if line.startswith('0x'):
            code, rows = int(line.split()[0], 16), []
        elif code is not None and len(line) == 8 and set(line) <= set('#.'):
            rows.append(int(line.replace('.', '0').replace('#', '1'), 2))
            if len(rows) == HEIGHT:
                result[code] = bytes(rows)
                code = None
    return result
