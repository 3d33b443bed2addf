#!/usr/bin/env python3
"""Draws the program's pictures: window icon, main-window picture, info logo,
the close icon of the info window, and the program's icon for Windows
(kavelin.ico). Run it to make them anew; the files are
committed so the build needs nothing but Qt. The pictures are drawn in
continuous coordinates of their 1x size, a pixel's centre at whole numbers,
and sampled once a pixel at 1x and 4 x 4 times a pixel at 2x ("@2x" files,
for screens at 150 % and more), so that edges stay sharp at every size and
curves are smooth where there are pixels enough. Each picture is written twice:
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


def between(v, first, last):
    """Whether v lies in the pixels first to last, as whole pixels: each pixel
    reaches half a pixel either side of its centre."""
    return first - 0.5 <= v < last + 0.5


def sampled(pixel, scale, grey=False):
    """The picture at a scale: the pixel function itself at 1x, the mean of
    4 x 4 samples (weighted by their alpha) at any other scale."""
    if scale == 1:
        return pixel

    def at(x, y):
        total = [0.0, 0.0, 0.0, 0.0]
        for sy in range(4):
            for sx in range(4):
                value = pixel((x + (sx + 0.5) / 4) / scale - 0.5, (y + (sy + 0.5) / 4) / scale - 0.5)
                r, g, b, a = (value, value, value, 255) if grey else value
                total = [total[0] + r * a, total[1] + g * a, total[2] + b * a, total[3] + a]
        alpha = total[3]
        if grey:
            return clamp(total[0] / alpha)
        colour = [clamp(c / alpha) if alpha else 0 for c in total[:3]]
        return (colour[0], colour[1], colour[2], clamp(alpha / 16))

    return at


def png_bytes(width, height, pixel, grey=False):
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

    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def write_picture(name, width, height, design, grey=False):
    """name.png and name.rgba at 1x, name@2x.png and name@2x.rgba at 2x."""
    write_png(name + ".png", width, height, design, grey)
    write_png(name + "@2x.png", width * 2, height * 2, sampled(design, 2, grey), grey)


def write_png(name, width, height, pixel, grey=False):
    values = [[pixel(x, y) for x in range(width)] for y in range(height)]
    at = lambda x, y: values[y][x]
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png_bytes(width, height, at, grey))
    pixels = []
    for y in range(height):
        for x in range(width):
            value = at(x, y)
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
    design size with 4 x 4 samples a pixel. The sizes up to 48 are
    uncompressed 32-bit images, which every resource compiler and Windows
    version take; 256 is a PNG, as Windows keeps its large icons."""
    images = []
    for size in sizes:
        at = sampled(pixel, size / design)
        if size >= 256:
            images.append((size, png_bytes(size, size, at)))
            continue
        rows = [[at(x, y) for x in range(size)] for y in range(size)]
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
    if between(x, 48, 60) and between(y, 98, 140):
        return clamp(120 + 80 * math.cos((x - 54) / 7.0))
    if d <= 11 and d >= 8:
        return 30
    if d < 8:
        return clamp(back * 0.5)
    shadow = 0.75 if (x - 60) ** 2 + (y - 142) ** 2 < 400 else 1.0
    return clamp(back * shadow)


def window_icon(x, y):
    # Two sheets, the server's behind the local one, and a green arrow between.
    if between(y, 15, 17) and between(x, 14, 22) or (abs(y - 16) <= 26.5 - x and between(x, 21, 26)):
        return (0, 200, 0, 255)
    if between(x, 12, 27) and between(y, 9, 28):
        edge = between(x, 12, 12) or between(x, 27, 27) or between(y, 9, 9) or between(y, 28, 28)
        return (0, 0, 192, 255) if edge else (255, 255, 255, 255)
    if between(x, 4, 19) and between(y, 3, 22):
        edge = between(x, 4, 4) or between(x, 19, 19) or between(y, 3, 3) or between(y, 22, 22)
        return (60, 60, 70, 255) if edge else (200, 200, 210, 255)
    return (0, 0, 0, 0)


def logo(x, y):
    # The gear in blue beside three green log lines on black.
    inside, d = gear(x, y, 34, 40, 24, 10, 6)
    if inside > 0 and d > 8:
        shade = 0.7 + 0.3 * (1 - (y - 16) / 48)
        return (clamp(40 * shade), clamp(60 * shade), clamp(220 * shade), 255)
    for line, length in ((24, 30), (36, 22), (48, 27)):
        if between(y, line, line + 3) and between(x, 66, 66 + length):
            return (0, 255, 0, 255)
    if between(y, 4, 75) and between(x, 60, 98):
        return (0, 0, 0, 255)
    return (0, 0, 0, 0)


def close_icon(x, y):
    # A door with an arrow leaving through it.
    if between(x, 6, 20) and between(y, 3, 28):
        if between(x, 6, 6) or between(x, 20, 20) or between(y, 3, 3) or between(y, 28, 28):
            return (80, 50, 20, 255)
        return (40, 40, 40, 255) if between(x, 17, 17) and between(y, 15, 16) else (190, 140, 80, 255)
    if between(y, 14, 17) and between(x, 12, 26) or (abs(y - 15.5) <= 30 - x and between(x, 24, 29)):
        return (200, 0, 0, 255)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_picture("main", 109, 151, main_picture, grey=True)
    write_picture("icon", 32, 32, window_icon)
    write_ico("kavelin.ico", (16, 24, 32, 48, 256), window_icon)
    write_picture("logo", 100, 79, logo)
    write_picture("close", 32, 32, close_icon)
