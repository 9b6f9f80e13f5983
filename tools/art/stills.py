"""The 23 expression stills, the run frames and the edge hold pose."""

import math

from mochito import (
    OUT,
    TEAR,
    CORAL,
    anger_mark,
    confetti,
    drop,
    exclaim,
    f,
    heart,
    lines_burst,
    note,
    pose,
    puff,
    question,
    sparkle,
    spiral,
    star5,
    zed,
)

# ---------------------------------------------------------------- effects (head space)


def tear_streams(width=1.0, length=1.0):
    out = []
    for ex in (-38, 38):
        s = -1 if ex < 0 else 1
        w = 7 * width
        y1 = 30 + 70 * length
        out.append(
            f'<path d="M {f(ex - w)},30 C {f(ex - w - 2)},{f(30 + 30 * length)} {f(ex + s * 6 - w - 3)},{f(y1 - 20)} {f(ex + s * 10 - w - 4)},{f(y1)} '
            f'L {f(ex + s * 10 + w + 4)},{f(y1)} C {f(ex + s * 6 + w + 3)},{f(y1 - 20)} {f(ex + w + 2)},{f(30 + 30 * length)} {f(ex + w)},30 Z" '
            f'fill="{TEAR}" stroke="#4f8fc0" stroke-width="2" stroke-linejoin="round" opacity="0.92"/>'
        )
        out.append(f'<path d="M {f(ex - 2)},36 L {f(ex + s * 5)},{f(y1 - 10)}" stroke="#e4f6ff" stroke-width="2.5" stroke-linecap="round"/>')
    return "".join(out)


def welled_tears():
    return drop(-60, 34, 4.5) + drop(60, 34, 4.5)


def flying_tears(phase=0.0):
    out = []
    for s in (-1, 1):
        for k, (dx, dy, sz) in enumerate(((36, -8, 7), (54, 10, 5), (44, 26, 4))):
            out.append(drop(s * (56 + dx), 10 + dy + phase * 4, sz, angle=s * (40 + k * 15)))
    return "".join(out)


def sweat(x=78, y=-36, s=8):
    return drop(x, y, s)


def orbit_stars(phase=0.0):
    out = []
    for k in range(3):
        a = phase + k * 2 * math.pi / 3
        x = math.cos(a) * 80
        y = -118 + math.sin(a) * 18
        out.append(star5(x, y, 11, angle=math.degrees(a) * 0.5))
    out.insert(0, '<ellipse cx="0" cy="-118" rx="80" ry="18" fill="none" stroke="#ffd54a" stroke-width="2" stroke-dasharray="6 8" opacity="0.7"/>')
    return "".join(out)


def snot_bubble(r=13):
    return (
        f'<circle cx="{f(14 + r * 0.6)}" cy="{f(34 + r * 0.3)}" r="{f(r)}" fill="#d8f1ff" fill-opacity="0.55" stroke="#6fb2e0" stroke-width="2"/>'
        f'<ellipse cx="{f(14 + r * 0.3)}" cy="{f(34 - r * 0.2)}" rx="{f(r * 0.28)}" ry="{f(r * 0.18)}" fill="#fff"/>'
    )


def drool():
    return f'<path d="M 8,58 Q 10,70 7,76 Q 4,70 6,58 Z" fill="#bfe6ff" stroke="#6fb2e0" stroke-width="1.6"/>'


def sleepy_tear():
    return drop(-62, 20, 3.5, angle=-20)


def zzz(x, y, phase=0.0):
    out = []
    for k, s in enumerate((7, 10, 13)):
        t = (phase + k / 3.0) % 1.0
        op = min(1.0, 3 * t) * min(1.0, 3 * (1 - t))
        out.append(zed(x + k * 18 + 10 * t, y - k * 24 - 30 * t, s, op=max(0.0, op)))
    return "".join(out)


def zzz_static(x, y):
    return zed(x, y, 8) + zed(x + 18, y - 24, 11) + zed(x + 40, y - 52, 14)


def hair_tuft():
    return f'<path d="M -30,-112 Q -44,-140 -24,-146 Q -34,-130 -20,-114" fill="#7b4a36" stroke="{OUT}" stroke-width="2.6" stroke-linejoin="round"/>'


def magnifier(eye_x=38, eye_y=12):
    # lens over the right eye, handle running down to the hand
    cx, cy = eye_x + 4, eye_y + 2
    return (
        f'<line x1="{f(cx + 22)}" y1="{f(cy + 22)}" x2="{f(cx + 44)}" y2="{f(cy + 58)}" stroke="{OUT}" stroke-width="13" stroke-linecap="round"/>'
        f'<line x1="{f(cx + 22)}" y1="{f(cy + 22)}" x2="{f(cx + 44)}" y2="{f(cy + 58)}" stroke="#b5835f" stroke-width="8" stroke-linecap="round"/>'
        f'<circle cx="{f(cx)}" cy="{f(cy)}" r="30" fill="#d6f3ff" fill-opacity="0.35" stroke="{OUT}" stroke-width="9"/>'
        f'<circle cx="{f(cx)}" cy="{f(cy)}" r="30" fill="none" stroke="#f2c14e" stroke-width="5"/>'
        f'<path d="M {f(cx - 18)},{f(cy - 8)} Q {f(cx - 14)},{f(cy - 18)} {f(cx - 4)},{f(cy - 21)}" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round"/>'
    )


def lightning(x, y, s=1.0):
    d = f"M {f(x)},{f(y)} L {f(x + 22 * s)},{f(y)} L {f(x + 10 * s)},{f(y + 26 * s)} L {f(x + 26 * s)},{f(y + 26 * s)} L {f(x - 4 * s)},{f(y + 66 * s)} L {f(x + 4 * s)},{f(y + 36 * s)} L {f(x - 10 * s)},{f(y + 36 * s)} Z"
    return f'<path d="{d}" fill="#ffe14d" stroke="{OUT}" stroke-width="2.6" stroke-linejoin="round"/>'


def tremble(x, y, side):
    return "".join(
        f'<path d="M {f(x + side * k * 9)},{f(y - 14 + k * 3)} q {f(side * 5)},8 0,16 q {f(-side * 5)},8 0,16" fill="none" stroke="#7d8fd6" stroke-width="3" stroke-linecap="round"/>'
        for k in range(3)
    )


def check_badge(x, y, s=18):
    return (
        f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(s)}" fill="#7fd36a" stroke="{OUT}" stroke-width="2.8"/>'
        f'<path d="M {f(x - s * 0.5)},{f(y)} L {f(x - s * 0.12)},{f(y + s * 0.4)} L {f(x + s * 0.55)},{f(y - s * 0.38)}" fill="none" stroke="#fff" stroke-width="{f(s * 0.28)}" stroke-linecap="round" stroke-linejoin="round"/>'
    )


def big_heart_prop():
    return heart(192, 362, 34, fill="#ff6f8e", sw=3)


def gloom_cloud(x, y, scale=1.0):
    return f'<g transform="translate({f(x)} {f(y)}) scale({f(scale)})">{_gloom_cloud(0, 0)}</g>'


def _gloom_cloud(x, y):
    drops = "".join(
        f'<line x1="{f(x + k)}" y1="{f(y + 14)}" x2="{f(x + k - 4)}" y2="{f(y + 26)}" stroke="#7ab6e8" stroke-width="3" stroke-linecap="round"/>'
        for k in (-14, 0, 14)
    )
    return (
        f'<g>{drops}<circle cx="{x}" cy="{y}" r="14" fill="#c4cbd8" stroke="{OUT}" stroke-width="2.4"/>'
        f'<circle cx="{x + 15}" cy="{y + 4}" r="10" fill="#c4cbd8" stroke="{OUT}" stroke-width="2.4"/>'
        f'<circle cx="{x - 15}" cy="{y + 4}" r="10" fill="#c4cbd8" stroke="{OUT}" stroke-width="2.4"/>'
        f'<rect x="{x - 15}" y="{y + 2}" width="30" height="12" fill="#c4cbd8"/></g>'
    )


# ---------------------------------------------------------------- arm presets


def hip_l():
    return dict(to=(164.0, 372.0), shape="fist", bend=1)


def hip_r():
    return dict(to=(220.0, 372.0), shape="fist", bend=-1)


def clasp():
    return (
        dict(to=(186.0, 342.0), shape="fist", fdir=-90),
        dict(to=(198.0, 342.0), shape="fist", fdir=-90),
    )


CONFETTI_COLOURS = ("#ff7f93", "#ffd54a", "#7fd36a", "#6fb8e8", "#c49bff")


def confetti_field(seed=1, n=14, spread=1.0, fall=0.0, sides_only=False):
    out = []
    x = seed * 9301 + 49297
    for i in range(n):
        x = (x * 9301 + 49297) % 233280
        cx = 40 + (x / 233280) * 304
        x = (x * 9301 + 49297) % 233280
        cy = 30 + (x / 233280) * 200 * spread + fall
        x = (x * 9301 + 49297) % 233280
        ang = (x / 233280) * 360
        if sides_only and 104 < cx < 280:
            cx = cx - 70 if cx < 192 else cx + 70
        out.append(confetti(cx, cy, 6, CONFETTI_COLOURS[i % len(CONFETTI_COLOURS)], ang + fall * 3))
    return "".join(out)


# ---------------------------------------------------------------- the stills


def still_poses():
    c1, c2 = clasp()
    return {
        "平常": pose(),
        "开心": pose(
            eyes="happy",
            mouth="open",
            blush=0.9,
            head_tilt=6,
            sprout_sway=12,
            arm_l=dict(to=(176.0, 350.0), shape="fist", fdir=-80),
            arm_r=dict(to=(208.0, 350.0), shape="fist", fdir=-100),
            back_fx=(sparkle(88, 130, 21), sparkle(300, 170, 16), sparkle(296, 96, 12)),
        ),
        "大哭": pose(
            eyes="tight",
            mouth="wail",
            brows="worried",
            blush=0.7,
            sprout_droop=0.85,
            head_tilt=-3,
            arm_l=dict(to=(146.0, 252.0), shape="fist", bend=-1),
            arm_r=dict(to=(238.0, 252.0), shape="fist", bend=1),
            face_fx=(tear_streams(), flying_tears()),
        ),
        "晕": pose(
            eyes="dizzy",
            mouth="wobble",
            brows="worried",
            blush=0.3,
            head_tilt=10,
            lean=4,
            sprout_droop=0.55,
            sprout_sway=35,
            arm_l=dict(to=(138.0, 380.0), shape="open"),
            arm_r=dict(to=(250.0, 376.0), shape="open"),
            face_fx=(orbit_stars(0.6), sweat(-86, -30, 7)),
        ),
        "睡眼惺忪": pose(
            eyes=("sleepy", "closed"),
            mouth="small_o",
            brows="soft",
            blush=0.35,
            head_tilt=-6,
            sprout_droop=0.35,
            sprout_sway=-20,
            arm_r=dict(to=(232.0, 242.0), shape="fist", bend=1),
            face_fx=(sleepy_tear(), hair_tuft()),
            back_fx=(puff(112, 96, 10, op=0.8),),
        ),
        "比耶": pose(
            eyes=("open", "happy"),
            mouth="grin",
            blush=0.7,
            head_tilt=-7,
            arm_l=hip_l(),
            arm_r=dict(to=(250.0, 252.0), shape="v", bend=1, fdir=-75),
            back_fx=(sparkle(300, 150, 21), sparkle(86, 120, 14)),
        ),
        "爱心": pose(
            eyes="open",
            mouth="cat",
            blush=1.0,
            head_tilt=5,
            arm_l=dict(to=(158.0, 366.0), shape="open", fdir=10),
            arm_r=dict(to=(226.0, 366.0), shape="open", fdir=170),
            props_front=(big_heart_prop(),),
            back_fx=(heart(84, 140, 20, op=0.9), heart(306, 118, 15, op=0.9), heart(296, 200, 12, op=0.8)),
        ),
        "寻找": pose(
            eyes="open",
            look=(1.0, 0.0),
            mouth="o",
            brows=("normal", "up"),
            blush=0.4,
            head_tilt=4,
            turn=0.3,
            arm_r=dict(to=(246.0, 268.0), shape="fist", bend=1),
            face_fx=(magnifier(),),
            back_fx=(question(90, 112, 13, angle=-12),),
        ),
        "哇": pose(
            eyes="star",
            mouth="o",
            brows="up",
            blush=0.85,
            arm_l=dict(to=(134.0, 262.0), shape="open", fdir=-95, bend=-1),
            arm_r=dict(to=(250.0, 262.0), shape="open", fdir=-85, bend=1),
            sprout_sway=0,
            back_fx=(sparkle(78, 140, 22), sparkle(306, 132, 20), sparkle(300, 220, 12), sparkle(80, 222, 12)),
        ),
        "哼": pose(
            eyes="closed",
            mouth="pout",
            brows="angry",
            blush=0.6,
            turn=-0.7,
            head_tilt=-8,
            arm_l=dict(to=(214.0, 350.0), shape="fist", bend=-1),
            arm_r=dict(to=(172.0, 354.0), shape="fist", bend=1),
            back_fx=(puff(308, 214, 11, op=0.9), puff(330, 196, 7, op=0.7)),
        ),
        "哼哼": pose(
            eyes="smug",
            look=(-0.3, 0.2),
            mouth="smirk",
            brows=("up", "normal"),
            blush=0.55,
            head_tilt=7,
            arm_l=hip_l(),
            arm_r=dict(to=(218.0, 282.0), shape="point", fdir=-120, bend=1),
            back_fx=(sparkle(84, 118, 18), sparkle(104, 88, 10)),
        ),
        "坐下": pose(
            legs="sit",
            body_dy=44,
            eyes="open",
            mouth="smile",
            blush=0.55,
            head_tilt=-4,
            arm_l=dict(to=(170.0, 398.0), shape="open", fdir=80),
            arm_r=dict(to=(214.0, 398.0), shape="open", fdir=100),
        ),
        "害羞": pose(
            eyes="down",
            look=(0.9, 0.7),
            mouth="wobble",
            brows="worried",
            blush=1.0,
            blush_lines=True,
            head_tilt=8,
            arm_l=dict(to=(184.0, 272.0), shape="open", fdir=-60, bend=-1),
            arm_r=dict(to=(202.0, 274.0), shape="open", fdir=-120, bend=1),
            back_fx=(heart(300, 130, 15, op=0.85), heart(84, 150, 12, op=0.7)),
        ),
        "怒": pose(
            eyes="angry",
            mouth="shout",
            brows="angry",
            blush=0.7,
            sprout_sway=-6,
            arm_l=dict(to=(150.0, 300.0), shape="fist", bend=-1),
            arm_r=dict(to=(234.0, 300.0), shape="fist", bend=1),
            face_fx=(anger_mark(66, -60, 26),),
            back_fx=(puff(70, 150, 12, op=0.9), puff(316, 150, 12, op=0.9)),
        ),
        "惊吓": pose(
            eyes="wide",
            mouth="jagged",
            brows="worried",
            blush=0.0,
            shade=0.75,
            body_dy=6,
            lean=-3,
            y=-6,
            sprout_sway=0,
            arm_l=dict(to=(178.0, 338.0), shape="fist"),
            arm_r=dict(to=(206.0, 338.0), shape="fist"),
            face_fx=(sweat(84, -30, 9), sweat(-84, -10, 6)),
            back_fx=(tremble(60, 300, -1), tremble(324, 300, 1), exclaim(300, 110, 12, angle=12)),
        ),
        "扭捏": pose(
            eyes="down",
            look=(-0.8, 0.8),
            mouth="wobble",
            brows="soft",
            blush=0.95,
            head_tilt=-7,
            lean=2,
            legs="pose",
            feet=(((180.0, 489.0), -1), ((214.0, 478.0), -1)),
            arm_l=dict(to=(184.0, 354.0), shape="point", fdir=0),
            arm_r=dict(to=(200.0, 354.0), shape="point", fdir=180),
            face_fx=(sweat(-84, -30, 6),),
        ),
        "瞌睡": pose(
            eyes="closed",
            mouth="small_o",
            brows="soft",
            blush=0.4,
            head_tilt=14,
            head_dy=4,
            sprout_droop=0.9,
            arm_l=dict(to=(152.0, 386.0), shape="open"),
            arm_r=dict(to=(232.0, 386.0), shape="open"),
            face_fx=(snot_bubble(14), drool()),
            back_fx=(zzz_static(272, 120),),
        ),
        "祈求": pose(
            eyes="teary",
            look=(0.0, -0.9),
            mouth="small_o",
            brows="worried",
            blush=0.8,
            head_tilt=-9,
            arm_l=dict(to=(186.0, 300.0), shape="fist", fdir=-90),
            arm_r=dict(to=(198.0, 300.0), shape="fist", fdir=-90),
            back_fx=(sparkle(80, 140, 18), sparkle(304, 126, 18), sparkle(310, 204, 11), sparkle(74, 214, 10)),
        ),
        "祈求哭": pose(
            eyes="tight",
            mouth="wail",
            brows="worried",
            blush=0.8,
            head_tilt=5,
            sprout_droop=0.6,
            arm_l=c1,
            arm_r=c2,
            face_fx=(tear_streams(1.1, 1.0), flying_tears()),
        ),
        "耶": pose(
            eyes="happy",
            mouth="open",
            blush=0.9,
            y=-14,
            legs="pose",
            feet=(((168.0, 480.0), 1), ((216.0, 480.0), -1)),
            arm_l=dict(to=(128.0, 266.0), shape="wave", fdir=-115, bend=-1),
            arm_r=dict(to=(256.0, 266.0), shape="wave", fdir=-65, bend=1),
            sprout_sway=8,
            back_fx=(confetti_field(3),),
        ),
        "震惊": pose(
            eyes="blank",
            mouth="jaw",
            brows="up",
            blush=0.0,
            shade=1.0,
            lean=-2,
            arm_l=dict(to=(134.0, 374.0), shape="wave", fdir=120),
            arm_r=dict(to=(250.0, 374.0), shape="wave", fdir=60),
            back_fx=(lightning(60, 90, 1.1), lightning(300, 80, 0.9), exclaim(318, 200, 10), exclaim(340, 196, 8, angle=14)),
        ),
        "可怜兮兮": pose(
            eyes="teary",
            look=(0.0, -0.6),
            mouth="tiny_frown",
            brows="worried",
            blush=0.7,
            body_dy=4,
            squash=0.98,
            sprout_droop=1.0,
            head_tilt=-4,
            arm_l=dict(to=(166.0, 398.0), shape="fist", fdir=90),
            arm_r=dict(to=(204.0, 268.0), shape="point", fdir=-125, bend=1),
            face_fx=(welled_tears(),),
            back_fx=(gloom_cloud(252, 54, 1.3),),
        ),
        "bingo": pose(
            eyes=("happy", "open"),
            mouth="tongue",
            blush=0.7,
            head_tilt=6,
            arm_l=hip_l(),
            arm_r=dict(to=(252.0, 300.0), shape="thumb", bend=1),
            back_fx=(check_badge(306, 150, 26), sparkle(290, 100, 14), sparkle(80, 130, 15)),
        ),
    }


# The order of the names as the pages list them.
NAMES = [
    "bingo", "可怜兮兮", "哇", "哼", "哼哼", "坐下", "大哭", "害羞", "寻找", "平常", "开心", "怒",
    "惊吓", "扭捏", "晕", "比耶", "爱心", "睡眼惺忪", "瞌睡", "祈求", "祈求哭", "耶", "震惊",
]

# Two stills are one pixel narrower.
NARROW = {"比耶", "瞌睡"}


def run_pose(i):
    """Frame i (0..7) of the run cycle, running towards the left."""
    ph = 2 * math.pi * i / 8
    bob = -abs(math.sin(ph)) * 12
    stride = 26
    feet = []
    for k, off in ((0, 0.0), (1, math.pi)):
        a = ph + off
        fx = (181 if k == 0 else 203) - stride * math.cos(a) + 4
        lift = max(0.0, math.sin(a)) * 26
        fy = 489 - lift - bob * 0.0
        feet.append(((fx, fy), 1))
    swing = math.cos(ph)
    arm_l = dict(to=(140.0 - 16 * swing, 366.0 - 14 * swing), shape="fist", bend=-1)
    arm_r = dict(to=(244.0 + 16 * swing, 366.0 + 14 * swing), shape="fist", bend=1)
    dust = []
    if i in (0, 4):
        dust.append(puff(262, 488, 8, op=0.75))
    if i in (1, 5):
        dust.append(puff(286, 482, 6, op=0.5))
    speed = "".join(
        f'<line x1="{x}" y1="{y}" x2="{x + l}" y2="{y}" stroke="#9fb3c8" stroke-width="3" stroke-linecap="round" opacity="0.7"/>'
        for x, y, l in ((300, 220 + (i % 2) * 4, 40), (312, 280, 30), (296, 340 - (i % 2) * 4, 36))
    )
    return pose(
        y=bob,
        lean=-11,
        turn=-0.8,
        eyes="open",
        look=(-0.9, 0.0),
        mouth="open" if i % 4 < 2 else "grin",
        brows="normal",
        blush=0.7,
        hair_sway=6 + 4 * math.sin(ph),
        sprout_sway=30 + 10 * math.sin(ph),
        ribbon_flap=8 * math.sin(ph),
        head_tilt=-3,
        legs="pose",
        feet=tuple(feet),
        feet_facing=-1,
        arm_l=arm_l,
        arm_r=arm_r,
        back_fx=(speed,) + tuple(dust),
    )


def edge_hold_pose(t=1.0):
    """Leaning on the left screen edge; t=1 is the hold pose."""
    return pose(
        x=-44 * t,
        lean=-9 * t,
        eyes="open" if t < 1 else ("open", "open"),
        look=(0.8, 0.0),
        mouth="smile",
        blush=0.55,
        head_tilt=-4 * t,
        legs="pose",
        feet=(((196.0, 489.0), 1), ((178.0, 487.0), -1)),
        arm_l=dict(to=(104.0, 250.0), shape="open", fdir=-100, bend=-1),
        arm_r=hip_r(),
        sprout_sway=12,
    )
