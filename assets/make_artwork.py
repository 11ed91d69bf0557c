#!/usr/bin/python3
"""Draws Clipweaver's artwork: the main window's buttons, bars and placeholder,
the prompt's button strips and background, the about picture, the application
icon and the splash picture "MXP.dll" (a PNG despite its name), each at 1x and 2x.

Run with Debian's interpreter (it has Pillow):  /usr/bin/python3 assets/make_artwork.py
Shapes are drawn 4x larger and scaled down for smooth edges; text is drawn at
the final size so it stays sharp.
"""

import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_BOOK = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_NARROW = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
SUPER = 4  # supersampling of shapes

# One palette for every picture of the program.
INK = (0x16, 0x18, 0x1D)          # deepest background
SURFACE = (0x1F, 0x22, 0x29)      # window background
RAISED = (0x2B, 0x2F, 0x38)       # secondary button face
RAISED_HI = (0x36, 0x3B, 0x46)    # secondary button face, hover
LINE = (0x45, 0x4B, 0x58)         # borders
TEXT = (0xE6, 0xE9, 0xEE)         # main text
MUTED = (0x9A, 0xA3, 0xB2)        # secondary text
TEAL = (0x2E, 0xC4, 0xB6)         # accent
TEAL_HI = (0x5C, 0xDB, 0xCE)      # accent, hover
TEAL_LO = (0x1F, 0x9A, 0x8F)      # accent, pressed
VIOLET = (0x7C, 0x6C, 0xF2)       # second accent
DISABLED_FACE = (0x2A, 0x2D, 0x33)
DISABLED_TEXT = (0x6E, 0x74, 0x80)


def rgba(colour, alpha=255):
    return tuple(colour) + (alpha,)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def vertical_gradient(size, top, bottom):
    w, h = size
    column = Image.new("RGBA", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        column.putpixel((0, y), rgba(mix(top, bottom, t)) if len(top) == 3 else mix(top, bottom, t))
    return column.resize((w, h))


def horizontal_gradient(size, left, right):
    w, h = size
    row = Image.new("RGBA", (w, 1))
    for x in range(w):
        row.putpixel((x, 0), rgba(mix(left, right, x / max(1, w - 1))))
    return row.resize((w, h))


def rounded_mask(size, box, radius):
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=radius, fill=255)
    return mask


def font(path, pixels):
    return ImageFont.truetype(path, pixels)


def centred_text(image, box, text, face, colour, dy=0):
    # Centred on the font's line (anchor "mm"), not on the ink, so that labels
    # with and without descenders share one baseline.
    x = (box[0] + box[2]) / 2
    y = (box[1] + box[3]) / 2 + dy
    ImageDraw.Draw(image).text((x, y), text, font=face, fill=rgba(colour), anchor="mm")


# --- Buttons -----------------------------------------------------------------

BUTTON_W, BUTTON_H = 95, 33

# Per state: face top, face bottom, border, text colour, text shift, glow.
PRIMARY = [
    (TEAL, mix(TEAL, TEAL_LO, 0.45), mix(TEAL, TEAL_HI, 0.5), INK, 0, False),
    (TEAL_HI, TEAL, (0xA8, 0xF0, 0xE8), INK, 0, True),
    (TEAL_LO, mix(TEAL_LO, INK, 0.2), TEAL_LO, INK, 1, False),
    (DISABLED_FACE, DISABLED_FACE, LINE, DISABLED_TEXT, 0, False),
]
SECONDARY = [
    (RAISED, mix(RAISED, SURFACE, 0.5), LINE, TEXT, 0, False),
    (RAISED_HI, RAISED, TEAL, (0xFF, 0xFF, 0xFF), 0, True),
    (mix(SURFACE, INK, 0.5), SURFACE, LINE, MUTED, 1, False),
    (DISABLED_FACE, DISABLED_FACE, mix(LINE, SURFACE, 0.5), DISABLED_TEXT, 0, False),
]


def button_picture(label, state, scale):
    top, bottom, border, ink, shift, glow = state
    w, h = BUTTON_W * scale, BUTTON_H * scale
    big = (w * SUPER, h * SUPER)
    unit = scale * SUPER
    shape = (unit * 1, unit * 1, big[0] - unit * 1 - 1, big[1] - unit * 1 - 1)
    radius = 7 * unit
    picture = Image.new("RGBA", big, (0, 0, 0, 0))
    if glow:  # a soft halo of the accent around the hovered button
        halo = Image.new("RGBA", big, rgba(TEAL, 0))
        ImageDraw.Draw(halo).rounded_rectangle(shape, radius=radius, fill=rgba(TEAL, 110))
        picture = Image.alpha_composite(picture, halo.filter(ImageFilter.GaussianBlur(unit * 1.2)))
    outline = Image.new("RGBA", big, rgba(border))
    picture.paste(outline, (0, 0), rounded_mask(big, shape, radius))
    inner = (shape[0] + unit, shape[1] + unit, shape[2] - unit, shape[3] - unit)
    face = vertical_gradient(big, top, bottom)
    picture.paste(face, (0, 0), rounded_mask(big, inner, radius - unit))
    # A faint light line under the top edge gives the face some depth.
    if shift == 0:
        sheen = Image.new("RGBA", big, (255, 255, 255, 0))
        ImageDraw.Draw(sheen).rounded_rectangle(
            (inner[0] + 2 * unit, inner[1], inner[2] - 2 * unit, inner[1] + unit), radius=unit,
            fill=(255, 255, 255, 40))
        picture = Image.alpha_composite(picture, sheen)
    picture = picture.resize((w, h), Image.LANCZOS)
    centred_text(picture, (0, 0, w, h), label, font(FONT_NARROW, 13 * scale), ink, dy=shift * scale)
    return picture


def button_strip(label, states, scale):
    strip = Image.new("RGBA", (BUTTON_W * 4 * scale, BUTTON_H * scale), (0, 0, 0, 0))
    for index, state in enumerate(states):
        strip.paste(button_picture(label, state, scale), (index * BUTTON_W * scale, 0))
    return strip


# --- The weave mark ------------------------------------------------------------

def weave_mark(size, unit):
    """A rounded tile in the accent gradient with two ribbons woven through it."""
    mark = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    tile = vertical_gradient((size, size), rgba(TEAL), rgba(VIOLET))
    diagonal = horizontal_gradient((size, size), TEAL, VIOLET)
    tile = Image.blend(tile, diagonal, 0.5)
    mark.paste(tile, (0, 0), rounded_mask((size, size), (0, 0, size - 1, size - 1), size * 0.24))
    draw = ImageDraw.Draw(mark)
    # Film perforations along the top and bottom edges.
    hole_w, hole_h = size * 0.07, size * 0.045
    for i in range(6):
        x = size * (0.17 + i * 0.135)
        for y in (size * 0.07, size * 0.93 - hole_h):
            draw.rounded_rectangle((x - hole_w / 2, y, x + hole_w / 2, y + hole_h),
                                   radius=hole_h / 2, fill=rgba(INK, 110))

    left, right = size * 0.15, size * 0.85

    def ribbon(sign, x0, x1):
        # Three crossings inside the tile; the ends sit at the widest point.
        points = []
        steps = 400
        for k in range(steps + 1):
            x = x0 + (x1 - x0) * k / steps
            angle = -math.pi / 2 + 3 * math.pi * (x - left) / (right - left)
            points.append((x, size * 0.5 + sign * size * 0.16 * math.sin(angle)))
        return points

    def stroke(points, width, fill):
        # Discs stamped along the path make a smooth, round-ended ribbon.
        r = width / 2
        for x, y in points:
            draw.ellipse((x - r, y - r, x + r, y + r), fill=fill)

    def cut(points, width):
        # Clears a channel around a ribbon back to the tile, so the ribbon
        # drawn next seems to pass over the other one.
        mask = Image.new("L", (size, size), 0)
        r = width / 2
        mask_draw = ImageDraw.Draw(mask)
        for x, y in points:
            mask_draw.ellipse((x - r, y - r, x + r, y + r), fill=255)
        mark.paste(tile, (0, 0), mask)

    width = size * 0.1
    gap = width + size * 0.06
    span = (right - left) / 6  # a third of a wave: around one crossing
    under = (255, 255, 255, 255)
    over = rgba(mix((255, 255, 255), TEAL, 0.3))
    stroke(ribbon(1, left, right), width, under)
    # The second ribbon passes over the first everywhere ...
    cut(ribbon(-1, left, right), gap)
    stroke(ribbon(-1, left, right), width, over)
    # ... except at the middle crossing, where it passes under.
    middle = ((left + right) / 2 - span / 2, (left + right) / 2 + span / 2)
    cut(ribbon(1, *middle), gap)
    stroke(ribbon(1, *middle), width, under)
    return mark


# --- Prompt background -----------------------------------------------------------

PROMPT_W, PROMPT_H = 443, 266


def prompt_background(scale):
    w, h = PROMPT_W * scale, PROMPT_H * scale
    big = (w * SUPER, h * SUPER)
    unit = scale * SUPER
    picture = vertical_gradient(big, rgba(mix(SURFACE, RAISED, 0.35)), rgba(SURFACE))
    draw = ImageDraw.Draw(picture)
    # Accent rule along the top edge.
    picture.paste(horizontal_gradient((big[0], 3 * unit), TEAL, VIOLET), (0, 0))
    # Footer band for the buttons, under a thin separator.
    footer_top = 194 * unit
    draw.rectangle((0, footer_top, big[0], big[1]), fill=rgba(mix(SURFACE, INK, 0.55)))
    draw.rectangle((0, footer_top, big[0], footer_top + unit - 1), fill=rgba(mix(LINE, SURFACE, 0.3)))
    # Question badge left of the text.
    badge = (14 * unit, 52 * unit, 36 * unit, 74 * unit)
    draw.ellipse(badge, fill=rgba(TEAL))
    # The weave mark, faint, in the right of the question area.
    mark = weave_mark(104 * unit, unit)
    faint = mark.copy()
    faint.putalpha(mark.getchannel("A").point(lambda a: a * 12 // 255))
    picture.alpha_composite(faint, (322 * unit, 76 * unit))
    picture = picture.resize((w, h), Image.LANCZOS).convert("RGB")
    centred_text(picture, (14 * scale, 52 * scale, 36 * scale, 74 * scale), "?",
                 font(FONT_BOLD, 15 * scale), INK)
    ImageDraw.Draw(picture).text((48 * scale, 20 * scale), "This file is already there",
                                 font=font(FONT_BOLD, 15 * scale), fill=TEXT)
    return picture


# --- Splash -------------------------------------------------------------------------

SPLASH_W, SPLASH_H = 500, 300


def splash(scale, about=False):
    w, h = SPLASH_W * scale, SPLASH_H * scale
    big = (w * SUPER, h * SUPER)
    unit = scale * SUPER
    margin = 24 * unit
    card = (margin, margin - 6 * unit, big[0] - margin, big[1] - margin - 6 * unit)
    radius = 20 * unit
    picture = Image.new("RGBA", big, (0, 0, 0, 0))
    # Soft drop shadow.
    shadow = Image.new("RGBA", big, (0, 0, 0, 0))
    ImageDraw.Draw(shadow).rounded_rectangle(
        (card[0], card[1] + 8 * unit, card[2], card[3] + 8 * unit), radius=radius, fill=(0, 0, 0, 150))
    picture = Image.alpha_composite(picture, shadow.filter(ImageFilter.GaussianBlur(10 * unit)))
    # Card: border, then the face.
    picture.paste(Image.new("RGBA", big, rgba(mix(LINE, SURFACE, 0.2))), (0, 0),
                  rounded_mask(big, card, radius))
    inner = (card[0] + unit, card[1] + unit, card[2] - unit, card[3] - unit)
    face = vertical_gradient(big, rgba(mix(RAISED, SURFACE, 0.3)), rgba(INK))
    picture.paste(face, (0, 0), rounded_mask(big, inner, radius - unit))
    # A glow of the accent behind the mark.
    glow = Image.new("RGBA", big, (0, 0, 0, 0))
    cx, cy = card[0] + 100 * unit, (card[1] + card[3]) // 2
    ImageDraw.Draw(glow).ellipse((cx - 70 * unit, cy - 70 * unit, cx + 70 * unit, cy + 70 * unit),
                                 fill=rgba(mix(TEAL, VIOLET, 0.5), 70))
    glow = glow.filter(ImageFilter.GaussianBlur(28 * unit))
    glow.putalpha(Image.composite(glow.getchannel("A"), Image.new("L", big, 0),
                                  rounded_mask(big, inner, radius - unit)))
    picture = Image.alpha_composite(picture, glow)
    mark_size = 112 * unit
    picture.alpha_composite(weave_mark(mark_size, unit), (cx - mark_size // 2, cy - mark_size // 2))
    # Accent rule under the wordmark.
    rule = horizontal_gradient((150 * unit, 3 * unit), TEAL, VIOLET)
    rule.putalpha(rounded_mask(rule.size, (0, 0, rule.size[0] - 1, rule.size[1] - 1), 1.5 * unit))
    text_left = card[0] + 190 * unit
    picture.alpha_composite(rule, (text_left, cy + 6 * unit))
    picture = picture.resize((w, h), Image.LANCZOS)

    draw = ImageDraw.Draw(picture)
    s = scale
    left = (SPLASH_W // 2 - 250 + 24 + 190) * s
    centre_y = (h // s) // 2 - 6
    draw.text((left, (centre_y - 50) * s), "Clipweaver", font=font(FONT_BOLD, 36 * s), fill=TEXT)
    draw.text((left, (centre_y + 18) * s), "Video clips into animated GIFs",
              font=font(FONT_BOOK, 13 * s), fill=MUTED)
    draw.text((left, (centre_y + 38) * s), "and still pictures, frame by frame",
              font=font(FONT_BOOK, 13 * s), fill=MUTED)
    if about:  # the about window shows the version in its own text
        return picture.crop((20 * s, 14 * s, w - 20 * s, h - 34 * s))
    draw.text((left, (centre_y + 78) * s), "Version 4.3", font=font(FONT_BOOK, 11 * s),
              fill=mix(MUTED, SURFACE, 0.35))
    return picture



# --- Main window -------------------------------------------------------------------

def icon_canvas(w, h, scale):
    return Image.new("RGBA", (w * scale * SUPER, h * scale * SUPER), (0, 0, 0, 0)), scale * SUPER


def face(size, unit, states_entry, radius):
    """A rounded button face in one of the PRIMARY/SECONDARY state styles."""
    top, bottom, border, ink, shift, glow = states_entry
    picture = Image.new("RGBA", size, (0, 0, 0, 0))
    shape = (unit, unit, size[0] - unit - 1, size[1] - unit - 1)
    if glow:
        halo = Image.new("RGBA", size, rgba(TEAL, 0))
        ImageDraw.Draw(halo).rounded_rectangle(shape, radius=radius, fill=rgba(TEAL, 90))
        picture = Image.alpha_composite(picture, halo.filter(ImageFilter.GaussianBlur(unit * 1.2)))
    picture.paste(Image.new("RGBA", size, rgba(border)), (0, 0), rounded_mask(size, shape, radius))
    inner = (shape[0] + unit, shape[1] + unit, shape[2] - unit, shape[3] - unit)
    picture.paste(vertical_gradient(size, top, bottom), (0, 0), rounded_mask(size, inner, max(1, radius - unit)))
    return picture, ink, shift


def glyph_strip(w, h, states, draw_glyph, scale, radius=6, label=None, label_size=12):
    """Four pictures side by side; draw_glyph(draw, box, ink, unit) draws the symbol."""
    strip = Image.new("RGBA", (w * 4 * scale, h * scale), (0, 0, 0, 0))
    for index, state in enumerate(states):
        canvas, unit = icon_canvas(w, h, scale)
        picture, ink, shift = face(canvas.size, unit, state, radius * unit)
        if draw_glyph:
            draw_glyph(ImageDraw.Draw(picture), (0, shift * unit, canvas.size[0], canvas.size[1] + shift * unit),
                       rgba(ink), unit)
        picture = picture.resize((w * scale, h * scale), Image.LANCZOS)
        if label:
            centred_text(picture, (0, 0, w * scale, h * scale), label, font(FONT_NARROW, label_size * scale), ink,
                         dy=shift * scale)
        strip.paste(picture, (index * w * scale, 0))
    return strip


def centre(box):
    return (box[0] + box[2]) / 2, (box[1] + box[3]) / 2


def glyph_play(draw, box, ink, unit):
    cx, cy = centre(box)
    r = 9 * unit
    draw.polygon([(cx - r * 0.55, cy - r), (cx - r * 0.55, cy + r), (cx + r * 0.95, cy)], fill=ink)


def glyph_pause(draw, box, ink, unit):
    cx, cy = centre(box)
    for dx in (-5.5, 2.5):
        draw.rounded_rectangle((cx + dx * unit, cy - 9 * unit, cx + (dx + 3) * unit, cy + 9 * unit),
                               radius=unit, fill=ink)


def glyph_stop(draw, box, ink, unit):
    cx, cy = centre(box)
    draw.rounded_rectangle((cx - 7 * unit, cy - 7 * unit, cx + 7 * unit, cy + 7 * unit), radius=2 * unit, fill=ink)


def glyph_step(direction):
    def draw_it(draw, box, ink, unit):
        cx, cy = centre(box)
        r = 7 * unit
        bar_x = cx - direction * 6 * unit
        draw.rectangle((min(bar_x, bar_x - direction * 2.5 * unit), cy - r, max(bar_x, bar_x - direction * 2.5 * unit),
                        cy + r), fill=ink)
        tip = cx + direction * 7 * unit
        base = cx - direction * 3 * unit
        draw.polygon([(base, cy - r), (base, cy + r), (tip, cy)], fill=ink)
    return draw_it


def glyph_capture(draw, box, ink, unit):
    cx, cy = centre(box)
    draw.rounded_rectangle((cx - 10 * unit, cy - 6 * unit, cx + 10 * unit, cy + 8 * unit), radius=2.5 * unit, fill=ink)
    draw.rounded_rectangle((cx - 4 * unit, cy - 9 * unit, cx + 4 * unit, cy - 5 * unit), radius=unit, fill=ink)
    draw.ellipse((cx - 5 * unit, cy - 4 * unit, cx + 5 * unit, cy + 6 * unit), fill=rgba(RAISED))
    draw.ellipse((cx - 3 * unit, cy - 2 * unit, cx + 3 * unit, cy + 4 * unit), fill=ink)


def glyph_help(draw, box, ink, unit):
    cx, cy = centre(box)
    draw.ellipse((cx - 9 * unit, cy - 9 * unit, cx + 9 * unit, cy + 9 * unit), outline=ink, width=int(2 * unit))


def glyph_menu(draw, box, ink, unit):
    cx, cy = centre(box)
    for dy in (-6, 0, 6):
        draw.rounded_rectangle((cx - 9 * unit, cy + (dy - 1.2) * unit, cx + 9 * unit, cy + (dy + 1.2) * unit),
                               radius=unit, fill=ink)


def glyph_clock(draw, box, ink, unit):
    cx, cy = centre(box)
    draw.ellipse((cx - 7 * unit, cy - 7 * unit, cx + 7 * unit, cy + 7 * unit), outline=ink, width=int(1.6 * unit))
    draw.line((cx, cy, cx, cy - 4.5 * unit), fill=ink, width=int(1.6 * unit))
    draw.line((cx, cy, cx + 3.5 * unit, cy), fill=ink, width=int(1.6 * unit))


def glyph_folder(draw, box, ink, unit):
    cx, cy = centre(box)
    draw.rounded_rectangle((cx - 7 * unit, cy - 5 * unit, cx - 1 * unit, cy - 1 * unit), radius=unit, fill=ink)
    draw.rounded_rectangle((cx - 7 * unit, cy - 3 * unit, cx + 7 * unit, cy + 5.5 * unit), radius=1.2 * unit, fill=ink)


# Quiet, flat faces for the transport and small tool buttons.
FLAT = [
    (mix(SURFACE, RAISED, 0.5), SURFACE, mix(LINE, SURFACE, 0.4), TEXT, 0, False),
    (RAISED_HI, RAISED, TEAL, TEAL_HI, 0, True),
    (INK, mix(SURFACE, INK, 0.5), TEAL_LO, TEAL, 1, False),
    (SURFACE, SURFACE, mix(LINE, SURFACE, 0.6), mix(DISABLED_TEXT, SURFACE, 0.3), 0, False),
]


def option_card(title, scale):
    w, h = 160, 60
    strip = Image.new("RGBA", (w * 4 * scale, h * scale), (0, 0, 0, 0))
    styles = [
        (RAISED, mix(RAISED, SURFACE, 0.6), LINE, MUTED, False),
        (RAISED_HI, RAISED, TEAL, TEAL_HI, True),
        (mix(SURFACE, INK, 0.4), SURFACE, TEAL_LO, TEAL, False),
        (DISABLED_FACE, mix(DISABLED_FACE, SURFACE, 0.5), mix(LINE, SURFACE, 0.5), DISABLED_TEXT, False),
    ]
    for index, (top, bottom, border, accent, glow) in enumerate(styles):
        canvas, unit = icon_canvas(w, h, scale)
        picture, _, _ = face(canvas.size, unit, (top, bottom, border, TEXT, 0, glow), 8 * unit)
        draw = ImageDraw.Draw(picture)
        draw.rounded_rectangle((9 * unit, 8 * unit, 12 * unit, 16 * unit), radius=unit, fill=rgba(accent))
        picture = picture.resize((w * scale, h * scale), Image.LANCZOS)
        ImageDraw.Draw(picture).text((16 * scale, 6 * scale), title, font=font(FONT_BOLD, 9 * scale),
                                     fill=rgba(accent))
        strip.paste(picture, (index * w * scale, 0))
    return strip


def flat_image(size, colour_top, colour_bottom, scale, line=None, line_at="bottom"):
    w, h = size[0] * scale, size[1] * scale
    picture = vertical_gradient((w, h), rgba(colour_top), rgba(colour_bottom)).convert("RGB")
    if line:
        y = h - scale if line_at == "bottom" else 0
        ImageDraw.Draw(picture).rectangle((0, y, w, y + scale - 1), fill=line)
    return picture


def field(scale):
    w, h = 20 * scale, 21 * scale
    big = (w * SUPER, h * SUPER)
    unit = scale * SUPER
    picture = Image.new("RGBA", big, (0, 0, 0, 0))
    shape = (0, 0, big[0] - 1, big[1] - 1)
    picture.paste(Image.new("RGBA", big, rgba(mix(LINE, SURFACE, 0.3))), (0, 0), rounded_mask(big, shape, 5 * unit))
    inner = (unit, unit, big[0] - unit - 1, big[1] - unit - 1)
    picture.paste(Image.new("RGBA", big, rgba((42, 43, 48))), (0, 0), rounded_mask(big, inner, 4 * unit))
    return picture.resize((w, h), Image.LANCZOS)


def field_cap(scale):
    w, h = 4 * scale, 21 * scale
    big = (w * SUPER * 2, h * SUPER)
    unit = scale * SUPER
    picture = Image.new("RGBA", big, (0, 0, 0, 0))
    cap = vertical_gradient(big, rgba(TEAL), rgba(VIOLET))
    picture.paste(cap, (0, 0), rounded_mask(big, (0, 0, big[0] - 1, big[1] - 1), 5 * unit))
    return picture.crop((0, 0, w * SUPER, h * SUPER)).resize((w, h), Image.LANCZOS)


def marker(scale):
    w, h = 10 * scale, 19 * scale
    big = (w * SUPER, h * SUPER)
    unit = scale * SUPER
    picture = Image.new("RGBA", big, (0, 0, 0, 0))
    picture.paste(Image.new("RGBA", big, rgba(TEXT)), (0, 0),
                  rounded_mask(big, (0, 0, big[0] - 1, big[1] - 1), 3 * unit))
    inner = (unit, unit, big[0] - unit - 1, big[1] - unit - 1)
    picture.paste(vertical_gradient(big, rgba(TEAL_HI), rgba(TEAL_LO)), (0, 0), rounded_mask(big, inner, 2 * unit))
    draw = ImageDraw.Draw(picture)
    for dy in (-3, 0, 3):
        y = big[1] / 2 + dy * unit
        draw.line((3 * unit, y, big[0] - 3 * unit, y), fill=rgba(INK, 150), width=unit)
    return picture.resize((w, h), Image.LANCZOS)


def placeholder(scale):
    w, h = 640 * scale, 360 * scale
    picture = Image.new("RGBA", (w, h), rgba(INK))
    glow = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse((w / 2 - 160 * scale, h / 2 - 150 * scale, w / 2 + 160 * scale, h / 2 + 110 * scale),
                                 fill=rgba(mix(TEAL, VIOLET, 0.5), 40))
    picture = Image.alpha_composite(picture, glow.filter(ImageFilter.GaussianBlur(60 * scale)))
    mark_size = 96 * scale
    mark = weave_mark(mark_size * SUPER, scale * SUPER).resize((mark_size, mark_size), Image.LANCZOS)
    picture.alpha_composite(mark, (w // 2 - mark_size // 2, h // 2 - mark_size // 2 - 40 * scale))
    centred_text(picture, (0, h / 2 + 38 * scale, w, h / 2 + 62 * scale), "Load a video to begin",
                 font(FONT_BOLD, 20 * scale), TEXT)
    centred_text(picture, (0, h / 2 + 68 * scale, w, h / 2 + 88 * scale),
                 "Click Load, or drop a video file on this window", font(FONT_BOOK, 13 * scale), MUTED)
    return picture.convert("RGB")


def app_icon(size):
    big = weave_mark(size * SUPER, max(1, size * SUPER // 112))
    return big.resize((size, size), Image.LANCZOS)


MAIN_BUTTONS = {
    "button_load": (62, 21, PRIMARY, None, "Load", 12, 5),
    "button_help": (42, 31, FLAT, glyph_help, "?", 13, 6),
    "button_menu": (42, 31, FLAT, glyph_menu, None, 0, 6),
    "button_stop": (38, 55, FLAT, glyph_stop, None, 0, 7),
    "button_prev": (38, 55, FLAT, glyph_step(-1), None, 0, 7),
    "button_play": (49, 55, PRIMARY, glyph_play, None, 0, 9),
    "button_pause": (49, 55, PRIMARY, glyph_pause, None, 0, 9),
    "button_next": (38, 55, FLAT, glyph_step(1), None, 0, 7),
    "button_capture": (38, 55, FLAT, glyph_capture, None, 0, 7),
    "button_time": (23, 23, FLAT, glyph_clock, None, 0, 5),
    "button_folder": (24, 21, FLAT, glyph_folder, None, 0, 5),
    "button_run": (160, 60, PRIMARY, None, "Run", 24, 9),
    "button_cancel_run": (160, 60, SECONDARY, None, "Cancel", 22, 9),
}
OPTION_CARDS = {"option_size": "OUTPUT SIZE", "option_effect": "EFFECT", "option_frames": "FRAMES",
                "option_format": "FORMAT"}
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def save(image, name, extension="png"):
    image.save(os.path.join(HERE, name + "." + extension), format="PNG", optimize=True)


def main():
    buttons = {
        "button_replace": ("Replace", PRIMARY),
        "button_replace_all": ("Replace all", PRIMARY),
        "button_skip": ("Skip", SECONDARY),
        "button_cancel": ("Cancel", SECONDARY),
    }
    for scale, suffix in ((1, ""), (2, "@2x")):
        for name, (label, states) in buttons.items():
            save(button_strip(label, states, scale), name + suffix)
        save(prompt_background(scale), "prompt_background" + suffix)
        save(splash(scale), "MXP" + suffix, "dll")
        save(splash(scale, about=True), "about" + suffix)
        for name, (w, h, states, glyph, label, size, radius) in MAIN_BUTTONS.items():
            save(glyph_strip(w, h, states, glyph, scale, radius, label, size), name + suffix)
        for name, title in OPTION_CARDS.items():
            save(option_card(title, scale), name + suffix)
        save(flat_image((64, 34), mix(RAISED, SURFACE, 0.4), SURFACE, scale, line=mix(LINE, SURFACE, 0.4)),
             "top_bar" + suffix)
        save(flat_image((64, 189), SURFACE, mix(SURFACE, INK, 0.6), scale, line=mix(LINE, SURFACE, 0.4),
                        line_at="top"), "bottom_panel" + suffix)
        save(field(scale), "field" + suffix)
        save(field_cap(scale), "field_cap" + suffix)
        save(marker(scale), "marker" + suffix)
        save(placeholder(scale), "placeholder" + suffix)
    save(app_icon(256), "app_icon")
    for size in ICON_SIZES:
        folder = os.path.join(HERE, "icons", "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        app_icon(size).save(os.path.join(folder, "clipweaver.png"), format="PNG", optimize=True)


if __name__ == "__main__":
    main()
