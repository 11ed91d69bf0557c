"""Reads still images with Pillow (and their headers by hand) and prints what it
finds as lines "file<TAB>key<TAB>value", so that the C++ tests can check files
written by our own writers against an independent reader."""
import struct
import sys
import zlib

from PIL import Image


def png_facts(data):
    facts = {}
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            facts["png_depth"], facts["png_colortype"] = depth, colour
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    facts["zlib_level"] = idat[1] >> 6  # FLEVEL: 3 is the strongest compression
    raw = zlib.decompress(idat)
    bits = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour] * depth
    stride = (width * bits + 7) // 8 + 1
    facts["png_filters"] = ",".join(sorted({str(raw[r * stride]) for r in range(height)}))
    return facts


def header_facts(path, data):
    lower = path.lower()
    if lower.endswith(".bmp"):
        return {"bmp_bits": struct.unpack("<H", data[28:30])[0],
                "bmp_colours": struct.unpack("<I", data[46:50])[0]}
    if lower.endswith(".tga"):
        return {"tga_type": data[2], "tga_depth": data[16],
                "tga_colours": struct.unpack("<H", data[5:7])[0]}
    if lower.endswith(".pcx"):
        return {"pcx_bits": data[3], "pcx_planes": data[65]}
    if lower.endswith(".png"):
        return png_facts(data)
    if lower.endswith(".ico"):
        count = struct.unpack("<H", data[4:6])[0]
        entries = []
        for k in range(count):
            w, h, colours, _, planes, bits, size, offset = struct.unpack("<BBBBHHII", data[6 + 16 * k:22 + 16 * k])
            header_bits = struct.unpack("<H", data[offset + 14:offset + 16])[0]
            entries.append("%dx%dx%d/%d" % (w or 256, h or 256, bits, header_bits))
        return {"ico_count": count, "ico_entries": ";".join(entries)}
    return {}


def probe(path):
    facts = {}
    with open(path, "rb") as f:
        data = f.read()
    facts.update(header_facts(path, data))
    im = Image.open(path)
    facts["format"], facts["mode"] = im.format, im.mode
    facts["size"] = "%dx%d" % im.size
    if im.format == "JPEG":
        exif = im.getexif()
        facts["exif"] = "|".join(str(exif.get(tag, "")) for tag in (271, 272, 305))
        facts["jpeg_q0"] = im.quantization[0][0]
    if im.format == "TIFF":
        facts["tiff_compression"] = im.info.get("compression")
        bits = im.tag_v2.get(258)
        facts["tiff_bits"] = bits[0] if isinstance(bits, tuple) else bits
        tables = im.tag_v2.get(347)  # JPEGTables: the first quantisation value tells the quality
        if tables:
            dqt = bytes(tables).find(b"\xff\xdb")
            facts["tiff_jpeg_q0"] = bytes(tables)[dqt + 5]
    if im.mode == "P":
        facts["palette_size"] = len(im.getpalette()) // 3
    pixels = im.convert("RGBA")
    facts["pixels"] = pixels.tobytes().hex()
    return facts


def main():
    for path in sys.argv[1:]:
        try:
            facts = probe(path)
        except Exception as error:  # report, do not stop the batch
            facts = {"error": repr(error)}
        for key, value in facts.items():
            print("%s\t%s\t%s" % (path, key, value))


main()
