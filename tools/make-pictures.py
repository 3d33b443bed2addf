#!/usr/bin/env python3
"""Draws the program's pictures: window icon, main-window picture, info logo,
the close icon of the info window, and the program's icon for Windows
(kavelin.ico). Run it to make them anew; the files are
committed so the build needs nothing but Qt. Each picture is written twice:
as PNG, to look at, and as raw pixels (.rgba), which the program reads: an
8-byte mark "KAVPIC2\\0", then width, height and flags as 32-bit
little-endian numbers (flag 1: every pixel opaque), then the rows, top row
first, of 32-bit little-endian pixels 0xAARRGGBB with the colour multiplied
by its alpha, the form Qt paints from, so that nothing is converted at the
start."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "windows", "pictures")


def write_png(name, width, height, pixel, grey=False):
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            value = pixel(x, y)
            row.extend([value] if grey else value)
        rows.append(bytes(row))
    colour = 0 if grey else 6  # greyscale or RGBA
    header = struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
    pixels = []
    for y in range(height):
        for x in range(width):
            value = pixel(x, y)
            r, g, b, a = (value, value, value, 255) if grey else value
            # Rounded as Qt premultiplies.
            pixels.append((a << 24) | (premultiply(r, a) << 16) | (premultiply(g, a) << 8) | premultiply(b, a))
    opaque = all(p >> 24 == 255 for p in pixels)
    raw = bytearray(b"KAVPIC2\0" + struct.pack("<III", width, height, 1 if opaque else 0))
    raw.extend(struct.pack("<%dI" % len(pixels), *pixels))
    with open(os.path.join(OUT, name.replace(".png", ".rgba")), "wb") as f:
        f.write(raw)


def write_ico(name, sizes, pixel, design=32):
    """A Windows icon file with the picture at each size, drawn from its
    design size with 4 x 4 samples a pixel; uncompressed 32-bit images, which
    every resource compiler and Windows version take."""
    images = []
    for size in sizes:
        rows = []
        for y in range(size):
            row = []
            for x in range(size):
                total = [0, 0, 0, 0]
                for sy in range(4):
                    for sx in range(4):
                        px = int((x + (sx + 0.5) / 4) * design / size)
                        py = int((y + (sy + 0.5) / 4) * design / size)
                        r, g, b, a = pixel(px, py)
                        total = [total[0] + r * a, total[1] + g * a, total[2] + b * a, total[3] + a]
                alpha = total[3]
                colour = [clamp(c / alpha) if alpha else 0 for c in total[:3]]
                row.append((colour[0], colour[1], colour[2], clamp(alpha / 16)))
            rows.append(row)
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        data = bytearray(header)
        for row in reversed(rows):  # bottom row first
            for r, g, b, a in row:
                data.extend((b, g, r, a))
        mask_stride = (size + 31) // 32 * 4
        data.extend(b"\0" * mask_stride * size)  # the alpha channel decides
        images.append((size, bytes(data)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out.extend(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset))
        offset += len(data)
    for _, data in images:
        out.extend(data)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(out)


def premultiply(c, a):
    t = c * a
    return (t + (t >> 8) + 0x80) >> 8


def clamp(v):
    return max(0, min(255, int(round(v))))


def gear(x, y, cx, cy, r, teeth, depth):
    """Distance-like value: > 0 inside a gear outline with a bore."""
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    edge = r + depth * (1 if math.cos(a * teeth) > 0 else -1) * 0.5
    return edge - d, d


def main_picture(x, y):
    # A machined gear lit from the upper left, on a soft studio backdrop.
    w, h = 109, 151
    back = 70 + 90 * (1 - y / h) + 10 * math.sin(x / 9.0)
    inside, d = gear(x, y, 54, 62, 36, 12, 8)
    if inside > 0 and d > 11:
        nx, ny = (x - 54) / max(d, 1), (y - 62) / max(d, 1)
        light = 150 + 70 * (-nx * 0.6 - ny * 0.8) + 25 * math.cos(d / 3.0)
        return clamp(light)
    if inside > -1.5 and d > 10:
        return clamp(back * 0.4)
    # A shaft below the gear.
    if 48 <= x <= 60 and 98 <= y <= 140:
        return clamp(120 + 80 * math.cos((x - 54) / 7.0))
    if d <= 11 and d >= 8:
        return 30
    if d < 8:
        return clamp(back * 0.5)
    shadow = 0.75 if (x - 60) ** 2 + (y - 142) ** 2 < 400 else 1.0
    return clamp(back * shadow)


def window_icon(x, y):
    # Two sheets, the server's behind the local one, and a green arrow between.
    if 15 <= y <= 17 and 14 <= x <= 22 or (abs(y - 16) <= 26 - x and 21 <= x <= 26):
        return (0, 200, 0, 255)
    if 12 <= x <= 27 and 9 <= y <= 28:
        return (255, 255, 255, 255) if not (x in (12, 27) or y in (9, 28)) else (0, 0, 192, 255)
    if 4 <= x <= 19 and 3 <= y <= 22:
        return (200, 200, 210, 255) if not (x in (4, 19) or y in (3, 22)) else (60, 60, 70, 255)
    return (0, 0, 0, 0)


def logo(x, y):
    # The gear in blue beside three green log lines on black.
    inside, d = gear(x, y, 34, 40, 24, 10, 6)
    if inside > 0 and d > 8:
        shade = 0.7 + 0.3 * (1 - (y - 16) / 48)
        return (clamp(40 * shade), clamp(60 * shade), clamp(220 * shade), 255)
    for line, length in ((24, 30), (36, 22), (48, 27)):
        if line <= y <= line + 3 and 66 <= x <= 66 + length:
            return (0, 255, 0, 255)
    if 4 <= y <= 75 and 60 <= x <= 98:
        return (0, 0, 0, 255)
    return (0, 0, 0, 0)


def close_icon(x, y):
    # A door with an arrow leaving through it.
    if 6 <= x <= 20 and 3 <= y <= 28:
        if x in (6, 20) or y in (3, 28):
            return (80, 50, 20, 255)
        return (190, 140, 80, 255) if not (x == 17 and 15 <= y <= 16) else (40, 40, 40, 255)
    if 14 <= y <= 17 and 12 <= x <= 26 or (abs(y - 15.5) <= 29.5 - x and 24 <= x <= 29):
        return (200, 0, 0, 255)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_png("main.png", 109, 151, main_picture, grey=True)
    write_png("icon.png", 32, 32, window_icon)
    write_ico("kavelin.ico", (16, 32, 48), window_icon)
    write_png("logo.png", 100, 79, logo)
    write_png("close.png", 32, 32, close_icon)
