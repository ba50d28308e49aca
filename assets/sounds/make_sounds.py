#!/usr/bin/env python3
"""Makes the game's 25 sounds: raw unsigned 8-bit mono, 128 the centre line,
each at the rate the game plays it at.

  python3 assets/sounds/make_sounds.py            the synthesised sounds
  python3 assets/sounds/make_sounds.py --voices   also the spoken numbers
                                                  (needs espeak-ng and sox)
  python3 assets/sounds/make_sounds.py --check    report clipping, DC offset,
                                                  the loops' seams, the balance,
                                                  the voices and the theme
  python3 assets/sounds/make_sounds.py --measure  each sound's loudness

Everything but the voices is synthesised here from sine partials and a
repeatable noise generator, so the output is the same on every run. Sounds
the game loops (converter, water, countdownloop, the theme) are rendered
into a ring: whatever rings past the end is added back at the start, and
every steady tone has a whole number of cycles in the buffer, so the seam
is as smooth as any other sample.
"""
import array
import math
import os
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
TAU = 2 * math.pi


class Noise:
    """A small LCG: the same 'random' hiss on every run."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def __call__(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.s >> 8) / float(1 << 23) - 1.0


def loudest_window(samples, rate, ms=100):
    """The RMS of the loudest stretch of `ms` milliseconds (the whole sound
    when it is shorter): what the ear takes as a short sound's loudness."""
    w = max(1, min(len(samples), int(rate * ms / 1000)))
    acc = sum(s * s for s in samples[:w])
    best = acc
    for i in range(w, len(samples)):
        acc += samples[i] * samples[i] - samples[i - w] * samples[i - w]
        best = max(best, acc)
    return math.sqrt(max(best, 0.0) / w)


def db(v):
    return 20 * math.log10(v) if v > 0 else -120.0


def biquad(samples, b, a):
    """Direct form I; a = (a1, a2) with a0 = 1."""
    b0, b1, b2 = b
    a1, a2 = a
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in samples:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def k_weighted(samples, rate):
    """The K-weighting of ITU-R BS.1770 (the head's shelf, then the high
    pass), its two stages designed for `rate` from their analogue poles,
    which gives the standard's coefficients at 48 kHz."""
    k = math.tan(math.pi * 1681.974450955533 / rate)
    q = 0.7071752369554196
    vh = 10 ** (3.999843853973347 / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = ((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0)
    shelf_a = (2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    k = math.tan(math.pi * 38.13547087602444 / rate)
    q = 0.5003270373238773
    a0 = 1 + k / q + k * k
    high = (1.0, -2.0, 1.0)
    high_a = (2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    return biquad(biquad(samples, shelf, shelf_a), high, high_a)


def lufs(samples, rate):
    """BS.1770-4 integrated loudness: 400 ms blocks a quarter apart, the
    absolute gate at -70 LUFS and the relative one 10 LU under; a sound
    shorter than a block is one block of its own length. A loop is measured
    over two turns, so its seam is inside a block like any other moment."""
    y = k_weighted(samples, rate)
    w = min(len(y), int(0.4 * rate))
    hop = max(1, w // 4)
    blocks = []
    for start in range(0, len(y) - w + 1, hop):
        blocks.append(sum(v * v for v in y[start:start + w]) / w)

    def loud(ms):
        return -0.691 + 10 * math.log10(ms) if ms > 0 else -120.0
    gated = [b for b in blocks if loud(b) > -70]
    if not gated:
        return -120.0
    rel = loud(sum(gated) / len(gated)) - 10
    gated = [b for b in gated if loud(b) > rel]
    return loud(sum(gated) / len(gated))


def speaker(samples, rate):
    """What a laptop's speaker leaves: a second-order Butterworth high pass
    at 300 Hz."""
    k = math.tan(math.pi * 300 / rate)
    q = 1 / math.sqrt(2)
    a0 = 1 + k / q + k * k
    return biquad(samples, (1 / a0, -2 / a0, 1 / a0), (2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0))


def butter(samples, rate, hz, high):
    """A second-order Butterworth high pass (high) or low pass at hz."""
    k = math.tan(math.pi * hz / rate)
    q = 1 / math.sqrt(2)
    a0 = 1 + k / q + k * k
    a = (2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    if high:
        return biquad(samples, (1 / a0, -2 / a0, 1 / a0), a)
    return biquad(samples, (k * k / a0, 2 * k * k / a0, k * k / a0), a)


def band_share(samples, rate, lo, hi=None, start=0.0, length=None):
    """dB of the energy between lo and hi Hz (twice filtered, so steeper),
    in the stretch from `start` seconds on, against the whole sound's."""
    y = butter(butter(samples, rate, lo, True), rate, lo, True)
    if hi:
        y = butter(butter(y, rate, hi, False), rate, hi, False)
    a = int(start * rate)
    b = len(y) if length is None else min(len(y), a + int(length * rate))
    part = sum(v * v for v in y[a:b])
    whole = sum(v * v for v in samples) or 1.0
    return 10 * math.log10(part / whole) if part > 0 else -120.0


def loudness(name, samples, rate):
    """The two figures a sound is balanced by: BS.1770 loudness (LUFS) and
    the RMS of its loudest 100 ms through the speaker's high pass (dBFS)."""
    if name in LOOPS:
        samples = samples + samples
    return lufs(samples, rate), db(loudest_window(speaker(samples, rate), rate))


CEILING = 0.93  # the highest a sample may reach, of full range
# Partials stay under this share of half the rate: the mixer's filter is
# flat to 0.43 of the rate and cuts what lies near half of it.
PASS = 0.85


def limit(samples, ceiling):
    """A soft knee above two thirds of the ceiling: loud sounds get their
    level from density, not from clipped peaks."""
    knee = ceiling * 2 / 3
    room = ceiling - knee
    out = []
    for s in samples:
        a = abs(s)
        if a > knee:
            a = knee + room * math.tanh((a - knee) / room)
            s = a if s > 0 else -a
        out.append(s)
    return out


def write(name, samples):
    data = bytes(max(1, min(255, int(round(128 + 127 * s)))) for s in samples)
    with open(os.path.join(HERE, name + '.snd'), 'wb') as f:
        f.write(data)


def save(name, samples, rate, level):
    """Removes any DC, then brings the sound's BS.1770 loudness to `level`
    LUFS, easing peaks under the ceiling on the way (a few rounds, since the
    knee takes back some of the gain)."""
    mean = sum(samples) / len(samples)
    samples = [s - mean for s in samples]
    out = samples
    for _ in range(10):
        gain = 10 ** ((level - loudness(name, out, rate)[0]) / 20)
        if abs(gain - 1) < 0.003:
            break
        out = limit([s * gain for s in out], CEILING)
    write(name, out)


def env(t, attack, decay):
    """A plucked envelope: a short rise, then an exponential fall."""
    if t < 0:
        return 0.0
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def tone(f, t, partials=((1, 1.0),), nyquist=None):
    v = 0.0
    for k, a in partials:
        if nyquist is None or f * k < nyquist * PASS:
            v += a * math.sin(TAU * f * k * t)
    return v


def one_pole(samples, cutoff, rate):
    """A gentle low-pass, used to darken noise."""
    a = math.exp(-TAU * cutoff / rate)
    out, y = [], 0.0
    for s in samples:
        y = (1 - a) * s + a * y
        out.append(y)
    return out


def fade(samples, rate, ms_in=2, ms_out=8):
    n_in, n_out = int(rate * ms_in / 1000), int(rate * ms_out / 1000)
    for i in range(min(n_in, len(samples))):
        samples[i] *= i / n_in
    for i in range(min(n_out, len(samples))):
        samples[-1 - i] *= i / n_out
    return samples


# --- one-shots ------------------------------------------------------------
def crash():
    """An explosion: a thump under a roar of darkening noise. 17621 samples,
    1.6 s at 11025 Hz."""
    rate, n = 11025, 17621
    noise = Noise(11)
    raw = [noise() for _ in range(n)]
    dark = one_pole(raw, 900, rate)
    darker = one_pole(raw, 250, rate)
    # The crack and the debris: noise from 400 Hz up to 3 kHz, where a small
    # speaker still plays, so the blast stays the loudest thing there too.
    bright = [a - b for a, b in zip(one_pole(raw, 3000, rate), one_pole(raw, 400, rate))]
    out = []
    for i in range(n):
        t = i / rate
        body = dark[i] * env(t, 0.004, 0.4) * 2.2 + darker[i] * env(t, 0.01, 0.7) * 5.0
        crack = bright[i] * (env(t, 0.002, 0.09) * 0.9 + env(t, 0.02, 0.45) * 0.7)
        thump = math.sin(TAU * (55 * t + 60 * (1 - math.exp(-t / 0.05)) * 0.05)) * env(t, 0.002, 0.12)
        out.append(body + crack + 0.9 * thump)
    return fade(out, rate)


def chime(rate, f, length, seed_detune=1.0):
    """A struck glass: bright inharmonic partials that die away."""
    n = int(rate * length)
    parts = ((1.0, 1.0, 0.25), (2.76 * seed_detune, 0.5, 0.10), (5.4, 0.25, 0.05),
             (1.5, 0.3, 0.15))
    out = []
    for i in range(n):
        t = i / rate
        v = 0.0
        for ratio, a, d in parts:
            if f * ratio < rate / 2 * PASS:
                v += a * math.sin(TAU * f * ratio * t) * env(t, 0.0015, d)
        out.append(v)
    return fade(out, rate, 1, 10)


def dig(seed, centre):
    """The hero's spade in sand: a short gritty scrape."""
    rate = 22050
    n = int(rate * 0.075)
    noise = Noise(seed)
    raw = [noise() for _ in range(n)]
    lo = one_pole(raw, centre, rate)
    lo2 = one_pole(lo, centre, rate)
    out = []
    for i in range(n):
        t = i / rate
        grit = 1.0 + 0.6 * math.sin(TAU * 90 * t)
        out.append((lo[i] - 0.6 * lo2[i]) * grit * env(t, 0.006, 0.025))
    return fade(out, rate, 1, 6)


def eat_diamond():
    """Picking up a diamond: two quick rising notes with a sparkle. It starts
    on G, a note none of the falling diamonds' chimes (A, D, E) begins on, so
    a catch is told from a fall by ear."""
    rate = 11025
    out = [0.0] * int(rate * 0.26)
    # Each note swells in over 8 ms on a raised cosine and the first one
    # gives way as the second comes: a note that jumps in, or two at full
    # strength on top of each other, splatters noise over the whole band.
    for k, (start, f) in enumerate(((0.0, 1568.0), (0.06, 2093.0))):
        for i in range(len(out)):
            t = i / rate - start
            if t >= 0:
                swell = 0.5 - 0.5 * math.cos(math.pi * min(1.0, t / 0.008))
                give_way = 1.0 if k == 1 or t < 0.06 else math.exp(-(t - 0.06) / 0.015)
                v = tone(f, t, ((1, 1.0), (2, 0.25)), rate / 2)
                out[i] += v * swell * give_way * math.exp(-t / 0.07)
    return fade(out, rate, 1, 10)


def level_init1():
    """The cave's first sound: a rising four-note call."""
    rate = 22050
    out = [0.0] * int(rate * 1.1)
    notes = (440.0, 554.4, 659.3, 880.0)
    for k, f in enumerate(notes):
        start = k * 0.12
        for i in range(len(out)):
            t = i / rate - start
            if t >= 0:
                d = 0.35 if k == 3 else 0.12
                out[i] += tone(f, t, ((1, 1.0), (2, 0.45), (3, 0.25), (4, 0.12))) * env(t, 0.004, d)
    return fade(out, rate)


def level_init2():
    """While the cave uncovers: 2.6 s of a shimmer rising from a rumble."""
    rate = 22050
    n = int(rate * 2.6)
    noise = Noise(19)
    rumble = one_pole([noise() for _ in range(n)], 180, rate)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / rate
        f = 220 * 2 ** (t / 1.3)  # two octaves up over the uncovering
        phase += TAU * f / rate
        shimmer = math.sin(phase) + 0.4 * math.sin(2 * phase) + 0.2 * math.sin(3.01 * phase)
        trem = 0.6 + 0.4 * math.sin(TAU * 12 * t)
        swell = min(1.0, t / 0.3) * min(1.0, (2.6 - t) / 0.4)
        out.append(swell * (0.35 * shimmer * trem + 3.0 * rumble[i] * (1 - t / 2.6)))
    return fade(out, rate)


def rock():
    """A boulder landing: a dull low knock."""
    rate = 11025
    n = int(rate * 0.16)
    noise = Noise(20)
    raw = [noise() for _ in range(n)]
    dust = one_pole(raw, 600, rate)
    # The stone's own clack, 400 Hz to 2.5 kHz: the knock under it is felt
    # on big speakers, the clack is what a laptop plays.
    clack = [a - b for a, b in zip(one_pole(raw, 2500, rate), one_pole(raw, 400, rate))]
    out = []
    for i in range(n):
        t = i / rate
        f = 70 + 90 * math.exp(-t / 0.02)
        knock = math.sin(TAU * f * t) * env(t, 0.001, 0.045)
        wood = math.sin(TAU * 520 * t) * env(t, 0.001, 0.018)
        out.append(knock + 1.8 * dust[i] * env(t, 0.001, 0.02) + 2.6 * clack[i] * env(t, 0.0008, 0.012)
                   + 0.5 * wood)
    return fade(out, rate, 1, 10)


def start_end():
    """The exit opens: a bright two-bell 'ding-dong' up a fifth."""
    rate = 11025
    out = [0.0] * int(rate * 0.9)
    for start, f in ((0.0, 784.0), (0.16, 1174.7)):
        for i in range(len(out)):
            t = i / rate - start
            if t >= 0:
                out[i] += tone(f, t, ((1, 1.0), (2, 0.35), (3, 0.2), (4.2, 0.1)), rate / 2) * env(t, 0.003, 0.28)
    return fade(out, rate)


def countdown_all():
    """The time bonus counted out: a short major flourish."""
    rate = 11025
    out = [0.0] * int(rate * 0.7)
    for k, f in enumerate((523.3, 659.3, 784.0, 1046.5)):
        start = k * 0.05
        for i in range(len(out)):
            t = i / rate - start
            if t >= 0:
                out[i] += tone(f, t, ((1, 1.0), (3, 0.3), (5, 0.12)), rate / 2) * env(t, 0.003, 0.18 + 0.05 * k)
    return fade(out, rate)


# --- loops ----------------------------------------------------------------
def converter():
    """The magic wall at work: a buzzing hum. 1 s at 14000 Hz; every
    frequency is a whole number of hertz, so the buffer holds whole cycles."""
    rate = 14000
    out = []
    for i in range(rate):
        t = i / rate
        wobble = 0.7 + 0.3 * math.sin(TAU * 5 * t)
        # The hum's body is 110 Hz, but its buzz is in the harmonics from
        # 330 Hz up, so a speaker that cannot play 110 Hz still plays it.
        v = (0.7 * math.sin(TAU * 110 * t) + 0.5 * math.sin(TAU * 220 * t) + 0.55 * math.sin(TAU * 330 * t)
             + 0.45 * math.sin(TAU * 550 * t) + 0.3 * math.sin(TAU * 770 * t) * wobble
             + 0.25 * math.sin(TAU * 1320 * t) * wobble + 0.12 * math.sin(TAU * 1870 * t) * wobble)
        out.append(v * (0.8 + 0.2 * math.sin(TAU * 2 * t)))
    return out


def water():
    """The amoeba's bubbling: little rising blips scattered round a ring of
    2 s at 4096 Hz, so the loop has no seam. A blip rises to four times its
    start, at most 1600 Hz: under the 2048 Hz the rate can carry, so
    nothing folds back as a whistle."""
    rate, n = 4096, 8192
    out = [0.0] * n
    noise = Noise(22)
    at = 0
    while at < n:
        f0 = 200 + 100 * (noise() + 1)
        length = int(rate * (0.03 + 0.02 * (noise() + 1)))
        phase = 0.0
        for j in range(length):
            t = j / rate
            f = f0 * (1 + 3 * t / (length / rate))
            phase += TAU * f / rate
            out[(at + j) % n] += math.sin(phase) * math.sin(math.pi * j / length) ** 2
        at += int(rate * (0.05 + 0.06 * (noise() + 1)))
    return out


def countdown_loop():
    """A clean square-ish beep the game slides down in pitch while the time
    bonus runs: 100 cycles of 12 samples."""
    out = []
    for i in range(1200):
        ph = TAU * i / 12
        out.append(math.sin(ph) + 0.3 * math.sin(3 * ph) + 0.12 * math.sin(5 * ph))
    return out


# --- the theme ------------------------------------------------------------
NOTE = {'C': -9, 'C#': -8, 'D': -7, 'D#': -6, 'E': -5, 'F': -4, 'F#': -3, 'G': -2,
        'G#': -1, 'A': 0, 'A#': 1, 'B': 2}


def freq(name):
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE[pitch] + 12 * (octave - 4)) / 12)


# Sixteen bars of eighths, "note:length" with r for a rest; the chord of each
# bar drives the bass and the arpeggio. Bar 16 leans on E so that the loop
# falls back into the A minor of bar 1.
MELODY = [
    ('Am', 'A4:2 C5:1 E5:1 D5:1 C5:1 A4:2'),
    ('F', 'F4:2 A4:1 C5:1 A4:1 G4:1 F4:2'),
    ('C', 'E4:1 G4:1 C5:2 B4:1 C5:1 D5:2'),
    ('G', 'B4:2 D5:1 B4:1 G4:4'),
    ('Am', 'A4:2 C5:1 E5:1 A5:2 G5:1 E5:1'),
    ('F', 'F5:2 E5:1 D5:1 C5:2 A4:2'),
    ('E', 'B4:2 G#4:1 B4:1 E5:2 D5:1 B4:1'),
    ('E', 'G#4:4 E4:2 r:2'),
    ('Dm', 'D5:2 F5:1 A5:1 G5:1 F5:1 E5:1 D5:1'),
    ('G', 'B4:2 D5:1 G5:1 F5:1 D5:1 B4:2'),
    ('C', 'C5:2 E5:1 G5:1 E5:1 C5:1 G4:2'),
    ('F', 'A4:2 C5:1 F5:1 E5:1 C5:1 A4:2'),
    ('Dm', 'F5:2 E5:1 D5:1 A4:2 D5:2'),
    ('E', 'E5:2 D5:1 C5:1 B4:2 G#4:2'),
    ('Am', 'A4:2 C5:1 E5:1 A5:3 r:1'),
    ('E', 'G#5:1 E5:1 B4:1 E5:1 G#4:2 B4:2'),
]
CHORDS = {'Am': ('A', 'C', 'E'), 'F': ('F', 'A', 'C'), 'C': ('C', 'E', 'G'),
          'G': ('G', 'B', 'D'), 'E': ('E', 'G#', 'B'), 'Dm': ('D', 'F', 'A')}


def theme():
    """About 20 s at 4096 Hz, 83621 samples: lead, bass, arpeggio and drums,
    all band-limited below the 2048 Hz the rate can carry."""
    rate, n = 4096, 83621
    eighth = 653  # samples; 16 bars of 8 eighths fill 83584, the rest is air
    out = [0.0] * n
    nyq = rate / 2
    noise = Noise(25)

    def add(start, length, f, partials, level, attack, decay):
        for j in range(length):
            t = j / rate
            v = tone(f, t, partials, nyq) * env(t, attack, decay)
            # A short release at the note's end keeps it from clicking.
            left = length - j
            if left < 40:
                v *= left / 40
            out[(start + j) % n] += level * v

    # Brightness at this rate lives between 1 and 1.7 kHz: the lead is a
    # reedy pulse whose upper partials reach there, an octave-up shadow and
    # the arpeggio sit there, and the hats are noise of that band alone.
    lead = ((1, 1.0), (2, 0.7), (3, 0.5), (4, 0.35), (5, 0.25), (6, 0.18), (7, 0.12))
    hiss = [a - b for a, b in zip(one_pole([noise() for _ in range(n)], 1700, rate),
                                  one_pole([noise() for _ in range(n)], 600, rate))]
    bass = ((1, 1.0), (3, 1 / 9), (5, 1 / 25), (7, 1 / 49))
    arp = ((1, 1.0), (2, 0.2))
    for bar, (chord, line) in enumerate(MELODY):
        start = bar * 8 * eighth
        at = start
        for item in line.split():
            name, length = item.split(':')
            length = int(length) * eighth
            if name != 'r':
                add(at, length, freq(name), lead, 0.30, 0.01, 0.35)
                if 2 * freq(name) < nyq * PASS:
                    add(at, length, 2 * freq(name), arp, 0.06, 0.01, 0.25)
            at += length
        root, third, fifth = CHORDS[chord]
        for k, (pitch, octave) in enumerate(((root, 2), (root, 3), (root, 2), (root, 3),
                                             (fifth, 2), (root, 3), (root, 2), (fifth, 3))):
            f = freq(pitch + str(octave))
            if pitch in ('C', 'C#', 'D') and octave == 2:
                f *= 2  # keep the low end inside the little speaker's reach
            add(start + k * eighth, eighth, f, bass, 0.30, 0.005, 0.12)
        for k in range(16):
            pitch = (root, third, fifth, third)[k % 4]
            f = freq(pitch + '6')
            if f >= nyq * PASS:
                f /= 2
            add(start + k * eighth // 2, eighth // 2, f, arp, 0.08, 0.003, 0.05)
        for beat in range(4):
            b = start + beat * 2 * eighth
            if beat in (0, 2):  # kick
                for j in range(500):
                    t = j / rate
                    f = 50 + 120 * math.exp(-t / 0.015)
                    out[(b + j) % n] += 0.45 * math.sin(TAU * f * t) * env(t, 0.001, 0.05)
            else:  # snare
                for j in range(600):
                    t = j / rate
                    out[(b + j) % n] += (0.10 * noise() + 0.5 * hiss[(b + j) % n]) * env(t, 0.001, 0.045)
            for j in range(200):  # hat on the off-beat
                t = j / rate
                out[(b + eighth + j) % n] += 0.35 * hiss[(b + eighth + j) % n] * env(t, 0.0005, 0.02)
    return out


def read_wav(path):
    with wave.open(path) as w:
        rate, frames = w.getframerate(), w.readframes(w.getnframes())
    return [v / 32768.0 for v in array.array('h', frames)], rate


def write_wav(path, samples, rate):
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(array.array('h', (max(-32767, min(32767, int(v * 32767))) for v in samples)).tobytes())


def lowered(samples, rate, target):
    """The word made to carry at `target` Hz: it keeps what lies under 0.4
    of that rate, lifts its upper part (where the consonants' edges are),
    and moves the hiss of s, z and f, which lies above half the target rate
    and would be lost, down into the band under the limit: a noise of that
    band follows the loudness of the lost hiss."""
    edge = target / 2
    hiss = butter(butter(samples, rate, edge, True), rate, edge, True)
    envelope = one_pole([abs(v) for v in hiss], 150, rate)
    noise = Noise(7)
    band = [noise() for _ in samples]
    for _ in range(2):
        band = butter(butter(band, rate, 0.29 * target, True), rate, 0.40 * target, False)
    band_rms = math.sqrt(sum(v * v for v in band) / len(band)) or 1.0
    low = samples
    for _ in range(3):
        low = butter(low, rate, 0.40 * target, False)
    upper = butter(butter(low, rate, 0.2 * target, True), rate, 0.2 * target, True)
    # At 4000 Hz the limit falls in the middle of the vowels' upper
    # formants, so the lift there is stronger, or the word sounds muffled.
    lift = 0.8 if target >= 6000 else 1.8
    return [lo + lift * up + 1.6 * e * b / band_rms
            for lo, up, e, b in zip(low, upper, envelope, band)]


def voices():
    """Renders the countdown's spoken numbers with espeak-ng, once: each
    word spoken at 22050 Hz, made to carry at its own rate (see lowered),
    then brought down to that rate by sox."""
    words = ['one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine']
    for k, word in enumerate(words, 1):
        rate = 4000 if k == 9 else 6000
        name = '%dsec-%dkhz' % (k, rate // 1000)
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, word + '.wav')
            subprocess.run(['espeak-ng', '-v', 'en-us', '-s', '150', '-p', '35', '-a', '80',
                            '-w', wav, word], check=True)
            spoken, spoken_rate = read_wav(wav)
            made = os.path.join(tmp, word + '-made.wav')
            write_wav(made, [0.5 * v for v in lowered(spoken, spoken_rate, rate)], spoken_rate)
            subprocess.run(['sox', made, '-D', '-r', str(rate), '-e', 'unsigned',
                            '-b', '8', '-c', '1', '-t', 'raw', os.path.join(HERE, name + '.snd'),
                            'silence', '1', '0.01', '1%', 'reverse', 'silence', '1', '0.01',
                            '1%', 'reverse', 'highpass', '100', 'norm', '-3'], check=True)
        # Ease the trimmed ends in and out so no word starts with a click.
        path = os.path.join(HERE, name + '.snd')
        with open(path, 'rb') as f:
            data = [b - 128.0 for b in f.read()]
        data = fade(data, rate, 5, 20)
        with open(path, 'wb') as f:
            f.write(bytes(max(1, min(255, int(round(128 + v)))) for v in data))


LOOPS = ('converter-14khz', 'water-4khz', 'countdownloop-11khz', 'thememusic4khz-8bit')


def check():
    """Prints what a listener would complain about: clipping, a DC offset,
    a short file, and for the loops the jump across the seam next to the
    largest jump anywhere inside."""
    bad = 0
    for name in sorted(f[:-4] for f in os.listdir(HERE) if f.endswith('.snd')):
        with open(os.path.join(HERE, name + '.snd'), 'rb') as f:
            d = f.read()
        dc = sum(d) / len(d) - 128
        clipped = sum(1 for a, b in zip(d, d[1:]) if a == b and a in (0, 255))
        line = '%-22s %6d bytes  peak %3d..%3d  dc %+5.2f  clipped runs %d' % (
            name, len(d), min(d), max(d), dc, clipped)
        if name in LOOPS:
            inner = max(abs(a - b) for a, b in zip(d, d[1:]))
            line += '  seam %d (largest step inside %d)' % (abs(d[-1] - d[0]), inner)
            bad += abs(d[-1] - d[0]) > inner
        bad += len(d) < 45 or clipped > 0 or abs(dc) > 1.0
        print(line)
    # The loudness measure itself: BS.1770 puts a full-scale 997 Hz sine
    # at -3.01 LUFS.
    sine = [math.sin(TAU * 997 * i / 48000) for i in range(96000)]
    if abs(lufs(sine, 48000) + 3.01) > 0.02:
        print('the loudness measure gives %.2f LUFS for the reference sine, not -3.01' % lufs(sine, 48000))
        bad += 1
    # The balance, in both of the measures a listener's ear and a laptop's
    # speaker give: the explosion is the loudest effect, no effect stands
    # more than 6 dB from the middle one, and the theme and the spoken
    # numbers sit under that middle.
    figures = {name: loudness(name, read(name), rate_of(name)) for name in VOICES + sorted(LEVELS)}
    for k, what in ((0, 'LUFS'), (1, 'dBFS through the 300 Hz high pass')):
        effects = {name: figures[name][k] for name in EFFECTS}
        median = sorted(effects.values())[len(effects) // 2]
        for name, v in sorted(effects.items()):
            if abs(v - median) > 6 or (name != 'crash-11khz' and v >= effects['crash-11khz']):
                print('%-22s %.1f %s against a median of %.1f: out of balance' % (name, v, what, median))
                bad += 1
        for name in VOICES + ['thememusic4khz-8bit']:
            if figures[name][k] >= median:
                print('%-22s %.1f %s: not under the effects (%.1f)' % (name, figures[name][k], what, median))
                bad += 1
    # The words carry below their rate's limit: a voice holds almost nothing
    # the mixer's filter cuts (above 0.43 of its rate), and the hiss of "six"
    # and "seven" is there, moved under the limit.
    for name in VOICES:
        rate = rate_of(name)
        cut = band_share(read(name), rate, 0.43 * rate)
        if cut > -15:
            print('%-22s %.1f dB above 0.43 of its rate: lost in playback' % (name, cut))
            bad += 1
    for name in ('6sec-6khz', '7sec-6khz'):
        hiss = band_share(read(name), 6000, 1740, 2580, 0, 0.15)
        if hiss < -18:
            print('%-22s its s is %.1f dB of the word: too faint' % (name, hiss))
            bad += 1
    # The theme is bright at its 4096 Hz: a good share of it lies above 1 kHz.
    bright = band_share(read('thememusic4khz-8bit'), 4096, 1000)
    if bright < -9:
        print('thememusic4khz-8bit    %.1f dB above 1 kHz: dull' % bright)
        bad += 1
    return bad


# Each sound's loudness in LUFS (ITU-R BS.1770). The explosion stands out;
# what the hero does at every step (digging, a rock landing, a falling
# diamond) sits a little under the calls that say something happened; the
# two loops that can run for minutes stay in the background, and the theme
# and the spoken numbers sit under the effects. --check holds the balance
# in both of its measures (see there).
LEVELS = {
    'converter-14khz': -19.0,
    'crash-11khz': -14.5,
    'diamond1-22khz': -15.5,
    'diamond2-22khz': -15.5,
    'diamond3-11khz': -15.5,
    'eat1-22khz': -17.5,
    'eat2-22khz': -17.5,
    'eatdiamond-11khz': -15.5,
    'levelinit1-22khz': -15.5,
    'levelinit2-22khz': -16.0,
    'rock-11khz': -16.0,
    'startend-11khz': -15.5,
    'water-4khz': -19.0,
    'countdownloop-11khz': -16.0,
    'countdownall-11khz': -15.5,
    'thememusic4khz-8bit': -19.0,
}
VOICE_LEVEL = -20.0
EFFECTS = [n for n in sorted(LEVELS) if n != 'thememusic4khz-8bit']
VOICES = ['%dsec-%dkhz' % (k, 4 if k == 9 else 6) for k in range(1, 10)]


def rate_of(name):
    if name.startswith('9sec'):
        return 4000
    if name in ('water-4khz', 'thememusic4khz-8bit'):
        return 4096
    return {'6khz': 6000, '11khz': 11025, '14khz': 14000, '22khz': 22050}[name.split('-')[-1]]


def read(name):
    with open(os.path.join(HERE, name + '.snd'), 'rb') as f:
        return [(b - 128) / 127.0 for b in f.read()]


def level_voices():
    """Brings the spoken numbers to one loudness (LUFS), as far as their
    peaks allow (a word is never squeezed). Run again, it changes nothing."""
    for name in VOICES:
        path = os.path.join(HERE, name + '.snd')
        if not os.path.exists(path):
            continue
        data = read(name)
        peak = max(abs(v) for v in data) or 1.0
        gain = min(10 ** ((VOICE_LEVEL - lufs(data, rate_of(name))) / 20), CEILING / peak)
        if abs(gain - 1) > 0.01:
            write(name, [v * gain for v in data])


def measure():
    """name, BS.1770 loudness, the loudest 100 ms through the speaker's
    high pass, the full-range loudest 100 ms and the peak, with the effects'
    medians."""
    rows = []
    for name in VOICES + sorted(LEVELS):
        d = read(name)
        rate = rate_of(name)
        rows.append((name,) + loudness(name, d, rate) + (db(loudest_window(d, rate)),
                                                         db(max(abs(v) for v in d))))
    print('%-22s %7s %7s %8s %6s' % ('sound', 'LUFS', 'HP300', 'loudest', 'peak'))
    for r in rows:
        print('%-22s %7.1f %7.1f %8.1f %6.1f' % r)
    for k, what in ((1, 'LUFS'), (2, 'HP300')):
        effects = sorted(r[k] for r in rows if r[0] in EFFECTS)
        print('effects %s: median %.1f, loudest %.1f' % (what, effects[len(effects) // 2], effects[-1]))
    return rows


def main():
    if '--check' in sys.argv[1:]:
        sys.exit(1 if check() else 0)
    if '--measure' in sys.argv[1:]:
        measure()
        return
    if '--voices' in sys.argv[1:]:
        voices()
    level_voices()
    made = {
        'converter-14khz': converter(),
        'crash-11khz': crash(),
        'diamond1-22khz': chime(22050, 1760.0, 0.30),
        'diamond2-22khz': chime(22050, 2349.3, 0.28, 1.03),
        'diamond3-11khz': chime(11025, 1318.5, 0.34, 0.97),
        'eat1-22khz': dig(15, 2500),
        'eat2-22khz': dig(16, 1700),
        'eatdiamond-11khz': eat_diamond(),
        'levelinit1-22khz': level_init1(),
        'levelinit2-22khz': level_init2(),
        'rock-11khz': rock(),
        'startend-11khz': start_end(),
        'water-4khz': water(),
        'countdownloop-11khz': countdown_loop(),
        'countdownall-11khz': countdown_all(),
        'thememusic4khz-8bit': theme(),
    }
    for name, samples in made.items():
        save(name, samples, rate_of(name), LEVELS[name])


if __name__ == '__main__':
    main()
