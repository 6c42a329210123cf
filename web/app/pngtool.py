"""Reads and writes 8-bit PNGs (grey, grey+alpha, RGB, RGBA, palette) and scales them, enough to make
the page's icons from the game's own pictures without an image library."""
import struct
import zlib


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read(path):
    """(width, height, rows of RGBA bytes) of an 8-bit PNG; raises ValueError for anything else."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, palette, alpha = 8, [], None, None
    width = height = depth = colour = interlace = None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            alpha = body
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if width is None or depth != 8 or interlace != 0 or colour not in (0, 2, 3, 4, 6):
        raise ValueError(path + ": only 8-bit, non-interlaced PNGs are read")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                upleft = prev[i - channels] if i >= channels else 0
                line[i] = (line[i] + _paeth(left, prev[i], upleft)) & 255
        rows.append(line)
        prev = line
    out = []
    for line in rows:
        rgba = bytearray(width * 4)
        for x in range(width):
            if colour == 6:
                rgba[4 * x:4 * x + 4] = line[4 * x:4 * x + 4]
            elif colour == 2:
                rgba[4 * x:4 * x + 4] = bytes(line[3 * x:3 * x + 3]) + b"\xff"
            elif colour == 0:
                rgba[4 * x:4 * x + 4] = bytes([line[x]] * 3) + b"\xff"
            elif colour == 4:
                rgba[4 * x:4 * x + 4] = bytes([line[2 * x]] * 3 + [line[2 * x + 1]])
            else:
                i = line[x]
                a = alpha[i] if alpha and i < len(alpha) else 255
                rgba[4 * x:4 * x + 4] = palette[3 * i:3 * i + 3] + bytes([a])
        out.append(rgba)
    return width, height, out


def write(path, width, height, rows):
    """Writes RGBA rows as an 8-bit RGBA PNG."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def square_icon(picture, size, background):
    """The picture's centre square scaled to size x size (box filter), laid on an opaque background
    colour (r, g, b): an icon a home screen shows as it is."""
    width, height, rows = picture
    side = min(width, height)
    x0, y0 = (width - side) // 2, (height - side) // 2
    out = []
    for y in range(size):
        sy0, sy1 = y0 + y * side // size, y0 + max((y + 1) * side // size, y * side // size + 1)
        line = bytearray(size * 4)
        for x in range(size):
            sx0, sx1 = x0 + x * side // size, x0 + max((x + 1) * side // size, x * side // size + 1)
            acc = [0, 0, 0, 0]
            count = 0
            # At most 4 x 4 samples a pixel: enough for an icon, quick in Python.
            ystep = max(1, (sy1 - sy0) // 4)
            xstep = max(1, (sx1 - sx0) // 4)
            for sy in range(sy0, sy1, ystep):
                src = rows[sy]
                for sx in range(sx0, sx1, xstep):
                    a = src[4 * sx + 3]
                    acc[0] += src[4 * sx] * a
                    acc[1] += src[4 * sx + 1] * a
                    acc[2] += src[4 * sx + 2] * a
                    acc[3] += a
                    count += 1
            cover = acc[3] / (255.0 * count)
            for c in range(3):
                value = acc[c] / acc[3] if acc[3] else 0
                line[4 * x + c] = int(round(value * cover + background[c] * (1 - cover)))
            line[4 * x + 3] = 255
        out.append(line)
    return size, size, out
