#!/usr/bin/env python3
"""Makes the game's bitmap fonts from BDF (or PCF) bitmap fonts.

For each font it writes, below the data directory:
  fonts/<name>.font  the font definition: one glyph per character, each an image of
                     fonts/<name>.raw
  fonts/<name>.raw   the glyph images as one set of paletted cells of one size, cell n
                     holding the character with code point n (Latin-1)
and, shared by all fonts, fonts/fonts.png: their palette (16 x 16 pixels, one colour each):
index 0 transparent, 1 the ink (near white, so a label's tint colours it), 2 the shadow
(near black) drawn one pixel below and right of the ink, which keeps the text legible on
light and dark backgrounds alike.

  fontgen.py DATA_DIR NAME=FONT_FILE [NAME=FONT_FILE ...]

A ".pcf" or ".pcf.gz" input is converted with pcf2bdf first. The input's encoding must be
ISO 8859-1 (or ISO 10646 for its first 256 code points).
"""
import gzip
import os
import struct
import subprocess
import sys
import zlib

INK, SHADOW = 1, 2
PALETTE = {0: (0, 0, 0, 0), INK: (236, 236, 236, 255), SHADOW: (24, 24, 28, 255)}
# The characters a font defines: printable ASCII and the printable upper half of Latin-1.
CODEPOINTS = list(range(33, 127)) + list(range(161, 256))


def read_bdf_text(path):
    if path.endswith(".pcf") or path.endswith(".pcf.gz"):
        data = open(path, "rb").read()
        if path.endswith(".gz"):
            data = gzip.decompress(data)
        return subprocess.run(["pcf2bdf"], input=data, capture_output=True, check=True).stdout.decode("latin-1")
    return open(path, encoding="latin-1").read()


def parse_bdf(text):
    """The font's ascent, descent and glyphs: code point -> (w, h, xoff, yoff, rows)."""
    ascent = descent = None
    glyphs = {}
    lines = iter(text.splitlines())
    for line in lines:
        words = line.split()
        if not words:
            continue
        if words[0] == "FONT_ASCENT":
            ascent = int(words[1])
        elif words[0] == "FONT_DESCENT":
            descent = int(words[1])
        elif words[0] == "STARTCHAR":
            code, bbx, rows = None, None, []
            for line in lines:
                words = line.split()
                if words[0] == "ENCODING":
                    code = int(words[1])
                elif words[0] == "BBX":
                    bbx = tuple(int(v) for v in words[1:5])
                elif words[0] == "BITMAP":
                    for line in lines:
                        if line.strip() == "ENDCHAR":
                            break
                        rows.append(int(line.strip(), 16) if line.strip() else 0)
                    break
            if code is not None and bbx is not None and 0 <= code < 256:
                w, h, _, _ = bbx
                width_bits = (w + 7) // 8 * 8
                glyphs[code] = bbx + ([[(r >> (width_bits - 1 - x)) & 1 for x in range(w)] for r in rows],)
    if ascent is None or descent is None:
        raise SystemExit("no FONT_ASCENT/FONT_DESCENT in the font")
    return ascent, descent, glyphs


def make_cells(ascent, descent, glyphs):
    """One cell per code point 0-255, (width, height, bytes), the ink with its shadow."""
    left = min(min(g[2] for g in glyphs.values()), 0)
    width = max(g[0] + g[2] - left for g in glyphs.values()) + 1
    height = ascent + descent + 1
    cells = bytearray(256 * width * height)
    for code, (w, h, xoff, yoff, bits) in glyphs.items():
        if code not in CODEPOINTS:
            continue
        base = code * width * height
        top = ascent - (yoff + h)
        for layer, (dx, dy) in ((SHADOW, (1, 1)), (INK, (0, 0))):
            for y, row in enumerate(bits):
                for x, bit in enumerate(row):
                    px, py = x + xoff - left + dx, y + top + dy
                    if bit and 0 <= px < width and 0 <= py < height:
                        cells[base + py * width + px] = layer
    return width, height, bytes(cells)


def png(width, height, rgba_rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rgba_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def xml_text(c):
    return {"&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;"}.get(c, c)


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    data_dir = argv[1]
    fonts_dir = os.path.join(data_dir, "fonts")
    os.makedirs(fonts_dir, exist_ok=True)
    palette = [PALETTE.get(i, (0, 0, 0, 255)) for i in range(256)]
    with open(os.path.join(fonts_dir, "fonts.png"), "wb") as f:
        f.write(png(16, 16, [palette[y * 16:(y + 1) * 16] for y in range(16)]))
    for spec in argv[2:]:
        name, source = spec.split("=", 1)
        ascent, descent, glyphs = parse_bdf(read_bdf_text(source))
        width, height, cells = make_cells(ascent, descent, glyphs)
        with open(os.path.join(fonts_dir, name + ".raw"), "wb") as f:
            f.write(cells)
        space = max(2, glyphs.get(32, (width - 1,))[0] - 1)
        out = ['<?xml version="1.0" encoding="UTF-8"?>',
               "<!-- Made by tools/fontgen/fontgen.py from %s; do not edit. -->" % os.path.basename(source),
               "<vantorel>",
               '  <morvfont name="%s" height="%d" spacewidth="%d" kerning="1" palette="fonts/fonts.png">'
               % (name, height, space)]
        for code in CODEPOINTS:
            if code in glyphs:
                out.append('    <glyph string="%s" glyph="RAW:fonts/%s.raw:%d:%d:%d"/>'
                           % (xml_text(chr(code)), name, width, height, code))
        out += ["  </morvfont>", "</vantorel>", ""]
        with open(os.path.join(fonts_dir, name + ".font"), "w", encoding="utf-8") as f:
            f.write("\n".join(out))
        print("%s: %d glyphs, cells %d x %d" % (name, sum(c in glyphs for c in CODEPOINTS), width, height))


if __name__ == "__main__":
    main(sys.argv)
