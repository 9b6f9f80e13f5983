"""The application icon: Mochito's head on a soft mint disc."""

import struct

import mochito as m

# the order the icon file holds its images in
ICO_SIZES = (32, 16, 24, 48, 64, 256)


def icon_svg(size):
    p = m.pose(eyes="open", mouth="grin", blush=0.8, shadow=False, sprout_sway=10)
    head = f'<g transform="{m.head_transform(p)}">{m.back_hair()}{m.head_svg(p)}</g>'
    # a round badge: the head is cut to the disc, so small sizes stay tidy
    disc = '<circle cx="192" cy="180" r="134" fill="#dff7ee"/>'
    clip = '<clipPath id="badge"><circle cx="192" cy="180" r="134"/></clipPath>'
    ring = '<circle cx="192" cy="180" r="134" fill="none" stroke="#63c0a2" stroke-width="9"/>'
    body = f'{clip}{disc}<g clip-path="url(#badge)"><g transform="translate(192 198) scale(0.9) translate(-192 -198)">{head}</g></g>{ring}'
    return m.svg(body, width=size, height=size, view=(54, 42, 276, 276))


def write_ico(path, pngs):
    """pngs: list of (size, png bytes); each stored as a PNG image."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = 6 + 16 * len(pngs)
    entries = b""
    data = b""
    for size, png in pngs:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    with open(path, "wb") as fh:
        fh.write(header + entries + data)
