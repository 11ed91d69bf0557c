#!/usr/bin/python3
"""Draws the small landscape the Effects dialog shows each effect on
("effect_sample.png" and its 2x twin). The dialog applies the effects itself;
this is only the untouched picture: sky, sun, mountains, lake, trees and a red
boat, so that every effect (colour channels, invert, emboss, blur) shows.

Run with Debian's interpreter (it has Pillow):  /usr/bin/python3 assets/make_effect_sample.py
"""

import os
import random

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 52, 32   # logical size of the picture on a button
SUPER = 8       # drawn this many times larger, then scaled down


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def landscape():
    w, h = W * SUPER, H * SUPER
    picture = Image.new("RGB", (w, h))
    draw = ImageDraw.Draw(picture)
    horizon = int(h * 0.62)
    # Evening sky: deep blue at the top, warm towards the horizon.
    for y in range(horizon):
        t = y / horizon
        colour = mix((38, 70, 160), (120, 150, 215), min(1, t * 1.6)) if t < 0.6 else \
            mix((120, 150, 215), (250, 175, 95), (t - 0.6) / 0.4)
        draw.line((0, y, w, y), fill=colour)
    # The sun with a soft glow.
    sun = (int(w * 0.68), int(h * 0.40))
    glow = Image.new("L", (w, h), 0)
    ImageDraw.Draw(glow).ellipse((sun[0] - 60, sun[1] - 60, sun[0] + 60, sun[1] + 60), fill=150)
    picture.paste(Image.new("RGB", (w, h), (255, 220, 140)), (0, 0), glow.filter(ImageFilter.GaussianBlur(24)))
    draw.ellipse((sun[0] - 22, sun[1] - 22, sun[0] + 22, sun[1] + 22), fill=(255, 236, 170))
    # Far mountains, then a nearer green ridge.
    draw.polygon([(0, horizon), (0, h * 0.42), (w * 0.14, h * 0.30), (w * 0.30, h * 0.45), (w * 0.46, h * 0.27),
                  (w * 0.60, h * 0.50), (w, h * 0.44), (w, horizon)], fill=(92, 88, 150))
    draw.polygon([(0, horizon), (0, h * 0.52), (w * 0.22, h * 0.47), (w * 0.48, h * 0.56), (w * 0.80, h * 0.50),
                  (w, h * 0.55), (w, horizon)], fill=(48, 120, 70))
    # The lake mirrors the sky, darker.
    for y in range(horizon, h):
        t = (y - horizon) / (h - horizon)
        draw.line((0, y, w, y), fill=mix((170, 130, 120), (30, 60, 110), t))
    draw.rectangle((sun[0] - 26, horizon + 6, sun[0] + 26, horizon + 10), fill=(250, 210, 150))
    draw.rectangle((sun[0] - 16, horizon + 18, sun[0] + 16, horizon + 21), fill=(235, 190, 140))
    # Pines on the left shore.
    for x, tall in ((24, 96), (58, 120), (92, 84), (122, 104)):
        draw.polygon([(x, horizon + 4 - tall), (x - 20, horizon + 6), (x + 20, horizon + 6)], fill=(20, 62, 36))
    # A red boat with a white sail.
    bx, by = int(w * 0.40), int(h * 0.84)
    draw.polygon([(bx - 34, by), (bx + 34, by), (bx + 24, by + 14), (bx - 24, by + 14)], fill=(205, 40, 40))
    draw.polygon([(bx - 2, by - 4), (bx - 2, by - 58), (bx + 30, by - 4)], fill=(245, 245, 240))
    picture = picture.resize((W * 2, H * 2), Image.LANCZOS)
    # A little grain, as in a photograph.
    random.seed(7)
    pixels = picture.load()
    for y in range(picture.height):
        for x in range(picture.width):
            n = random.randint(-6, 6)
            pixels[x, y] = tuple(max(0, min(255, c + n)) for c in pixels[x, y])
    return picture


def main():
    sharp = landscape()
    sharp.save(os.path.join(HERE, "effect_sample@2x.png"), optimize=True)
    sharp.resize((W, H), Image.LANCZOS).save(os.path.join(HERE, "effect_sample.png"), optimize=True)


if __name__ == "__main__":
    main()
