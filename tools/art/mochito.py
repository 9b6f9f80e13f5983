"""Mochito, drawn as SVG from a pose.

Every picture of the pet (stills, run frames, clip frames, icon) comes from
`draw(pose)`, so her design stays the same everywhere. Coordinates are those
of a 384 x 512 canvas; the ground line is y = 498 and she stands centred on
x = 192. Clips render the same canvas at 288 x 384.
"""

import math

W, H = 384, 512
GROUND = 498
CX = 192

OUT = "#4a2c2a"
HAIR = "#7b4a36"
HAIR_HI = "#a8705a"
HAIR_SH = "#5a3224"
SKIN = "#ffe9dc"
SKIN_SH = "#f5c8b4"
DRESS = "#8edbc0"
DRESS_SH = "#63c0a2"
DRESS_HI = "#b9f0dc"
COLLAR = "#fffaf3"
CORAL = "#ff7f93"
CORAL_SH = "#e05a70"
SOCK = "#ffffff"
SHOE = "#8b5a45"
SHOE_HI = "#b17c63"
LEAF = "#7fd36a"
LEAF_SH = "#4fa844"
BLUSH = "#ff8fa3"
MOUTH = "#b8434f"
TONGUE = "#ff9aa6"
TEAR = "#8fd3ff"
TEAR_HI = "#e4f6ff"

HEAD_C = (192.0, 205.0)  # head centre when standing
NECK = (192.0, 292.0)
SHOULDER_L = (163.0, 318.0)  # screen-left shoulder
SHOULDER_R = (221.0, 318.0)
UPPER_ARM = 36.0
FOREARM = 33.0


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


def pts(*ps):
    return " ".join(f"{f(float(x))},{f(float(y))}" for x, y in ps)


def lerp(a, b, t):
    return a + (b - a) * t


def lerp2(p, q, t):
    return (lerp(p[0], q[0], t), lerp(p[1], q[1], t))


def ik(s, h, l1, l2, bend):
    """Elbow (or knee) of a two-bone limb from s reaching for h."""
    dx, dy = h[0] - s[0], h[1] - s[1]
    d = math.hypot(dx, dy)
    d = min(max(d, 1.0), l1 + l2 - 0.01)
    a = math.atan2(dy, dx)
    c = (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)
    b = math.acos(max(-1.0, min(1.0, c)))
    ang = a + bend * b
    elbow = (s[0] + l1 * math.cos(ang), s[1] + l1 * math.sin(ang))
    end = (s[0] + d * math.cos(a), s[1] + d * math.sin(a))
    return elbow, end


# ----------------------------------------------------------------- shapes


def heart_path(cx, cy, s):
    """A heart of width about 2*s centred on (cx, cy)."""
    return (
        f"M {f(cx)},{f(cy + s * 0.9)} "
        f"C {f(cx - s * 1.3)},{f(cy + s * 0.1)} {f(cx - s * 1.0)},{f(cy - s * 0.95)} {f(cx)},{f(cy - s * 0.35)} "
        f"C {f(cx + s * 1.0)},{f(cy - s * 0.95)} {f(cx + s * 1.3)},{f(cy + s * 0.1)} {f(cx)},{f(cy + s * 0.9)} Z"
    )


def heart(cx, cy, s, fill=CORAL, stroke=OUT, sw=2.5, op=1.0):
    hi = f'<ellipse cx="{f(cx - s * 0.45)}" cy="{f(cy - s * 0.25)}" rx="{f(s * 0.2)}" ry="{f(s * 0.13)}" fill="#fff" opacity="0.8" transform="rotate(-35 {f(cx - s * 0.45)} {f(cy - s * 0.25)})"/>'
    return (
        f'<g opacity="{f(op)}"><path d="{heart_path(cx, cy, s)}" fill="{fill}" stroke="{stroke}" '
        f'stroke-width="{f(sw)}" stroke-linejoin="round"/>{hi}</g>'
    )


def sparkle(cx, cy, s, fill="#fff6a8", stroke="#e8b64a", op=1.0):
    k = s * 0.22
    d = (
        f"M {f(cx)},{f(cy - s)} Q {f(cx + k)},{f(cy - k)} {f(cx + s)},{f(cy)} "
        f"Q {f(cx + k)},{f(cy + k)} {f(cx)},{f(cy + s)} Q {f(cx - k)},{f(cy + k)} {f(cx - s)},{f(cy)} "
        f"Q {f(cx - k)},{f(cy - k)} {f(cx)},{f(cy - s)} Z"
    )
    return f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="1.6" stroke-linejoin="round" opacity="{f(op)}"/>'


def drop(cx, cy, s, fill=TEAR, angle=0.0, op=1.0):
    """A tear or sweat drop, point up."""
    d = (
        f"M {f(cx)},{f(cy - s * 1.6)} C {f(cx + s * 0.4)},{f(cy - s * 0.7)} {f(cx + s)},{f(cy - s * 0.2)} "
        f"{f(cx + s)},{f(cy + s * 0.35)} A {f(s)} {f(s)} 0 0 1 {f(cx - s)},{f(cy + s * 0.35)} "
        f"C {f(cx - s)},{f(cy - s * 0.2)} {f(cx - s * 0.4)},{f(cy - s * 0.7)} {f(cx)},{f(cy - s * 1.6)} Z"
    )
    return (
        f'<g transform="rotate({f(angle)} {f(cx)} {f(cy)})" opacity="{f(op)}"><path d="{d}" fill="{fill}" stroke="#4f8fc0" stroke-width="1.8"/>'
        f'<ellipse cx="{f(cx - s * 0.35)}" cy="{f(cy + s * 0.1)}" rx="{f(s * 0.22)}" ry="{f(s * 0.35)}" fill="#fff" opacity="0.85"/></g>'
    )


def note(cx, cy, s, fill="#6fb8e8", op=1.0, double=False):
    """A music note."""
    if double:
        stem = (
            f'<path d="M {f(cx + s * 0.55)},{f(cy)} L {f(cx + s * 0.55)},{f(cy - s * 1.9)} '
            f'L {f(cx + s * 2.05)},{f(cy - s * 2.3)} L {f(cx + s * 2.05)},{f(cy - s * 0.4)}" fill="none" stroke="{OUT}" stroke-width="2.6" stroke-linejoin="round"/>'
            f'<ellipse cx="{f(cx + s * 1.5)}" cy="{f(cy - s * 0.35)}" rx="{f(s * 0.62)}" ry="{f(s * 0.45)}" fill="{fill}" stroke="{OUT}" stroke-width="2" transform="rotate(-20 {f(cx + s * 1.5)} {f(cy - s * 0.35)})"/>'
        )
    else:
        stem = (
            f'<path d="M {f(cx + s * 0.55)},{f(cy)} L {f(cx + s * 0.55)},{f(cy - s * 2)} Q {f(cx + s * 1.4)},{f(cy - s * 1.6)} {f(cx + s * 1.5)},{f(cy - s * 0.9)}" '
            f'fill="none" stroke="{OUT}" stroke-width="2.6" stroke-linecap="round"/>'
        )
    head = f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(s * 0.62)}" ry="{f(s * 0.45)}" fill="{fill}" stroke="{OUT}" stroke-width="2" transform="rotate(-20 {f(cx)} {f(cy)})"/>'
    return f'<g opacity="{f(op)}">{stem}{head}</g>'


def zed(cx, cy, s, op=1.0, fill="#a9c8ff"):
    d = (
        f"M {f(cx - s)},{f(cy - s)} L {f(cx + s)},{f(cy - s)} L {f(cx + s)},{f(cy - s * 0.55)} "
        f"L {f(cx - s * 0.25)},{f(cy + s * 0.55)} L {f(cx + s)},{f(cy + s * 0.55)} L {f(cx + s)},{f(cy + s)} "
        f"L {f(cx - s)},{f(cy + s)} L {f(cx - s)},{f(cy + s * 0.55)} L {f(cx + s * 0.25)},{f(cy - s * 0.55)} "
        f"L {f(cx - s)},{f(cy - s * 0.55)} Z"
    )
    return f'<path d="{d}" fill="{fill}" stroke="{OUT}" stroke-width="2" stroke-linejoin="round" opacity="{f(op)}"/>'


def exclaim(cx, cy, s, fill="#ff6b6b", op=1.0, angle=0.0):
    return (
        f'<g transform="rotate({f(angle)} {f(cx)} {f(cy)})" opacity="{f(op)}">'
        f'<path d="M {f(cx - s * 0.45)},{f(cy - s * 2)} L {f(cx + s * 0.45)},{f(cy - s * 2)} L {f(cx + s * 0.2)},{f(cy + s * 0.3)} L {f(cx - s * 0.2)},{f(cy + s * 0.3)} Z" '
        f'fill="{fill}" stroke="{OUT}" stroke-width="2" stroke-linejoin="round"/>'
        f'<circle cx="{f(cx)}" cy="{f(cy + s * 0.95)}" r="{f(s * 0.38)}" fill="{fill}" stroke="{OUT}" stroke-width="2"/></g>'
    )


def question(cx, cy, s, fill="#7cc4ff", op=1.0, angle=0.0):
    d = (
        f"M {f(cx - s * 0.8)},{f(cy - s * 1.1)} C {f(cx - s * 0.8)},{f(cy - s * 2.1)} {f(cx + s * 0.9)},{f(cy - s * 2.1)} "
        f"{f(cx + s * 0.9)},{f(cy - s * 1.1)} C {f(cx + s * 0.9)},{f(cy - s * 0.4)} {f(cx)},{f(cy - s * 0.4)} {f(cx)},{f(cy + s * 0.2)}"
    )
    return (
        f'<g transform="rotate({f(angle)} {f(cx)} {f(cy)})" opacity="{f(op)}">'
        f'<path d="{d}" fill="none" stroke="{OUT}" stroke-width="{f(s * 0.55 + 3)}" stroke-linecap="round"/>'
        f'<path d="{d}" fill="none" stroke="{fill}" stroke-width="{f(s * 0.55)}" stroke-linecap="round"/>'
        f'<circle cx="{f(cx)}" cy="{f(cy + s * 0.95)}" r="{f(s * 0.36)}" fill="{fill}" stroke="{OUT}" stroke-width="1.8"/></g>'
    )


def anger_mark(cx, cy, s, op=1.0):
    parts = []
    for ang in (45, 135, 225, 315):
        a = math.radians(ang)
        px, py = cx + math.cos(a) * s * 0.55, cy + math.sin(a) * s * 0.55
        # each quarter is a bracket bending away from the centre
        r1 = math.radians(ang - 45)
        r2 = math.radians(ang + 45)
        p1 = (px + math.cos(r1) * s * 0.5, py + math.sin(r1) * s * 0.5)
        p2 = (px + math.cos(r2) * s * 0.5, py + math.sin(r2) * s * 0.5)
        parts.append(f"M {pts(p1)} Q {pts((px, py))} {pts(p2)}")
    d = " ".join(parts)
    return (
        f'<g opacity="{f(op)}"><path d="{d}" fill="none" stroke="{OUT}" stroke-width="{f(s * 0.32 + 3)}" stroke-linecap="round"/>'
        f'<path d="{d}" fill="none" stroke="#ff4d5e" stroke-width="{f(s * 0.32)}" stroke-linecap="round"/></g>'
    )


def spiral(cx, cy, r, turns=2.4, sw=2.6, color=OUT, phase=0.0):
    ps = []
    n = 40
    for i in range(n + 1):
        t = i / n
        a = phase + t * turns * 2 * math.pi
        rr = r * t
        ps.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return f'<polyline points="{pts(*ps)}" fill="none" stroke="{color}" stroke-width="{f(sw)}" stroke-linecap="round" stroke-linejoin="round"/>'


def star5(cx, cy, r, fill="#ffe066", angle=0.0, op=1.0):
    ps = []
    for i in range(10):
        a = math.radians(angle - 90 + i * 36)
        rr = r if i % 2 == 0 else r * 0.45
        ps.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return f'<polygon points="{pts(*ps)}" fill="{fill}" stroke="{OUT}" stroke-width="2" stroke-linejoin="round" opacity="{f(op)}"/>'


def puff(cx, cy, s, op=1.0, fill="#ffffff"):
    return (
        f'<g opacity="{f(op)}"><circle cx="{f(cx)}" cy="{f(cy)}" r="{f(s)}" fill="{fill}" stroke="#b8c4cc" stroke-width="2"/>'
        f'<circle cx="{f(cx + s * 0.9)}" cy="{f(cy + s * 0.25)}" r="{f(s * 0.7)}" fill="{fill}" stroke="#b8c4cc" stroke-width="2"/>'
        f'<circle cx="{f(cx - s * 0.85)}" cy="{f(cy + s * 0.3)}" r="{f(s * 0.6)}" fill="{fill}" stroke="#b8c4cc" stroke-width="2"/></g>'
    )


def lines_burst(cx, cy, r1, r2, n, color=OUT, sw=3.0, start=0.0, spread=360.0, op=1.0):
    out = []
    for i in range(n):
        a = math.radians(start + spread * (i + 0.5) / n)
        out.append(
            f'<line x1="{f(cx + math.cos(a) * r1)}" y1="{f(cy + math.sin(a) * r1)}" x2="{f(cx + math.cos(a) * r2)}" y2="{f(cy + math.sin(a) * r2)}" '
            f'stroke="{color}" stroke-width="{f(sw)}" stroke-linecap="round"/>'
        )
    return f'<g opacity="{f(op)}">' + "".join(out) + "</g>"


def confetti(cx, cy, s, color, angle, op=1.0):
    return (
        f'<rect x="{f(cx - s)}" y="{f(cy - s * 0.45)}" width="{f(2 * s)}" height="{f(0.9 * s)}" rx="1.5" fill="{color}" '
        f'stroke="{OUT}" stroke-width="1.2" transform="rotate({f(angle)} {f(cx)} {f(cy)})" opacity="{f(op)}"/>'
    )


# ------------------------------------------------------------------- face


def eye(kind, ex, ey, side, look, mirror_open=False):
    """One eye at (ex, ey); side is -1 for the screen-left eye, +1 for the right."""
    lx, ly = look
    out = []
    if kind in ("open", "star", "teary", "angry", "half", "smug", "down", "up"):
        ix, iy = ex + lx * 4.5, ey + ly * 3.5
        if kind == "down":
            iy += 4
        if kind == "up":
            iy -= 3
        clip = f"eye{side}{kind}{int(ex)}{int(ey)}"
        out.append(
            f'<clipPath id="{clip}"><ellipse cx="{f(ex)}" cy="{f(ey)}" rx="17" ry="22"/></clipPath>'
            f'<ellipse cx="{f(ex)}" cy="{f(ey)}" rx="17" ry="22" fill="#ffffff"/>'
            f'<g clip-path="url(#{clip})">'
            f'<ellipse cx="{f(ix)}" cy="{f(iy + 1)}" rx="15" ry="19.5" fill="url(#iris)"/>'
            f'<ellipse cx="{f(ix)}" cy="{f(iy - 1)}" rx="7.5" ry="9.5" fill="#0f3a34"/>'
            f'<ellipse cx="{f(ix)}" cy="{f(iy + 11)}" rx="9" ry="4.5" fill="#8ff0d6" opacity="0.75"/>'
        )
        if kind == "teary":
            out.append(f'<ellipse cx="{f(ex)}" cy="{f(ey + 17)}" rx="17" ry="7" fill="{TEAR}" opacity="0.75"/>')
        out.append("</g>")
        if kind == "star":
            out.append(sparkle(ix + 1, iy - 2, 11, fill="#ffffff", stroke="#ffffff"))
            out.append(f'<circle cx="{f(ix - 6)}" cy="{f(iy + 9)}" r="2.6" fill="#fff"/>')
        else:
            out.append(f'<circle cx="{f(ix + 5.5)}" cy="{f(iy - 8)}" r="5.8" fill="#fff"/>')
            out.append(f'<circle cx="{f(ix - 5.5)}" cy="{f(iy + 7)}" r="2.6" fill="#fff"/>')
            if kind == "teary":
                out.append(f'<circle cx="{f(ix - 7)}" cy="{f(iy - 5)}" r="3.2" fill="#fff"/>')
                out.append(f'<circle cx="{f(ix + 7)}" cy="{f(iy + 5)}" r="2.2" fill="#fff"/>')
        # upper lash line with a small flick at the outer corner
        oc = ex + side * 21
        lash = (
            f"M {f(ex - side * 19)},{f(ey - 6)} Q {f(ex - side * 6)},{f(ey - 25)} {f(ex + side * 12)},{f(ey - 20)} "
            f"Q {f(oc)},{f(ey - 16)} {f(oc + side * 3)},{f(ey - 9)}"
        )
        if kind in ("half", "smug"):
            lid_y = ey - 4 if kind == "half" else ey - 7
            # a half-open lid arches like a relaxed eye; the smug one stays flat
            bow = -9 if kind == "half" else 3
            out.append(
                f'<path d="M {f(ex - 22)},{f(ey - 30)} L {f(ex + 22)},{f(ey - 30)} L {f(ex + 22)},{f(lid_y + side * 1.5)} '
                f'Q {f(ex)},{f(lid_y + bow)} {f(ex - 22)},{f(lid_y - side * 1.5)} Z" fill="{SKIN}"/>'
            )
            out.append(
                f'<path d="M {f(ex - side * 19)},{f(lid_y + 1 - side * 1)} Q {f(ex)},{f(lid_y + bow + 1)} {f(ex + side * 21)},{f(lid_y - 2)}" '
                f'fill="none" stroke="{OUT}" stroke-width="4.5" stroke-linecap="round"/>'
            )
        elif kind == "angry":
            out.append(
                f'<path d="M {f(ex - side * 24)},{f(ey - 2)} L {f(ex + side * 24)},{f(ey - 20)} L {f(ex + side * 24)},{f(ey - 32)} L {f(ex - side * 24)},{f(ey - 32)} Z" fill="{SKIN}"/>'
            )
            out.append(
                f'<path d="M {f(ex - side * 18)},{f(ey - 3)} L {f(ex + side * 20)},{f(ey - 17)}" stroke="{OUT}" stroke-width="5" stroke-linecap="round"/>'
            )
        else:
            out.append(f'<path d="{lash}" fill="none" stroke="{OUT}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>')
        out.append(
            f'<path d="M {f(ex - 8)},{f(ey + 22)} Q {f(ex)},{f(ey + 24)} {f(ex + 8)},{f(ey + 22)}" fill="none" stroke="{OUT}" stroke-width="1.8" stroke-linecap="round" opacity="0.6"/>'
        )
    elif kind == "happy":  # ^ ^
        out.append(
            f'<path d="M {f(ex - 16)},{f(ey + 6)} Q {f(ex)},{f(ey - 18)} {f(ex + 16)},{f(ey + 6)}" fill="none" stroke="{OUT}" stroke-width="5.5" stroke-linecap="round"/>'
        )
    elif kind == "closed":  # relaxed, lashes down
        out.append(
            f'<path d="M {f(ex - 17)},{f(ey)} Q {f(ex)},{f(ey + 13)} {f(ex + 17)},{f(ey)}" fill="none" stroke="{OUT}" stroke-width="5" stroke-linecap="round"/>'
        )
        out.append(
            f'<path d="M {f(ex + side * 15)},{f(ey + 3)} L {f(ex + side * 21)},{f(ey + 7)}" stroke="{OUT}" stroke-width="3" stroke-linecap="round"/>'
        )
    elif kind == "tight":  # > <
        a = side
        out.append(
            f'<path d="M {f(ex - a * 14)},{f(ey - 12)} L {f(ex + a * 10)},{f(ey)} L {f(ex - a * 14)},{f(ey + 12)}" fill="none" stroke="{OUT}" stroke-width="5.5" stroke-linecap="round" stroke-linejoin="round"/>'
        )
    elif kind == "dizzy":
        out.append(f'<circle cx="{f(ex)}" cy="{f(ey)}" r="18" fill="#fff" stroke="{OUT}" stroke-width="2"/>')
        out.append(spiral(ex, ey, 16, turns=2.6, sw=3, phase=side * 1.0))
    elif kind == "heart":
        out.append(heart(ex, ey, 16, fill="#ff5c7a", sw=2.5))
    elif kind == "wide":  # frightened: tiny pupils
        out.append(f'<ellipse cx="{f(ex)}" cy="{f(ey)}" rx="17" ry="21" fill="#fff" stroke="{OUT}" stroke-width="3"/>')
        out.append(f'<circle cx="{f(ex + lx * 3)}" cy="{f(ey + ly * 3)}" r="5" fill="#0f3a34"/>')
        out.append(f'<circle cx="{f(ex + lx * 3 + 1.8)}" cy="{f(ey + ly * 3 - 1.8)}" r="1.6" fill="#fff"/>')
    elif kind == "blank":  # shocked: empty white eyes
        out.append(f'<ellipse cx="{f(ex)}" cy="{f(ey)}" rx="18" ry="23" fill="#fff" stroke="{OUT}" stroke-width="4"/>')
        out.append(f'<circle cx="{f(ex)}" cy="{f(ey)}" r="2.5" fill="{OUT}"/>')
    elif kind == "sleepy":  # bleary, nearly closed
        out.append(
            f'<path d="M {f(ex - 17)},{f(ey + 4)} Q {f(ex)},{f(ey - 3)} {f(ex + 17)},{f(ey + 4)}" fill="none" stroke="{OUT}" stroke-width="5" stroke-linecap="round"/>'
        )
        out.append(
            f'<path d="M {f(ex - 12)},{f(ey + 10)} Q {f(ex)},{f(ey + 14)} {f(ex + 12)},{f(ey + 10)}" fill="none" stroke="{OUT}" stroke-width="2" stroke-linecap="round" opacity="0.55"/>'
        )
    elif kind == "dot":  # small calm dots (used when peeking)
        out.append(f'<ellipse cx="{f(ex)}" cy="{f(ey)}" rx="6" ry="8" fill="#0f3a34"/>')
    return "".join(out)


BROWS = {
    # (inner dy, outer dy) relative to the brow line; inner is towards the nose
    "normal": (0, 2),
    "worried": (-9, 5),
    "angry": (9, -6),
    "up": (-8, -6),
    "flat": (2, 2),
    "soft": (-3, 3),
}


def brows(kind, look_dx=0.0):
    if kind is None:
        return ""
    out = []
    for side in (-1, 1):
        k = kind
        if isinstance(kind, tuple):
            k = kind[0 if side < 0 else 1]
        inner, outer = BROWS[k]
        bx = side * 38 + look_dx
        by = -34
        x_in, x_out = bx - side * 14, bx + side * 14
        mid_y = by + (inner + outer) / 2 - 4
        out.append(
            f'<path d="M {f(x_in)},{f(by + inner)} Q {f(bx)},{f(mid_y)} {f(x_out)},{f(by + outer)}" fill="none" stroke="{HAIR_SH}" stroke-width="4.5" stroke-linecap="round"/>'
        )
    return "".join(out)


def mouth(kind, mx=0.0, my=52.0):
    m = []
    if kind == "smile":
        m.append(f'<path d="M {f(mx - 9)},{f(my - 2)} Q {f(mx)},{f(my + 7)} {f(mx + 9)},{f(my - 2)}" fill="none" stroke="{OUT}" stroke-width="3.2" stroke-linecap="round"/>')
    elif kind == "grin":
        m.append(
            f'<path d="M {f(mx - 13)},{f(my - 4)} Q {f(mx)},{f(my - 1)} {f(mx + 13)},{f(my - 4)} Q {f(mx + 11)},{f(my + 14)} {f(mx)},{f(my + 15)} Q {f(mx - 11)},{f(my + 14)} {f(mx - 13)},{f(my - 4)} Z" fill="{MOUTH}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M {f(mx - 7)},{f(my + 10)} Q {f(mx)},{f(my + 3)} {f(mx + 7)},{f(my + 10)} Q {f(mx)},{f(my + 15)} {f(mx - 7)},{f(my + 10)} Z" fill="{TONGUE}"/>'
        )
    elif kind == "open":  # big happy open mouth
        m.append(
            f'<path d="M {f(mx - 18)},{f(my - 6)} Q {f(mx)},{f(my - 2)} {f(mx + 18)},{f(my - 6)} Q {f(mx + 15)},{f(my + 20)} {f(mx)},{f(my + 21)} Q {f(mx - 15)},{f(my + 20)} {f(mx - 18)},{f(my - 6)} Z" fill="{MOUTH}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M {f(mx - 10)},{f(my + 14)} Q {f(mx)},{f(my + 5)} {f(mx + 10)},{f(my + 14)} Q {f(mx)},{f(my + 21)} {f(mx - 10)},{f(my + 14)} Z" fill="{TONGUE}"/>'
        )
    elif kind == "o":
        m.append(f'<ellipse cx="{f(mx)}" cy="{f(my + 3)}" rx="7" ry="9" fill="{MOUTH}" stroke="{OUT}" stroke-width="3"/>')
        m.append(f'<ellipse cx="{f(mx)}" cy="{f(my + 8)}" rx="4" ry="3" fill="{TONGUE}"/>')
    elif kind == "small_o":
        m.append(f'<ellipse cx="{f(mx)}" cy="{f(my + 2)}" rx="4.5" ry="5" fill="{MOUTH}" stroke="{OUT}" stroke-width="2.6"/>')
    elif kind == "wail":
        m.append(
            f'<path d="M {f(mx - 22)},{f(my + 2)} Q {f(mx)},{f(my - 12)} {f(mx + 22)},{f(my + 2)} Q {f(mx + 18)},{f(my + 26)} {f(mx)},{f(my + 27)} Q {f(mx - 18)},{f(my + 26)} {f(mx - 22)},{f(my + 2)} Z" fill="{MOUTH}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M {f(mx - 12)},{f(my + 21)} Q {f(mx)},{f(my + 12)} {f(mx + 12)},{f(my + 21)} Q {f(mx)},{f(my + 27)} {f(mx - 12)},{f(my + 21)} Z" fill="{TONGUE}"/>'
            f'<path d="M {f(mx - 15)},{f(my - 1)} Q {f(mx)},{f(my - 7)} {f(mx + 15)},{f(my - 1)} L {f(mx + 13)},{f(my + 3)} Q {f(mx)},{f(my - 2)} {f(mx - 13)},{f(my + 3)} Z" fill="#fff"/>'
        )
    elif kind == "pout":
        m.append(
            f'<path d="M {f(mx - 6)},{f(my - 3)} Q {f(mx + 1)},{f(my - 1)} {f(mx - 3)},{f(my + 3)} Q {f(mx + 2)},{f(my + 5)} {f(mx - 5)},{f(my + 8)}" fill="none" stroke="{OUT}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>'
        )
    elif kind == "flat":
        m.append(f'<path d="M {f(mx - 8)},{f(my + 1)} L {f(mx + 8)},{f(my + 1)}" stroke="{OUT}" stroke-width="3.2" stroke-linecap="round"/>')
    elif kind == "cat":  # ω
        m.append(
            f'<path d="M {f(mx - 13)},{f(my - 3)} Q {f(mx - 7)},{f(my + 7)} {f(mx)},{f(my - 1)} Q {f(mx + 7)},{f(my + 7)} {f(mx + 13)},{f(my - 3)}" fill="none" stroke="{OUT}" stroke-width="3.2" stroke-linecap="round" stroke-linejoin="round"/>'
        )
    elif kind == "smirk":
        m.append(
            f'<path d="M {f(mx - 10)},{f(my + 1)} Q {f(mx + 2)},{f(my + 6)} {f(mx + 12)},{f(my - 5)}" fill="none" stroke="{OUT}" stroke-width="3.2" stroke-linecap="round"/>'
        )
    elif kind == "wobble":
        m.append(
            f'<path d="M {f(mx - 14)},{f(my + 2)} Q {f(mx - 10)},{f(my - 3)} {f(mx - 5)},{f(my + 2)} Q {f(mx)},{f(my + 7)} {f(mx + 5)},{f(my + 2)} Q {f(mx + 10)},{f(my - 3)} {f(mx + 14)},{f(my + 2)}" fill="none" stroke="{OUT}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>'
        )
    elif kind == "frown":
        m.append(f'<path d="M {f(mx - 9)},{f(my + 5)} Q {f(mx)},{f(my - 4)} {f(mx + 9)},{f(my + 5)}" fill="none" stroke="{OUT}" stroke-width="3.2" stroke-linecap="round"/>')
    elif kind == "tiny_frown":
        m.append(
            f'<path d="M {f(mx - 7)},{f(my + 6)} Q {f(mx)},{f(my - 1)} {f(mx + 7)},{f(my + 6)} Q {f(mx)},{f(my + 3)} {f(mx - 7)},{f(my + 6)} Z" fill="{MOUTH}" stroke="{OUT}" stroke-width="2.6" stroke-linejoin="round"/>'
        )
    elif kind == "yawn":
        m.append(f'<ellipse cx="{f(mx)}" cy="{f(my + 6)}" rx="10" ry="14" fill="{MOUTH}" stroke="{OUT}" stroke-width="3"/>')
        m.append(f'<ellipse cx="{f(mx)}" cy="{f(my + 14)}" rx="6" ry="4.5" fill="{TONGUE}"/>')
    elif kind == "jaw":  # jaw dropped
        m.append(
            f'<path d="M {f(mx - 11)},{f(my - 2)} Q {f(mx)},{f(my - 6)} {f(mx + 11)},{f(my - 2)} L {f(mx + 9)},{f(my + 28)} Q {f(mx)},{f(my + 33)} {f(mx - 9)},{f(my + 28)} Z" fill="{MOUTH}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
            f'<ellipse cx="{f(mx)}" cy="{f(my + 25)}" rx="6" ry="4" fill="{TONGUE}"/>'
        )
    elif kind == "shout":
        m.append(
            f'<path d="M {f(mx - 17)},{f(my - 4)} L {f(mx + 17)},{f(my - 4)} Q {f(mx + 14)},{f(my + 18)} {f(mx)},{f(my + 19)} Q {f(mx - 14)},{f(my + 18)} {f(mx - 17)},{f(my - 4)} Z" fill="{MOUTH}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M {f(mx - 15)},{f(my - 3)} L {f(mx + 15)},{f(my - 3)} L {f(mx + 9)},{f(my + 4)} L {f(mx + 6)},{f(my)} L {f(mx - 6)},{f(my)} L {f(mx - 9)},{f(my + 4)} Z" fill="#fff"/>'
        )
    elif kind == "jagged":  # frightened, teeth clenched
        m.append(
            f'<path d="M {f(mx - 16)},{f(my)} Q {f(mx)},{f(my - 6)} {f(mx + 16)},{f(my)} L {f(mx + 14)},{f(my + 12)} Q {f(mx)},{f(my + 8)} {f(mx - 14)},{f(my + 12)} Z" fill="#fff" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M {f(mx - 15)},{f(my + 6)} L {f(mx - 10)},{f(my + 2)} L {f(mx - 5)},{f(my + 7)} L {f(mx)},{f(my + 2)} L {f(mx + 5)},{f(my + 7)} L {f(mx + 10)},{f(my + 2)} L {f(mx + 15)},{f(my + 6)}" fill="none" stroke="{OUT}" stroke-width="2" stroke-linejoin="round"/>'
        )
    elif kind == "tongue":  # cheeky
        m.append(
            f'<path d="M {f(mx - 11)},{f(my - 1)} Q {f(mx)},{f(my + 6)} {f(mx + 11)},{f(my - 1)}" fill="none" stroke="{OUT}" stroke-width="3.2" stroke-linecap="round"/>'
            f'<path d="M {f(mx + 1)},{f(my + 2)} Q {f(mx + 2)},{f(my + 13)} {f(mx + 7)},{f(my + 12)} Q {f(mx + 11)},{f(my + 10)} {f(mx + 9)},{f(my)}" fill="{TONGUE}" stroke="{OUT}" stroke-width="2.4"/>'
        )
    elif kind == "munch":  # chewing / content
        m.append(f'<path d="M {f(mx - 6)},{f(my)} Q {f(mx)},{f(my + 5)} {f(mx + 6)},{f(my)}" fill="none" stroke="{OUT}" stroke-width="3" stroke-linecap="round"/>')
    return "".join(m)


# ------------------------------------------------------------------- hair


def back_hair(sway=0.0):
    s = sway
    return (
        f'<path d="M -106,8 C -118,-78 -62,-122 0,-122 C 62,-122 118,-78 106,8 '
        f'C 104,52 {f(114 + s)},96 {f(104 + s * 1.4)},124 Q {f(88 + s)},116 {f(80 + s)},126 Q {f(70 + s)},112 60,100 '
        f'L -60,100 Q {f(-70 + s)},112 {f(-80 + s)},126 Q {f(-88 + s)},116 {f(-104 + s * 1.4)},124 C {f(-114 + s)},96 -104,52 -106,8 Z" '
        f'fill="{HAIR}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
        f'<path d="M -90,30 C -96,70 {f(-94 + s)},100 {f(-86 + s)},112" fill="none" stroke="{HAIR_SH}" stroke-width="3" stroke-linecap="round" opacity="0.7"/>'
        f'<path d="M 90,30 C 96,70 {f(94 + s)},100 {f(86 + s)},112" fill="none" stroke="{HAIR_SH}" stroke-width="3" stroke-linecap="round" opacity="0.7"/>'
    )


def front_hair(sway=0.0, turn=0.0):
    s = sway
    t = turn
    # bangs: a dome whose lower edge is a row of soft, curved clumps
    tips = [(-90, 14), (-62, -2), (-32, -10), (-2, -6), (30, -12), (60, -2), (88, 12)]
    tips = [(x + t * 6, y) for x, y in tips]
    d = f"M {f(-104 + t * 3)},18 C -112,-86 -56,-116 0,-116 C 56,-116 112,-86 {f(104 + t * 3)},18 "
    prev = (104 + t * 3, 18)
    for i in range(len(tips) - 1, -1, -1):
        tip = tips[i]
        d += f"C {f(prev[0])},{f(prev[1] + 6)} {f(tip[0] + 6)},{f(tip[1] - 10)} {f(tip[0])},{f(tip[1])} "
        if i > 0:
            a = tips[i - 1]
            valley = ((tip[0] + a[0]) / 2 + 2, min(tip[1], a[1]) - 20)
            d += f"C {f(tip[0] - 2)},{f(tip[1] - 12)} {f(valley[0] + 4)},{f(valley[1] + 2)} {f(valley[0])},{f(valley[1])} "
            prev = valley
    d += f"C {f(-96 + t * 3)},0 {f(-100 + t * 3)},8 {f(-104 + t * 3)},18 Z"
    side_l = (
        f'<path d="M -104,-6 C {f(-112 + s)},40 {f(-108 + s)},78 {f(-90 + s * 1.3)},102 Q {f(-88 + s)},82 {f(-80 + s)},74 '
        f'C -78,40 -80,14 -82,-6 Z" fill="{HAIR}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
    )
    side_r = (
        f'<path d="M 104,-6 C {f(112 + s)},40 {f(108 + s)},78 {f(90 + s * 1.3)},102 Q {f(88 + s)},82 {f(80 + s)},74 '
        f'C 78,40 80,14 82,-6 Z" fill="{HAIR}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
    )
    shine = (
        f'<path d="M -62,-84 Q -30,-100 0,-98 Q -28,-90 -52,-74 Z" fill="{HAIR_HI}" opacity="0.9"/>'
        f'<path d="M 28,-98 Q 48,-96 60,-88 Q 46,-90 30,-92 Z" fill="{HAIR_HI}" opacity="0.9"/>'
        f'<path d="M -40,-60 Q -42,-40 -38,-26" fill="none" stroke="{HAIR_SH}" stroke-width="2.5" stroke-linecap="round" opacity="0.7"/>'
        f'<path d="M 12,-64 Q 10,-44 16,-28" fill="none" stroke="{HAIR_SH}" stroke-width="2.5" stroke-linecap="round" opacity="0.7"/>'
        f'<path d="M 60,-56 Q 62,-36 58,-20" fill="none" stroke="{HAIR_SH}" stroke-width="2.5" stroke-linecap="round" opacity="0.7"/>'
    )
    bangs = f'<path d="{d}" fill="{HAIR}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
    return side_l + side_r + bangs + shine


def sprout(droop=0.0, sway=0.0):
    """The little mint sprout on top of her head; droop 1 hangs it down."""
    base = (6, -114)
    ang = -90 + sway + droop * 100  # degrees; -90 is straight up
    a = math.radians(ang)
    tip = (base[0] + math.cos(a) * 26, base[1] + math.sin(a) * 26)
    ctrl = (base[0] + math.cos(a - 0.5) * 14, base[1] + math.sin(a - 0.5) * 14)
    leaf = []
    for k, spread in ((-1, -55), (1, 55)):
        la = math.radians(ang + spread)
        p = (tip[0] + math.cos(la) * 20, tip[1] + math.sin(la) * 20)
        n = (-(p[1] - tip[1]) * 0.35, (p[0] - tip[0]) * 0.35)
        leaf.append(
            f'<path d="M {pts(tip)} Q {pts((lerp(tip[0], p[0], 0.5) + n[0], lerp(tip[1], p[1], 0.5) + n[1]))} {pts(p)} '
            f'Q {pts((lerp(tip[0], p[0], 0.5) - n[0], lerp(tip[1], p[1], 0.5) - n[1]))} {pts(tip)} Z" '
            f'fill="{LEAF}" stroke="{OUT}" stroke-width="2.5" stroke-linejoin="round"/>'
            f'<path d="M {pts(tip)} L {pts(lerp2(tip, p, 0.7))}" stroke="{LEAF_SH}" stroke-width="1.6" stroke-linecap="round"/>'
        )
    stem = f'<path d="M {pts(base)} Q {pts(ctrl)} {pts(tip)}" fill="none" stroke="{OUT}" stroke-width="6" stroke-linecap="round"/><path d="M {pts(base)} Q {pts(ctrl)} {pts(tip)}" fill="none" stroke="{LEAF_SH}" stroke-width="3" stroke-linecap="round"/>'
    return stem + "".join(leaf)


def ribbon(flap=0.0):
    """Coral bow on the right side of her head."""
    cx, cy = 72, -84
    return (
        f'<g transform="rotate({f(25 + flap)} {cx} {cy})">'
        f'<path d="M {cx},{cy} C {cx - 10},{cy - 26} {cx - 32},{cy - 18} {cx - 26},{cy + 2} C {cx - 22},{cy + 14} {cx - 8},{cy + 8} {cx},{cy} Z" fill="{CORAL}" stroke="{OUT}" stroke-width="2.8" stroke-linejoin="round"/>'
        f'<path d="M {cx},{cy} C {cx + 10},{cy - 26} {cx + 32},{cy - 18} {cx + 26},{cy + 2} C {cx + 22},{cy + 14} {cx + 8},{cy + 8} {cx},{cy} Z" fill="{CORAL}" stroke="{OUT}" stroke-width="2.8" stroke-linejoin="round"/>'
        f'<path d="M {cx - 5},{cy + 4} L {cx - 12},{cy + 26} L {cx - 3},{cy + 22} Z M {cx + 5},{cy + 4} L {cx + 12},{cy + 26} L {cx + 3},{cy + 22} Z" fill="{CORAL_SH}" stroke="{OUT}" stroke-width="2.4" stroke-linejoin="round"/>'
        f'<circle cx="{cx}" cy="{cy}" r="7" fill="{CORAL_SH}" stroke="{OUT}" stroke-width="2.6"/>'
        f'<path d="M {cx - 20},{cy - 8} Q {cx - 16},{cy - 13} {cx - 10},{cy - 10}" fill="none" stroke="#ffc2cc" stroke-width="2.2" stroke-linecap="round"/>'
        f"</g>"
    )


# ------------------------------------------------------------------- body


def limb(a, b, c, width, color, outline=OUT):
    d = f"M {pts(a)} L {pts(b)} L {pts(c)}"
    return (
        f'<path d="{d}" fill="none" stroke="{outline}" stroke-width="{f(width + 5.5)}" stroke-linecap="round" stroke-linejoin="round"/>'
        f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{f(width)}" stroke-linecap="round" stroke-linejoin="round"/>'
    )


def hand(kind, h, fdir, side):
    """A hand at h; fdir is the direction (degrees) the fingers point."""
    x, y = h
    a = math.radians(fdir)
    ux, uy = math.cos(a), math.sin(a)
    out = []
    sk = f'fill="{SKIN}" stroke="{OUT}" stroke-width="2.6"'

    def finger(ang_deg, length, wdt=7.0, base_off=5.0):
        aa = math.radians(ang_deg)
        b = (x + math.cos(aa) * base_off, y + math.sin(aa) * base_off)
        e = (x + math.cos(aa) * length, y + math.sin(aa) * length)
        return (
            f'<path d="M {pts(b)} L {pts(e)}" stroke="{OUT}" stroke-width="{f(wdt + 5)}" stroke-linecap="round"/>'
            f'<path d="M {pts(b)} L {pts(e)}" stroke="{SKIN}" stroke-width="{f(wdt)}" stroke-linecap="round"/>'
        )

    if kind == "v":
        out.append(finger(fdir - 14, 24))
        out.append(finger(fdir + 14, 24))
        out.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="10.5" {sk}/>')
        out.append(f'<path d="M {f(x - 5)},{f(y + 1)} Q {f(x)},{f(y + 5)} {f(x + 5)},{f(y + 1)}" fill="none" stroke="{OUT}" stroke-width="1.6" opacity="0.6"/>')
    elif kind == "thumb":
        out.append(f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="12" ry="11" {sk}/>')
        out.append(finger(-90, 22, 8, 4))
        for i in range(3):
            out.append(
                f'<path d="M {f(x - side * 11)},{f(y - 4 + i * 5)} L {f(x - side * 4)},{f(y - 4 + i * 5)}" stroke="{OUT}" stroke-width="1.6" stroke-linecap="round" opacity="0.7"/>'
            )
    elif kind == "point":
        out.append(finger(fdir, 24))
        out.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="10" {sk}/>')
    elif kind == "fist":
        out.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="10.5" {sk}/>')
        out.append(f'<path d="M {f(x - ux * 3 - uy * 6)},{f(y - uy * 3 + ux * 6)} L {f(x - ux * 3 + uy * 6)},{f(y - uy * 3 - ux * 6)}" stroke="{OUT}" stroke-width="1.6" opacity="0.55" stroke-linecap="round"/>')
    elif kind == "wave":
        for k in (-30, -10, 10, 30):
            out.append(finger(fdir + k, 20, 6.5, 4))
        out.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="11" {sk}/>')
        out.append(finger(fdir + side * 75, 15, 6.5, 4))
    elif kind == "none":
        pass
    else:  # open mitten
        cx, cy = x + ux * 3, y + uy * 3
        out.append(
            f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="10" ry="12.5" {sk} transform="rotate({f(fdir - 90)} {f(cx)} {f(cy)})"/>'
        )
        tx, ty = x - uy * side * 8, y + ux * side * 8
        out.append(f'<ellipse cx="{f(tx)}" cy="{f(ty)}" rx="5" ry="6.5" {sk} transform="rotate({f(fdir - 90)} {f(tx)} {f(ty)})"/>')
    return "".join(out)


def arm(shoulder, target, side, shape="open", bend=None, fdir=None):
    """A sleeve from the shoulder to a hand near target."""
    if bend is None:
        bend = -side
    elbow, h = ik(shoulder, target, UPPER_ARM, FOREARM, bend)
    if fdir is None:
        fdir = math.degrees(math.atan2(h[1] - elbow[1], h[0] - elbow[0]))
    out = [limb(shoulder, elbow, h, 18, DRESS)]
    # white cuff near the wrist
    cuff = lerp2(elbow, h, 0.78)
    ang = math.degrees(math.atan2(h[1] - elbow[1], h[0] - elbow[0]))
    out.append(
        f'<ellipse cx="{f(cuff[0])}" cy="{f(cuff[1])}" rx="5" ry="11.5" fill="{COLLAR}" stroke="{OUT}" stroke-width="2.4" transform="rotate({f(ang)} {f(cuff[0])} {f(cuff[1])})"/>'
    )
    out.append(hand(shape, h, fdir, side))
    # cover the outline cap where the sleeve meets the shoulder
    out.append(f'<circle cx="{f(shoulder[0])}" cy="{f(shoulder[1])}" r="8.5" fill="{DRESS}"/>')
    return "".join(out)


def torso(sit=False, flare=0.0):
    hem_y = 432 if not sit else 440
    hw = 66 + flare + (18 if sit else 0)
    d = (
        f"M 163,304 Q 192,296 221,304 C 232,330 {f(192 + hw - 18)},372 {f(192 + hw)},{hem_y} "
        f"Q {f(192 + hw * 0.5)},{hem_y + 14} 192,{hem_y + 10} Q {f(192 - hw * 0.5)},{hem_y + 14} {f(192 - hw)},{hem_y} "
        f"C {f(192 - hw + 18)},372 152,330 163,304 Z"
    )
    frill = []
    n = 7
    for i in range(n):
        x0 = 192 - hw + 4 + (2 * hw - 8) * i / n
        x1 = 192 - hw + 4 + (2 * hw - 8) * (i + 1) / n
        yy = hem_y + 5 + 7 * math.sin(math.pi * (i + 0.5) / n)
        frill.append(f"Q {f((x0 + x1) / 2)},{f(yy + 12)} {f(x1)},{f(yy)}")
    frill_d = f"M {f(192 - hw + 4)},{hem_y + 3} " + " ".join(frill) + f" L {f(192 - hw + 6)},{hem_y - 2} Z"
    pleats = "".join(
        f'<path d="M {f(192 + k * 10)},{362} Q {f(192 + k * 22)},{hem_y - 30} {f(192 + k * 34)},{hem_y + 4}" fill="none" stroke="{DRESS_SH}" stroke-width="2.6" stroke-linecap="round"/>'
        for k in (-1.6, 0, 1.6)
    )
    collar = (
        f'<path d="M 160,306 Q 192,298 224,306 L 236,326 Q 214,338 192,352 Q 170,338 148,326 Z" fill="{COLLAR}" stroke="{OUT}" stroke-width="2.8" stroke-linejoin="round"/>'
        f'<path d="M 154,322 Q 172,332 192,344 Q 212,332 230,322" fill="none" stroke="{DRESS_SH}" stroke-width="2.4"/>'
        f'<path d="M 176,304 L 192,330 L 208,304 Z" fill="{SKIN}" stroke="{OUT}" stroke-width="2.4" stroke-linejoin="round"/>'
    )
    bow = (
        f'<path d="M 192,334 C 180,322 166,328 170,340 C 173,348 184,344 192,334 Z" fill="{CORAL}" stroke="{OUT}" stroke-width="2.4" stroke-linejoin="round"/>'
        f'<path d="M 192,334 C 204,322 218,328 214,340 C 211,348 200,344 192,334 Z" fill="{CORAL}" stroke="{OUT}" stroke-width="2.4" stroke-linejoin="round"/>'
        f'<path d="M 188,338 L 182,356 L 190,352 Z M 196,338 L 202,356 L 194,352 Z" fill="{CORAL_SH}" stroke="{OUT}" stroke-width="2" stroke-linejoin="round"/>'
        f'<circle cx="192" cy="335" r="5" fill="{CORAL_SH}" stroke="{OUT}" stroke-width="2.2"/>'
    )
    pocket = f'<path d="M 206,388 L 226,388 L 227,402 Q 216,408 206,402 Z" fill="{DRESS_HI}" stroke="{OUT}" stroke-width="2" stroke-linejoin="round"/>'
    leaf_badge = f'<path d="M 212,398 Q 214,390 222,392 Q 220,400 212,398 Z" fill="{LEAF}" stroke="{OUT}" stroke-width="1.4"/>'
    return (
        f'<path d="{frill_d}" fill="#ffffff" stroke="{OUT}" stroke-width="2.4" stroke-linejoin="round"/>'
        f'<path d="{d}" fill="{DRESS}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
        + pleats
        + pocket
        + leaf_badge
        + collar
        + bow
    )


def leg(hip, ankle, bend, facing=0.0):
    knee, ank = ik(hip, ankle, 33, 33, bend)
    out = [limb(hip, knee, ank, 15, SKIN)]
    sock_top = lerp2(knee, ank, 0.35)
    out.append(
        f'<path d="M {pts(sock_top)} L {pts(ank)}" stroke="{OUT}" stroke-width="21" stroke-linecap="round"/>'
        f'<path d="M {pts(sock_top)} L {pts(ank)}" stroke="{SOCK}" stroke-width="15.5" stroke-linecap="round"/>'
    )
    sx = ank[0] + facing * 6
    sy = ank[1] + 6
    out.append(
        f'<path d="M {f(sx - 13 + min(facing, 0) * 5)},{f(sy)} Q {f(sx - 13 + min(facing, 0) * 5)},{f(sy - 11)} {f(sx)},{f(sy - 11)} '
        f'Q {f(sx + 13 + max(facing, 0) * 5)},{f(sy - 11)} {f(sx + 13 + max(facing, 0) * 5)},{f(sy)} '
        f'Q {f(sx + 13)},{f(sy + 7)} {f(sx)},{f(sy + 7)} Q {f(sx - 13)},{f(sy + 7)} {f(sx - 13 + min(facing, 0) * 5)},{f(sy)} Z" '
        f'fill="{SHOE}" stroke="{OUT}" stroke-width="2.6" stroke-linejoin="round"/>'
        f'<path d="M {f(sx - 7)},{f(sy - 8)} Q {f(sx)},{f(sy - 10)} {f(sx + 6)},{f(sy - 8)}" fill="none" stroke="{SHOE_HI}" stroke-width="2.4" stroke-linecap="round"/>'
    )
    return "".join(out)


def sitting_legs():
    out = []
    for sx in (160, 224):
        out.append(
            f'<ellipse cx="{sx}" cy="470" rx="13" ry="14" fill="{SOCK}" stroke="{OUT}" stroke-width="2.6"/>'
            f'<path d="M {sx - 15},486 Q {sx - 16},472 {sx},466 Q {sx + 16},472 {sx + 15},486 Q {sx + 12},498 {sx},498 Q {sx - 12},498 {sx - 15},486 Z" fill="{SHOE}" stroke="{OUT}" stroke-width="2.6" stroke-linejoin="round"/>'
            f'<ellipse cx="{sx}" cy="484" rx="8" ry="8" fill="#6e4534"/>'
            f'<path d="M {sx - 7},474 Q {sx},470 {sx + 7},474" fill="none" stroke="{SHOE_HI}" stroke-width="2.4" stroke-linecap="round"/>'
        )
    return "".join(out)


# ------------------------------------------------------------------- whole


DEFAULT = dict(
    x=0.0,
    y=0.0,
    lean=0.0,
    squash=1.0,  # vertical scale about the feet (breathing, jumps)
    body_dy=0.0,  # upper body drop (sitting, crouching)
    head_tilt=0.0,
    head_dx=0.0,
    head_dy=0.0,
    turn=0.0,  # -1 facing left .. 1 facing right (features shift)
    eyes="open",
    look=(0.0, 0.0),
    brows="normal",
    mouth="smile",
    blush=0.45,
    blush_lines=False,
    hair_sway=0.0,
    sprout_droop=0.0,
    sprout_sway=0.0,
    ribbon_flap=0.0,
    legs="stand",  # stand | sit | none | pose (feet given)
    feet=None,  # ((x, y), (x, y)) ankles for legs="pose"
    feet_facing=0.0,
    hip_dy=0.0,
    arm_l=None,  # dict(to=(x, y), shape=..., bend=..., fdir=..., behind=False)
    arm_r=None,
    face_fx=(),  # svg drawn in head space after the face
    back_fx=(),  # svg drawn behind her, canvas space
    front_fx=(),  # svg drawn in front of her, canvas space (moves with body)
    world_fx=(),  # svg drawn in front, not moved by the body transform
    props_back=(),  # svg in body space drawn behind the arms
    props_mid=(),  # svg in ground space between her body and her front arms (desks)
    props_front=(),  # svg in body space drawn over the arms
    props_over=(),  # svg in body space drawn over everything (tables)
    cheek_puff=0,  # -1 / 1: which cheek is puffed
    shade=0.0,  # gloomy blue shade on the upper face
    face_shadow=0.0,
    flip=False,
    shadow=True,
)

REST_L = dict(to=(150.0, 384.0), shape="open")
REST_R = dict(to=(234.0, 384.0), shape="open")


def pose(**kw):
    p = dict(DEFAULT)
    p.update(kw)
    return p


def head_svg(p):
    turn = p["turn"]
    fx = turn * 12
    parts = []
    face = (
        f'<path d="M -90,0 C -90,58 -46,90 0,90 C 46,90 90,58 90,0 C 90,-60 46,-82 0,-82 C -46,-82 -90,-60 -90,0 Z" '
        f'fill="{SKIN}" stroke="{OUT}" stroke-width="3"/>'
    )
    parts.append(face)
    if p["cheek_puff"]:
        s = p["cheek_puff"]
        parts.append(
            f'<path d="M {s * 70},20 C {s * 100},30 {s * 98},72 {s * 56},76 L {s * 50},40 Z" fill="{SKIN}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M {s * 60},30 C {s * 90},40 {s * 88},66 {s * 56},70" fill="{SKIN}"/>'
        )
    # soft shadow under the bangs
    parts.append(f'<path d="M -84,-8 Q 0,12 84,-8 L 84,-30 L -84,-30 Z" fill="{SKIN_SH}" opacity="0.55"/>')
    if p["shade"] > 0:
        parts.append(
            f'<clipPath id="faceclip"><path d="M -90,0 C -90,58 -46,90 0,90 C 46,90 90,58 90,0 C 90,-60 46,-82 0,-82 C -46,-82 -90,-60 -90,0 Z"/></clipPath>'
            f'<g clip-path="url(#faceclip)" opacity="{f(p["shade"])}"><rect x="-95" y="-90" width="190" height="110" fill="url(#gloom)"/>'
            + "".join(
                f'<line x1="{x}" y1="-40" x2="{x}" y2="{-5 + (abs(x) % 17)}" stroke="#5d6fb0" stroke-width="3" stroke-linecap="round"/>'
                for x in (-50, -36, -22, 22, 36, 50)
            )
            + "</g>"
        )
    if p["blush"] > 0:
        b = p["blush"]
        parts.append(
            f'<ellipse cx="{f(-58 + fx * 0.6)}" cy="38" rx="17" ry="10" fill="{BLUSH}" opacity="{f(0.55 * b + 0.1)}"/>'
            f'<ellipse cx="{f(58 + fx * 0.6)}" cy="38" rx="17" ry="10" fill="{BLUSH}" opacity="{f(0.55 * b + 0.1)}"/>'
        )
        if p["blush_lines"]:
            for cx in (-58 + fx * 0.6, 58 + fx * 0.6):
                for k in (-8, 0, 8):
                    parts.append(
                        f'<line x1="{f(cx + k - 3)}" y1="43" x2="{f(cx + k + 3)}" y2="33" stroke="#e0576e" stroke-width="2.2" stroke-linecap="round"/>'
                    )
    eyes = p["eyes"]
    el, er = (eyes, eyes) if isinstance(eyes, str) else eyes
    look = p["look"]
    ex_off = fx
    parts.append(eye(el, -38 + ex_off - (turn * 3 if turn < 0 else 0), 12, -1, look))
    parts.append(eye(er, 38 + ex_off - (turn * 3 if turn > 0 else 0), 12, 1, look))
    parts.append(mouth(p["mouth"], fx, 52))
    parts.append(front_hair(p["hair_sway"], turn))
    parts.append(brows(p["brows"], fx))
    parts.append(ribbon(p["ribbon_flap"]))
    parts.append(sprout(p["sprout_droop"], p["sprout_sway"]))
    parts.extend(p["face_fx"])
    return "".join(parts)


def head_transform(p):
    hx = HEAD_C[0] + p["head_dx"]
    hy = HEAD_C[1] + p["head_dy"] + p["body_dy"]
    # tilt about the neck, which is 87 px under the head centre
    return f"translate({f(hx)} {f(hy)}) rotate({f(p['head_tilt'])} 0 87)"


def draw(p):
    """The SVG body (without the <svg> wrapper) for a pose."""
    out = []
    out.extend(p["back_fx"])
    body = []
    bd = p["body_dy"]
    # legs live in ground space; the upper body drops by body_dy
    if p["legs"] == "stand":
        hips = ((181.0, 424.0 + bd), (203.0, 424.0 + bd))
        body.append(leg(hips[0], (180.0, 489.0), -1))
        body.append(leg(hips[1], (204.0, 489.0), 1))
    elif p["legs"] == "pose":
        hips = ((181.0, 424.0 + bd + p["hip_dy"]), (203.0, 424.0 + bd + p["hip_dy"]))
        (fl, bl), (fr, br) = p["feet"]
        body.append(leg(hips[0], fl, bl, p["feet_facing"]))
        body.append(leg(hips[1], fr, br, p["feet_facing"]))
    elif p["legs"] == "sit":
        pass
    up = []
    head_t = head_transform(p)
    up.append(f'<g transform="{head_t}">{back_hair(p["hair_sway"])}</g>')
    arms_back, arms_front = [], []
    for side, key, sh in ((-1, "arm_l", SHOULDER_L), (1, "arm_r", SHOULDER_R)):
        a = p[key] or (REST_L if side < 0 else REST_R)
        to = a["to"]
        s = (sh[0], sh[1] + bd)
        svg = arm(s, (to[0], to[1] + (bd if a.get("body", True) else 0)), side, a.get("shape", "open"), a.get("bend"), a.get("fdir"))
        (arms_back if a.get("behind") else arms_front).append(svg)
    up.extend(arms_back)
    up.append(f'<rect x="184" y="{f(280 + bd)}" width="16" height="{30}" fill="{SKIN}" stroke="{OUT}" stroke-width="2.6"/>')
    up.append(f'<g transform="translate(0 {f(bd)})">{torso(sit=p["legs"] == "sit")}</g>')
    if p["legs"] == "sit":
        up.append(f'<g>{sitting_legs()}</g>')
    up.extend(f'<g transform="translate(0 {f(bd)})">{s}</g>' for s in p["props_back"])
    up.append(f'<g transform="{head_t}">{head_svg(p)}</g>')
    up.extend(p["props_mid"])
    up.extend(arms_front)
    up.extend(f'<g transform="translate(0 {f(bd)})">{s}</g>' for s in p["props_front"])
    body.extend(up)
    body.extend(p["props_over"])
    body.extend(p["front_fx"])
    tr = (
        f"translate({f(p['x'])} {f(p['y'])}) rotate({f(p['lean'])} {CX} {GROUND}) "
        f"translate(0 {f(GROUND)}) scale(1 {f(p['squash'])}) translate(0 {f(-GROUND)})"
    )
    if p["shadow"]:
        sw = 62 * (1 - min(0.5, max(0.0, -p["y"]) / 120))
        out.append(
            f'<ellipse cx="{f(CX + p["x"])}" cy="{GROUND}" rx="{f(sw)}" ry="9" fill="#3b2a40" opacity="0.16"/>'
        )
    out.append(f'<g transform="{tr}">' + "".join(body) + "</g>")
    out.extend(p["world_fx"])
    return "".join(out)


DEFS = (
    "<defs>"
    '<linearGradient id="iris" x1="0" y1="0" x2="0" y2="1">'
    '<stop offset="0" stop-color="#12574e"/><stop offset="0.55" stop-color="#27a38c"/><stop offset="1" stop-color="#6fe3c4"/>'
    "</linearGradient>"
    '<linearGradient id="gloom" x1="0" y1="0" x2="0" y2="1">'
    '<stop offset="0" stop-color="#6b7fd1" stop-opacity="0.75"/><stop offset="1" stop-color="#6b7fd1" stop-opacity="0"/>'
    "</linearGradient>"
    '<linearGradient id="screen" x1="0" y1="0" x2="0" y2="1">'
    '<stop offset="0" stop-color="#2c3e57"/><stop offset="1" stop-color="#1c2a3d"/>'
    "</linearGradient>"
    "</defs>"
)


def svg(content, width=W, height=H, view=(0, 0, W, H)):
    vx, vy, vw, vh = view
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="{vx} {vy} {vw} {vh}">'
        + DEFS
        + content
        + "</svg>"
    )
