"""The pet's two sounds, synthesised as 44.1 kHz stereo PCM."""

import math
import struct
import wave

RATE = 44100


def _note(freq):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    if isinstance(freq, (int, float)):
        return float(freq)
    name, octave = freq[:-1], int(freq[-1])
    semis = names[name[0]] + (1 if name.endswith("#") else 0) + (octave - 4) * 12
    return 440.0 * 2 ** (semis / 12.0)


class Track:
    def __init__(self, seconds):
        self.n = int(seconds * RATE)
        self.l = [0.0] * self.n
        self.r = [0.0] * self.n

    def add(self, start, dur, freq, amp, pan, partials, decay, attack=0.004):
        """A plucked or struck tone: partials are (ratio, gain, decay factor)."""
        f0 = _note(freq)
        i0 = int(start * RATE)
        count = min(int(dur * RATE), self.n - i0)
        gl = amp * math.cos((pan + 1) * math.pi / 4)
        gr = amp * math.sin((pan + 1) * math.pi / 4)
        two_pi = 2 * math.pi
        # partials far up in the treble only hiss; above Nyquist they alias
        audible = [pp for pp in partials if f0 * pp[0] < 12000]
        for i in range(count):
            t = i / RATE
            env = min(1.0, t / attack) * math.exp(-t / decay)
            # a short fade at the very end keeps the cut silent
            left = count - i
            if left < 400:
                env *= left / 400.0
            s = 0.0
            for ratio, gain, dfac in audible:
                s += gain * math.exp(-t / (decay * dfac)) * math.sin(two_pi * f0 * ratio * t)
            v = s * env
            self.l[i0 + i] += v * gl
            self.r[i0 + i] += v * gr

    def normalise(self, peak):
        m = max(max(abs(v) for v in self.l), max(abs(v) for v in self.r), 1e-9)
        g = peak / m
        self.l = [v * g for v in self.l]
        self.r = [v * g for v in self.r]

    def write_wav(self, path, samples):
        with wave.open(path, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            frames = bytearray()
            for i in range(samples):
                a = self.l[i] if i < self.n else 0.0
                b = self.r[i] if i < self.n else 0.0
                frames += struct.pack("<hh", round(max(-1, min(1, a)) * 32767), round(max(-1, min(1, b)) * 32767))
            w.writeframes(bytes(frames))


BELL = ((1.0, 1.0, 1.0), (2.0, 0.45, 0.6), (3.01, 0.22, 0.4), (4.2, 0.1, 0.25))
MARIMBA = ((1.0, 1.0, 1.0), (3.98, 0.18, 0.25), (10.0, 0.05, 0.1))
PAD = ((1.0, 1.0, 1.0), (2.0, 0.25, 1.0))


def task_complete(seconds):
    """A bright rising chime: an arpeggio up to a ringing top note with sparkle."""
    t = Track(seconds)
    steps = [("C6", 0.00), ("E6", 0.10), ("G6", 0.20), ("C7", 0.32)]
    for k, (note, start) in enumerate(steps):
        last = k == len(steps) - 1
        t.add(start, seconds - start, note, 0.55 if not last else 0.7, -0.5 + k / 3.0, BELL, 0.9 if last else 0.35)
    for k, (note, start) in enumerate([("E7", 0.46), ("G7", 0.54), ("C8", 0.62), ("G7", 0.72), ("E8", 0.80)]):
        t.add(start, 1.2, note, 0.12, 0.6 * (-1) ** k, BELL, 0.2)
    # a soft body under the chime
    t.add(0.32, seconds - 0.32, "C5", 0.25, 0.0, PAD, 0.7, attack=0.02)
    t.add(0.32, seconds - 0.32, "G5", 0.15, 0.0, PAD, 0.6, attack=0.02)
    t.normalise(0.85)
    return t


def balance_low(seconds):
    """A gentle, worried little tune in A minor that trails off unresolved."""
    t = Track(seconds)
    beat = 0.27
    tune = [
        ("E5", 1), ("D5", 1), ("C5", 1), ("B4", 2), (None, 1),
        ("C5", 1), ("B4", 1), ("A4", 1), ("G#4", 3), (None, 1),
        ("E5", 1), ("D5", 1), ("C5", 1), ("B4", 1), ("A4", 2), ("B4", 1),
        ("G#4", 2), ("A4", 1), ("B4", 4),
    ]
    pos = 0.15
    for k, (note, beats) in enumerate(tune):
        if note:
            t.add(pos, beats * beat + 0.9, note, 0.6, 0.25 * math.sin(k * 0.9), MARIMBA, 0.28 + 0.08 * beats)
        pos += beats * beat
    # a quiet low pad under each phrase
    for start, notes in ((0.15, ("A3", "E4")), (1.77, ("F3", "C4")), (3.39, ("D3", "A3")), (5.55, ("E3", "B3"))):
        for n in notes:
            t.add(start, 2.6, n, 0.12, 0.0, PAD, 1.4, attack=0.25)
    t.normalise(0.7)
    return t
