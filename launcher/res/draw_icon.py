#!/usr/bin/python3
"""Draws quayshell.ico: a shell prompt above a quay's edge and the water.

Run by hand when the design changes (Debian: apt-get install python3-pil);
the build uses the committed quayshell.ico and never runs this.

    launcher/res/draw_icon.py [OUTPUT]   # default: quayshell.ico beside this file

The 16-pixel icon is drawn pixel by pixel, so that the prompt stays crisp at
the size Explorer's lists and the console's title bar show; 32, 48 and 256
pixels are each drawn on their own at four times their size and scaled down.
"""
import os
import sys

from PIL import Image, ImageDraw

SIZES = (16, 32, 48, 256)
SCALE = 4

BACKGROUND = (22, 61, 84, 255)  # deep harbour blue
PROMPT = (246, 244, 236, 255)  # chalk white
QUAY = (214, 168, 94, 255)  # sandstone
WATER = (64, 156, 178, 255)
CREST = (150, 210, 222, 255)  # a wave's light top


def draw(size):
    n = size * SCALE
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = n / 16.0  # one pixel of the 16-pixel grid

    d.rectangle([0, 0, n, n], fill=BACKGROUND)

    # The prompt: a chevron and a cursor bar.
    w = max(1.6 * u, SCALE * 1.0)
    d.line([(3.5 * u, 3.5 * u), (7.0 * u, 6.5 * u), (3.5 * u, 9.5 * u)], fill=PROMPT, width=round(w), joint="curve")
    d.rectangle([8.0 * u, 8.4 * u, 12.5 * u, 8.4 * u + w], fill=PROMPT)

    # The quay's edge, and the water below it.
    d.rectangle([0, 11.0 * u, n, 12.0 * u], fill=QUAY)
    d.rectangle([0, 12.0 * u, n, n], fill=WATER)

    # Everything inside one rounded square.
    mask = Image.new("L", (n, n), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0.5 * u, 0.5 * u, n - 0.5 * u, n - 0.5 * u], radius=3 * u, fill=255)
    img.putalpha(mask)
    return img.resize((size, size), Image.LANCZOS)


# The 16-pixel icon, one character per pixel: B background, P prompt,
# Q quay, W water, w a wave's crest, . transparent, + a corner's edge
# (background at half cover).
ICON_16 = """\
.+BBBBBBBBBBBB+.
+BBBBBBBBBBBBBB+
BBBBBBBBBBBBBBBB
BBBPPBBBBBBBBBBB
BBBBPPBBBBBBBBBB
BBBBBPPBBBBBBBBB
BBBBBBPPBBBBBBBB
BBBBBPPBBBBBBBBB
BBBBPPBBBPPPPBBB
BBBPPBBBBPPPPBBB
BBBBBBBBBBBBBBBB
QQQQQQQQQQQQQQQQ
WWWWWWWWWWWWWWWW
WWwwWWWWwwWWWWWW
+WWWWwwWWWWWwwW+
.+WWWWWWWWWWWW+.
"""


def draw_16():
    rows = ICON_16.splitlines()
    img = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    edge = BACKGROUND[:3] + (128,)
    colours = {"B": BACKGROUND, "P": PROMPT, "Q": QUAY, "W": WATER, "w": CREST, "+": edge}
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c in colours:
                img.putpixel((x, y), colours[c])
    # The lower corners' edges are water's.
    for x, y in ((0, 14), (15, 14), (1, 15), (14, 15)):
        img.putpixel((x, y), WATER[:3] + (128,))
    return img


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "quayshell.ico")
    images = [draw_16() if s == 16 else draw(s) for s in SIZES]
    images[-1].save(out, format="ICO", sizes=[(s, s) for s in SIZES], append_images=images[:-1])
    print(out)


if __name__ == "__main__":
    main()
