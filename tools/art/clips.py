"""The ten motion clips, as functions from a frame number to a pose.

Clips that loop return to their first pose; the idle clips start and end on
the neutral still, so that they cut cleanly to and from it; the typing intro
ends one frame before the typing loop's first frame; the edge lean ends on
its hold still.
"""

import math

import stills as S
from mochito import (
    OUT,
    CORAL,
    drop,
    exclaim,
    f,
    heart,
    lerp,
    note,
    pose,
    puff,
    sparkle,
    star5,
)

FPS = 15

LENGTHS = {
    "typing-intro": 142,
    "typing-loop": 117,
    "idle-1": 120,
    "idle-2": 120,
    "idle-3": 120,
    "doze": 120,
    "phone": 120,
    "edge-lean": 120,
    "done": 99,
    "low-balance": 120,
}


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def seg(fr, a, b):
    """Eased progress of frame fr through the span [a, b]."""
    return smooth((fr - a) / float(b - a))


def wave(fr, period, phase=0.0):
    return math.sin(2 * math.pi * (fr / float(period)) + phase)


def mix_arm(a, b, t):
    if a is None or b is None:
        return b if t >= 0.5 else a
    out = dict(b if t >= 0.5 else a)
    out["to"] = (lerp(a["to"][0], b["to"][0], t), lerp(a["to"][1], b["to"][1], t))
    if "fdir" in a and "fdir" in b:
        out["fdir"] = lerp(a["fdir"], b["fdir"], t)
    return out


NUMERIC = (
    "x", "y", "lean", "squash", "body_dy", "head_tilt", "head_dx", "head_dy", "turn", "blush",
    "hair_sway", "sprout_droop", "sprout_sway", "ribbon_flap", "hip_dy", "shade",
)


def mix(p, q, t):
    """p blended towards q; discrete choices switch half way."""
    r = dict(q if t >= 0.5 else p)
    for k in NUMERIC:
        r[k] = lerp(p[k], q[k], t)
    r["look"] = (lerp(p["look"][0], q["look"][0], t), lerp(p["look"][1], q["look"][1], t))
    from mochito import REST_L, REST_R

    r["arm_l"] = mix_arm(p["arm_l"] or REST_L, q["arm_l"] or REST_L, t)
    r["arm_r"] = mix_arm(p["arm_r"] or REST_R, q["arm_r"] or REST_R, t)
    return r


def blink_eyes(fr, frames, open_kind="open"):
    for b in frames:
        if fr == b:
            return "closed"
        if fr in (b - 1, b + 1):
            return "half"
    return open_kind


def breathe(fr, n, cycles=2):
    return 1.0 + 0.007 * math.sin(2 * math.pi * cycles * fr / n)


# ----------------------------------------------------------------- props


def desk(scale=1.0, cursor_on=True, scroll=0.0):
    """Low desk with a keyboard and a small screen, drawn in ground space."""
    g = []
    g.append(
        f'<path d="M 60,414 L 324,414 L 332,434 L 52,434 Z" fill="#f3d3a7" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
        f'<rect x="52" y="434" width="280" height="62" rx="4" fill="#d9a877" stroke="{OUT}" stroke-width="3"/>'
        f'<rect x="66" y="446" width="252" height="38" rx="6" fill="#c8956a" stroke="{OUT}" stroke-width="2" opacity="0.8"/>'
        f'<circle cx="192" cy="465" r="5" fill="#f3d3a7" stroke="{OUT}" stroke-width="2"/>'
    )
    # keyboard
    g.append(
        f'<path d="M 142,398 L 250,398 L 258,420 L 134,420 Z" fill="#fdfdfd" stroke="{OUT}" stroke-width="2.6" stroke-linejoin="round"/>'
    )
    for row in range(3):
        y = 402 + row * 6
        x0 = 144 - row * 2.6
        x1 = 248 + row * 2.6
        n = 10
        for k in range(n):
            kx = lerp(x0, x1, (k + 0.15) / n)
            kw = (x1 - x0) / n * 0.7
            g.append(f'<rect x="{f(kx)}" y="{f(y)}" width="{f(kw)}" height="4" rx="1" fill="#cfe9e0"/>')
    g.append('<rect x="172" y="420" width="0" height="0"/>')
    # screen, turned towards her
    g.append(
        f'<path d="M 58,318 L 132,330 L 132,406 L 58,410 Z" fill="#e8eef3" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'
        f'<path d="M 64,326 L 126,336 L 126,400 L 64,403 Z" fill="url(#screen)"/>'
        f'<path d="M 82,410 L 110,408 L 116,414 L 76,414 Z" fill="#c9d3dc" stroke="{OUT}" stroke-width="2.4" stroke-linejoin="round"/>'
    )
    clip = (
        '<clipPath id="scr"><path d="M 64,326 L 126,336 L 126,400 L 64,403 Z"/></clipPath>'
    )
    colours = ("#7fe0c2", "#ffd36b", "#ff9db0", "#9cc8ff", "#7fe0c2", "#c9a8ff", "#ffd36b", "#9cc8ff", "#ff9db0", "#7fe0c2")
    lens = (38, 24, 30, 44, 18, 34, 26, 40, 22, 30)
    indent = (0, 6, 6, 12, 12, 6, 0, 6, 12, 0)
    lines = []
    spacing = 8.0
    top = int(math.floor(scroll))
    for i in range(top - 1, top + 12):
        k = i % 10
        y = 334 + (i - scroll) * spacing
        lines.append(f'<rect x="{f(70 + indent[k])}" y="{f(y)}" width="{lens[k]}" height="4" rx="2" fill="{colours[k]}"/>')
    g.append(clip + '<g clip-path="url(#scr)">' + "".join(lines) + "</g>")
    if cursor_on:
        g.append('<rect x="108" y="392" width="7" height="4" fill="#ffffff"/>')
    g.append(f'<path d="M 66,330 L 88,334 L 70,360 Z" fill="#fff" opacity="0.12"/>')
    body = "".join(g)
    if scale >= 1:
        return body
    return f'<g transform="translate(192 496) scale({f(scale)}) translate(-192 -496)">{body}</g>'


def code_tag(x, y, op):
    """A small floating "</>" tag."""
    return (
        f'<g opacity="{f(op)}"><rect x="{f(x - 17)}" y="{f(y - 11)}" width="34" height="22" rx="8" fill="#ffffff" stroke="{OUT}" stroke-width="2.2"/>'
        f'<path d="M {f(x - 7)},{f(y - 5)} L {f(x - 12)},{f(y)} L {f(x - 7)},{f(y + 5)} M {f(x + 7)},{f(y - 5)} L {f(x + 12)},{f(y)} L {f(x + 7)},{f(y + 5)} M {f(x + 3)},{f(y - 6)} L {f(x - 3)},{f(y + 6)}" '
        f'fill="none" stroke="#2aa88a" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/></g>'
    )


def phone(x, y, angle=0.0, glow=True, scroll=0.0, heart_op=0.0):
    g = [f'<g transform="rotate({f(angle)} {f(x)} {f(y)}) translate({f(x)} {f(y)}) scale(1.3) translate({f(-x)} {f(-y)})">']
    g.append(f'<rect x="{f(x - 17)}" y="{f(y - 28)}" width="34" height="56" rx="7" fill="#ff9fb1" stroke="{OUT}" stroke-width="2.8"/>')
    g.append(f'<rect x="{f(x - 13)}" y="{f(y - 23)}" width="26" height="44" rx="3" fill="#fef6ff"/>')
    g.append(f'<clipPath id="ph"><rect x="{f(x - 13)}" y="{f(y - 23)}" width="26" height="44" rx="3"/></clipPath><g clip-path="url(#ph)">')
    cols = ("#9cc8ff", "#ffd36b", "#7fe0c2", "#c9a8ff")
    top = int(math.floor(scroll))
    for i in range(top - 1, top + 6):
        k = i % 4
        yy = y - 21 + (i - scroll) * 11
        g.append(f'<rect x="{f(x - 11 + (k % 2) * 6)}" y="{f(yy)}" width="16" height="8" rx="3" fill="{cols[k]}"/>')
    g.append("</g>")
    g.append(f'<circle cx="{f(x)}" cy="{f(y + 25)}" r="1.6" fill="{OUT}"/>')
    g.append("</g>")
    if heart_op > 0:
        g.append(heart(x + 40 + 10 * heart_op, y - 30 - 40 * heart_op, 11, op=min(1.0, 2 - 2 * heart_op)))
    return "".join(g)


def wallet(x, y, angle=0.0, open_=0.0, scale=1.35):
    lid = -30 * open_
    return (
        f'<g transform="rotate({f(angle)} {f(x)} {f(y)}) translate({f(x)} {f(y)}) scale({f(scale)}) translate({f(-x)} {f(-y)})">'
        f'<rect x="{f(x - 24)}" y="{f(y - 14)}" width="48" height="30" rx="7" fill="#f2b84b" stroke="{OUT}" stroke-width="2.8"/>'
        f'<g transform="rotate({f(lid)} {f(x - 24)} {f(y - 14)})"><path d="M {f(x - 24)},{f(y - 14)} L {f(x + 24)},{f(y - 14)} L {f(x + 24)},{f(y - 2)} Q {f(x)},{f(y + 6)} {f(x - 24)},{f(y - 2)} Z" fill="#e39a2d" stroke="{OUT}" stroke-width="2.6" stroke-linejoin="round"/>'
        f'<circle cx="{f(x)}" cy="{f(y + 1)}" r="4" fill="#fff0b3" stroke="{OUT}" stroke-width="2"/></g>'
        f"</g>"
    )


def coin(x, y, angle=0.0, op=1.0):
    return (
        f'<g opacity="{f(op)}" transform="translate({f(x)} {f(y)}) scale(1.5) translate({f(-x)} {f(-y)})"><ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(8 * abs(math.cos(math.radians(angle))) + 2)}" ry="8" fill="#ffd54a" stroke="{OUT}" stroke-width="2.2"/>'
        f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(3 * abs(math.cos(math.radians(angle))) + 0.5)}" ry="3" fill="#f0b429"/></g>'
    )


def moth(x, y, fr, op=1.0):
    w = 8 + 5 * abs(math.sin(fr * 1.3))
    return (
        f'<g opacity="{f(op)}" transform="translate({f(x)} {f(y)}) scale(1.7) translate({f(-x)} {f(-y)})"><ellipse cx="{f(x - w * 0.6)}" cy="{f(y)}" rx="{f(w * 0.7)}" ry="6" fill="#d9d4cc" stroke="{OUT}" stroke-width="1.8"/>'
        f'<ellipse cx="{f(x + w * 0.6)}" cy="{f(y)}" rx="{f(w * 0.7)}" ry="6" fill="#d9d4cc" stroke="{OUT}" stroke-width="1.8"/>'
        f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="3" ry="7" fill="#8c7f73" stroke="{OUT}" stroke-width="1.6"/></g>'
    )


def rising_notes(fr, n, count=3):
    out = []
    for k in range(count):
        t = ((fr / float(n)) * 2 + k / float(count)) % 1.0
        op = min(1.0, 4 * t) * min(1.0, 4 * (1 - t))
        side = 1 if k % 2 == 0 else -1
        x = 192 + side * (100 + 20 * t) + 8 * math.sin(t * 6.28)
        y = 150 - 90 * t
        out.append(note(x, y, 10, fill=("#6fb8e8", "#ff7f93", "#7fd36a")[k % 3], op=op, double=k == 1))
    return "".join(out)


# ----------------------------------------------------------------- clips


def typing_loop(fr, tags_on=1.0):
    n = 117
    tap = 9  # frames per tapping cycle; 117 = 13 x 9
    l_up = max(0.0, math.sin(2 * math.pi * fr / tap))
    r_up = max(0.0, math.sin(2 * math.pi * fr / tap + math.pi))
    keys = (-8, 4, -2, 10, 0, 6, -6, 2, 8, -4, 0, 6, -2)
    kx = keys[(fr // tap) % 13]
    tags = []
    for k in range(3):
        t = ((fr / float(n)) * 3 + k / 3.0) % 1.0
        op = min(1.0, 4 * t) * min(1.0, 4 * (1 - t))
        tags.append(code_tag(54 + 8 * k + 10 * t, 300 - 120 * t, op * tags_on))
    eyes = blink_eyes(fr, (30, 86), "open")
    mouth = "o" if 60 <= fr < 72 else "smile"
    return pose(
        body_dy=38,
        legs="none",
        eyes=eyes,
        look=(-0.7, 0.6),
        mouth=mouth,
        brows="normal",
        blush=0.55,
        head_tilt=-4 + 1.2 * wave(fr, 39),
        head_dy=1.5 * wave(fr, 39, 1.0),
        squash=breathe(fr, n, 3),
        sprout_sway=6 * wave(fr, 39),
        arm_l=dict(to=(166.0 + kx, 364.0 - 7 * l_up), shape="fist", fdir=80),
        arm_r=dict(to=(216.0 + kx * 0.6, 364.0 - 7 * r_up), shape="fist", fdir=100),
        props_mid=(desk(1.0, cursor_on=(fr // 8) % 2 == 0, scroll=10.0 * fr / n),),
        world_fx=tuple(tags),
        shadow=False,
    )


def typing_intro(fr):
    n = 142
    tail = 22  # the last frames are the loop's last frames
    if fr >= n - tail:
        return typing_loop(117 - (n - fr), seg(fr, n - tail, n - tail + 10))
    base = pose(squash=breathe(fr, 60, 1))
    if fr < 24:
        p = base
        p["eyes"] = blink_eyes(fr, (10,))
        return p
    idea = pose(
        eyes="star",
        mouth="o",
        brows="up",
        blush=0.7,
        sprout_sway=0,
        arm_r=dict(to=(240.0, 300.0), shape="point", fdir=-90, bend=1),
        y=-10 * math.sin(math.pi * seg(fr, 30, 40)) if fr < 40 else 0.0,
        back_fx=(exclaim(296, 96, 13, angle=10),),
    )
    if fr < 44:
        return mix(base, idea, seg(fr, 24, 30))
    # the desk pops in front of her
    pop = seg(fr, 48, 60)
    overshoot = pop + 0.12 * math.sin(math.pi * pop)
    fx = []
    if 46 <= fr < 64:
        t = (fr - 46) / 18.0
        fx = [puff(120 + 20 * t, 430 - 10 * t, 16 * (1 - t) + 6, op=1 - t), puff(270 - 20 * t, 430 - 10 * t, 14 * (1 - t) + 6, op=1 - t),
              sparkle(96, 380 - 20 * t, 12, op=1 - t), sparkle(290, 370 - 20 * t, 10, op=1 - t)]
    ready = pose(
        eyes="happy",
        mouth="open",
        blush=0.8,
        arm_l=dict(to=(170.0, 320.0), shape="fist", fdir=-90),
        arm_r=dict(to=(214.0, 320.0), shape="fist", fdir=-90),
    )
    if fr < 70:
        p = mix(idea, ready, seg(fr, 44, 56))
        p["props_mid"] = (desk(max(0.01, overshoot)),) if fr >= 48 else ()
        p["world_fx"] = tuple(fx)
        p["back_fx"] = ()
        return p
    # she sits down behind it
    sit = pose(
        body_dy=38,
        legs="none",
        eyes="open",
        mouth="grin",
        blush=0.7,
        look=(-0.5, 0.4),
        arm_l=dict(to=(180.0, 330.0), shape="fist", fdir=-60),
        arm_r=dict(to=(204.0, 330.0), shape="fist", fdir=-120),
        shadow=False,
    )
    if fr < 96:
        t = seg(fr, 70, 84)
        p = mix(ready, sit, t)
        if t < 0.5:
            p["legs"] = "stand"
        p["squash"] = 1.0 - 0.04 * math.sin(math.pi * seg(fr, 80, 90))
        p["props_mid"] = (desk(1.0),)
        p["eyes"] = blink_eyes(fr, (90,), p["eyes"])
        return p
    # a stretch of the fingers, then on to the keys
    stretch = pose(
        body_dy=38,
        legs="none",
        eyes="happy",
        mouth="cat",
        blush=0.7,
        arm_l=dict(to=(184.0, 318.0), shape="fist", fdir=-90),
        arm_r=dict(to=(200.0, 318.0), shape="fist", fdir=-90),
        shadow=False,
    )
    target = typing_loop(117 - tail)
    if fr < 108:
        p = mix(sit, stretch, seg(fr, 96, 104))
    else:
        p = mix(stretch, target, seg(fr, 108, n - tail))
    p["props_mid"] = (desk(1.0),)
    p["world_fx"] = ()
    p["back_fx"] = (sparkle(120, 290, 10, op=seg(fr, 98, 104) * (1 - seg(fr, 110, 116))),)
    return p


def idle_1(fr):
    """A stretch and a yawn, then a look around."""
    n = 120
    base = pose()
    up = pose(
        eyes="closed",
        mouth="yawn",
        brows="soft",
        squash=1.035,
        arm_l=dict(to=(150.0, 254.0), shape="fist", fdir=-100, bend=-1),
        arm_r=dict(to=(234.0, 254.0), shape="fist", fdir=-80, bend=1),
        sprout_sway=0,
        y=-4,
        face_fx=(S.sleepy_tear(),),
    )
    if fr < 16:
        p = base
    elif fr < 36:
        p = mix(base, up, seg(fr, 16, 34))
    elif fr < 56:
        p = up
        p["squash"] = 1.035 + 0.006 * wave(fr, 10)
    elif fr < 70:
        p = mix(up, base, seg(fr, 56, 68))
        if fr >= 62:
            p["eyes"] = "sleepy" if fr < 66 else "half"
    else:
        p = pose()
        look = math.sin(math.pi * seg(fr, 72, 108) * 2)
        p["look"] = (look * (1.0 if fr < 90 else 1.0), 0.0)
        p["head_tilt"] = 4 * look
        p["turn"] = 0.25 * look
        p["eyes"] = blink_eyes(fr, (80, 100))
        if 84 <= fr < 98:
            p["back_fx"] = (S.question(96 if look < 0 else 290, 110, 12, op=math.sin(math.pi * (fr - 84) / 14)),)
    p["squash"] = p["squash"] * breathe(fr, n)
    return p


def idle_2(fr):
    """Humming and swaying."""
    n = 120
    env = seg(fr, 0, 14) * (1 - seg(fr, 104, 118))
    sway = math.sin(2 * math.pi * 2 * fr / n)
    p = pose(
        lean=3.5 * sway * env,
        head_tilt=-6 * sway * env,
        hair_sway=3 * sway * env,
        sprout_sway=14 * sway * env,
        ribbon_flap=6 * sway * env,
        eyes="happy" if 12 <= fr < 108 else blink_eyes(fr, (6,)),
        mouth="cat" if 12 <= fr < 108 else "smile",
        blush=0.45 + 0.3 * env,
        arm_l=dict(to=(152.0 - 4 * sway * env, 380.0), shape="open", behind=False),
        arm_r=dict(to=(232.0 - 4 * sway * env, 380.0), shape="open"),
        squash=breathe(fr, n, 4),
    )
    if env > 0.05:
        p["back_fx"] = (rising_notes(fr, n),)
    return p


def idle_3(fr):
    """A wave hello."""
    n = 120
    base = pose()
    hello = pose(
        eyes="happy",
        mouth="open",
        blush=0.85,
        head_tilt=6,
        arm_r=dict(to=(254.0, 262.0), shape="wave", fdir=-80, bend=1),
        sprout_sway=10,
    )
    if fr < 14:
        p = base
        p["eyes"] = blink_eyes(fr, (6,))
    elif fr < 28:
        p = mix(base, hello, seg(fr, 14, 26))
    elif fr < 82:
        p = hello
        w = math.sin(2 * math.pi * (fr - 28) / 9)
        p["arm_r"] = dict(to=(254.0 + 8 * w, 262.0 + 2 * abs(w)), shape="wave", fdir=-80 + 18 * w, bend=1)
        p["head_tilt"] = 6 + 1.5 * w
        p["back_fx"] = (sparkle(300, 200, 13, op=0.5 + 0.5 * abs(w)),)
    elif fr < 98:
        p = mix(hello, base, seg(fr, 82, 96))
    else:
        p = pose()
        p["eyes"] = blink_eyes(fr, (108,))
    p["squash"] = p["squash"] * breathe(fr, n)
    return p


def doze(fr):
    n = 120
    nod = 0.5 - 0.5 * math.cos(2 * math.pi * fr / n)  # 0 at both ends
    small = math.sin(2 * math.pi * 2 * fr / n)
    bubble = 9 + 7 * (0.5 - 0.5 * math.cos(2 * math.pi * 2 * fr / n))
    return pose(
        legs="sit",
        body_dy=44,
        eyes="closed",
        mouth="small_o",
        brows="soft",
        blush=0.45,
        head_tilt=6 + 9 * nod,
        head_dy=2 + 5 * nod,
        sprout_droop=0.6 + 0.3 * nod,
        sprout_sway=4 * small,
        squash=1.0 + 0.01 * small,
        arm_l=dict(to=(170.0, 400.0), shape="open", fdir=80),
        arm_r=dict(to=(214.0, 400.0), shape="open", fdir=100),
        face_fx=(S.snot_bubble(bubble),),
        back_fx=(S.zzz(262, 150, (fr / float(n)) * 2 % 1.0),),
    )


def phone_clip(fr):
    n = 120
    tap = fr % 12 < 3
    giggle = seg(fr, 40, 44) * (1 - seg(fr, 62, 66))
    scroll = 8.0 * fr / n
    eyes = "happy" if giggle > 0.5 else blink_eyes(fr, (20, 96), "half")
    p = pose(
        legs="sit",
        body_dy=44,
        eyes=eyes,
        look=(0.0, 0.9),
        mouth="cat" if giggle > 0.5 else "smile",
        blush=0.5 + 0.4 * giggle,
        head_tilt=-5 + 4 * giggle + 1.5 * math.sin(2 * math.pi * fr / n),
        head_dy=3,
        squash=breathe(fr, n, 2),
        sprout_sway=8 * math.sin(2 * math.pi * 2 * fr / n) + 12 * giggle,
        arm_l=dict(to=(174.0, 372.0), shape="open", fdir=-40),
        arm_r=dict(to=(206.0, 362.0 - (4 if tap else 0)), shape="fist", fdir=-140),
        props_front=(phone(190, 350, angle=-6, scroll=scroll, heart_op=max(0.0, min(1.0, (fr - 44) / 16.0)) if 44 <= fr < 60 else 0.0),),
    )
    if giggle > 0.5:
        p["world_fx"] = (S.sparkle(64, 190, 14), S.note(310, 176, 12, fill="#ff7f93"))
    return p


def edge_lean(fr):
    n = 120
    base = pose()
    hold = S.edge_hold_pose(1.0)
    if fr < 8:
        p = base
        p["look"] = (-0.6 * seg(fr, 2, 7), 0.0)
        return p
    if fr < 48:
        t = seg(fr, 8, 46)
        step = math.sin(2 * math.pi * (fr - 8) / 10)
        p = pose(
            x=-44 * t,
            y=-3 * abs(step),
            turn=-0.5,
            look=(-0.9, 0.0),
            eyes=blink_eyes(fr, (30,)),
            mouth="smile",
            legs="pose",
            feet=(((180.0 - 6 * step, 489.0 - 6 * max(0.0, step)), -1), ((204.0 + 6 * step, 489.0 - 6 * max(0.0, -step)), 1)),
            feet_facing=-1,
            arm_l=dict(to=(150.0 + 8 * step, 382.0), shape="open"),
            arm_r=dict(to=(234.0 - 8 * step, 382.0), shape="open"),
            sprout_sway=10 * step,
            hair_sway=2 * step,
        )
        return p
    walk_end = pose(x=-44, turn=-0.5, look=(-0.9, 0.0))
    reach = S.edge_hold_pose(1.0)
    reach["arm_r"] = dict(to=(234.0, 382.0), shape="open")
    reach["look"] = (-0.9, -0.2)
    reach["turn"] = -0.3
    if fr < 72:
        p = mix(walk_end, reach, seg(fr, 48, 66))
        return p
    if fr < 100:
        p = mix(reach, hold, seg(fr, 72, 92))
        p["eyes"] = blink_eyes(fr, (94,), "open")
        if 80 <= fr < 98:
            p["back_fx"] = (sparkle(250, 150, 12, op=math.sin(math.pi * (fr - 80) / 18)),)
        return p
    return hold


def done(fr):
    """A jump for joy with confetti, ending on a V-sign."""
    n = 99
    base = pose()
    crouch = pose(body_dy=10, squash=0.95, eyes="happy", mouth="grin", blush=0.8,
                  arm_l=dict(to=(150.0, 372.0), shape="fist"), arm_r=dict(to=(234.0, 372.0), shape="fist"))
    air = S.still_poses()["耶"]
    air["back_fx"] = ()
    air["y"] = 0.0
    final = S.still_poses()["比耶"]
    final["back_fx"] = ()
    fx = []
    back = []
    if fr >= 14:
        fall = (fr - 14) * 3.2
        op = 1.0 - seg(fr, 80, 99) * 0.0
        fx.append(S.confetti_field(5, n=16, spread=0.6, fall=fall - 60, sides_only=True))
        back.append(S.confetti_field(11, n=14, spread=0.5, fall=fall * 0.7 - 120))
    if fr < 6:
        p = base
    elif fr < 12:
        p = mix(base, crouch, seg(fr, 6, 11))
    elif fr < 34:
        t = (fr - 12) / 22.0
        p = mix(crouch, air, seg(fr, 12, 16))
        p["y"] = -52 * math.sin(math.pi * t)
        p["squash"] = 1.0 + 0.04 * math.sin(math.pi * t)
        p["body_dy"] = 0.0
        if fr < 20:
            fx.append(S.lines_burst(192, 200, 140, 170, 12, color="#ffd54a", sw=4, op=1 - (fr - 12) / 8.0))
    elif fr < 40:
        p = mix(air, crouch, seg(fr, 34, 37))
        p["body_dy"] = 8 * math.sin(math.pi * (fr - 34) / 6)
        p["squash"] = 1.0 - 0.05 * math.sin(math.pi * (fr - 34) / 6)
    elif fr < 60:
        t = (fr - 40) / 20.0
        p = mix(crouch, air, seg(fr, 40, 44))
        p["y"] = -30 * math.sin(math.pi * t)
        p["body_dy"] = 0.0
    elif fr < 72:
        p = mix(air, final, seg(fr, 60, 70))
    else:
        p = final
        p["head_tilt"] = -7 + 1.5 * math.sin(2 * math.pi * (fr - 72) / 18)
        fx.append(sparkle(300, 150, 18, op=0.6 + 0.4 * math.sin(2 * math.pi * (fr - 72) / 12)))
        fx.append(sparkle(86, 120, 13, op=0.6 + 0.4 * math.cos(2 * math.pi * (fr - 72) / 12)))
    p["world_fx"] = tuple(fx)
    p["back_fx"] = tuple(back)
    return p


def low_balance(fr):
    """Peeking into an empty purse, then worry."""
    n = 120
    base = pose()
    hold = pose(
        eyes="open",
        look=(0.0, 0.8),
        mouth="small_o",
        brows="normal",
        arm_l=dict(to=(174.0, 350.0), shape="fist", fdir=-60),
        arm_r=dict(to=(210.0, 350.0), shape="fist", fdir=-120),
    )
    if fr < 10:
        p = base
        p["eyes"] = blink_eyes(fr, (4,))
        return p
    if fr < 36:
        p = mix(base, hold, seg(fr, 10, 20))
        p["eyes"] = "down"
        p["props_front"] = (wallet(192, 342, 0, seg(fr, 20, 30)),)
        if fr >= 24:
            p["face_fx"] = (S.question(70, -120, 11, op=seg(fr, 24, 30)),)
        return p
    if fr < 62:
        # hold it up, turn it over and shake it; one coin and a moth come out
        t = seg(fr, 36, 44)
        shake = 7 * math.sin(2 * math.pi * (fr - 36) / 5) * seg(fr, 42, 46)
        wx, wy = lerp(196, 266, t) + shake, lerp(330, 306, t)
        p = dict(hold)
        p["eyes"] = "open"
        p["look"] = (lerp(0.0, 0.8, t), lerp(0.6, -0.6, t))
        p["head_tilt"] = 5 * t
        p["brows"] = "worried"
        p["mouth"] = "flat"
        p["arm_l"] = dict(to=(150.0, 382.0), shape="open")
        p["arm_r"] = dict(to=(wx - 4, wy + 18), shape="fist", fdir=-90, bend=1)
        p["props_front"] = (wallet(wx, wy, 180 * t, 1.0),)
        fx = []
        if fr >= 46:
            c = (fr - 46) / 14.0
            fx.append(coin(268, 330 + 160 * c * c, angle=fr * 40, op=1.0 - seg(fr, 58, 61)))
        if fr >= 48:
            m = (fr - 48) / 14.0
            fx.append(moth(276 + 50 * m + 8 * math.sin(fr), 300 - 170 * m, fr, op=1.0 - seg(fr, 58, 62)))
        p["world_fx"] = tuple(fx)
        return p
    worried = S.still_poses()["可怜兮兮"]
    worried["back_fx"] = ()
    worried["props_front"] = (wallet(192, 296, 0, 0.0),)
    worried["body_dy"] = 4
    shock = pose(
        eyes="wide",
        mouth="jagged",
        brows="worried",
        blush=0.0,
        shade=0.7,
        arm_l=dict(to=(150.0, 382.0), shape="open"),
        arm_r=dict(to=(262.0, 324.0), shape="fist", fdir=-90, bend=1),
        props_front=(wallet(266, 306, 180, 1.0),),
        face_fx=(S.sweat(84, -30, 9),),
        y=-6 * math.sin(math.pi * seg(fr, 62, 68)),
    )
    if fr < 80:
        p = shock
        p["look"] = (0.5, -0.3)
        p["back_fx"] = (exclaim(322, 128, 12, angle=12, op=seg(fr, 62, 66)),)
        return p
    p = mix(shock, worried, seg(fr, 80, 92))
    w = seg(fr, 80, 92)
    p["props_front"] = (wallet(lerp(266, 192, w), lerp(306, 296, w), 180 * (1 - w), 1 - w),)
    p["back_fx"] = (S.gloom_cloud(252, 54 + 3 * math.sin(fr / 3.0), 1.3),) if fr >= 90 else ()
    p["face_fx"] = (S.welled_tears(), S.sweat(84, -30, 9)) if fr >= 86 else (S.sweat(84, -30, 9),)
    p["head_tilt"] = -4 + 2 * math.sin(2 * math.pi * (fr - 80) / 20) * seg(fr, 92, 100)
    return p


CLIPS = {
    "typing-intro": typing_intro,
    "typing-loop": typing_loop,
    "idle-1": idle_1,
    "idle-2": idle_2,
    "idle-3": idle_3,
    "doze": doze,
    "phone": phone_clip,
    "edge-lean": edge_lean,
    "done": done,
    "low-balance": low_balance,
}
