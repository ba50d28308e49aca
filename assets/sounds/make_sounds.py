#!/usr/bin/env python3
"""Makes the game's 25 sounds: raw unsigned 8-bit mono, 128 the centre line,
each at the rate the game plays it at.

  python3 assets/sounds/make_sounds.py            the synthesised sounds
  python3 assets/sounds/make_sounds.py --voices   also the spoken numbers
                                                  (needs espeak-ng and sox)
  python3 assets/sounds/make_sounds.py --check    report clipping, DC offset
                                                  and the loops' seams

Everything but the voices is synthesised here from sine partials and a
repeatable noise generator, so the output is the same on every run. Sounds
the game loops (converter, water, countdownloop, the theme) are rendered
into a ring: whatever rings past the end is added back at the start, and
every steady tone has a whole number of cycles in the buffer, so the seam
is as smooth as any other sample.
"""
import math
import os
import subprocess
import sys
import tempfile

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


CEILING = 0.93  # the highest a sample may reach, of full range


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
    """Removes any DC, then brings the loudest 100 ms to `level` dBFS RMS,
    easing peaks under the ceiling on the way (a few rounds, since the knee
    takes back some of the gain)."""
    mean = sum(samples) / len(samples)
    samples = [s - mean for s in samples]
    target = 10 ** (level / 20)
    out = samples
    for _ in range(8):
        gain = target / (loudest_window(out, rate) or 1.0)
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
        if nyquist is None or f * k < nyquist * 0.92:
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
    out = []
    for i in range(n):
        t = i / rate
        body = dark[i] * env(t, 0.004, 0.18) * 2.2 + darker[i] * env(t, 0.01, 0.55) * 5.0
        thump = math.sin(TAU * (55 * t + 60 * (1 - math.exp(-t / 0.05)) * 0.05)) * env(t, 0.002, 0.12)
        out.append(body + 0.9 * thump)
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
            if f * ratio < rate / 2 * 0.9:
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
    for start, f in ((0.0, 1568.0), (0.06, 2093.0)):
        for i in range(len(out)):
            t = i / rate - start
            if t >= 0:
                out[i] += tone(f, t, ((1, 1.0), (2, 0.3), (3, 0.1)), rate / 2) * env(t, 0.002, 0.07)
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
    dust = one_pole([noise() for _ in range(n)], 600, rate)
    out = []
    for i in range(n):
        t = i / rate
        f = 70 + 90 * math.exp(-t / 0.02)
        knock = math.sin(TAU * f * t) * env(t, 0.001, 0.045)
        out.append(knock + 1.8 * dust[i] * env(t, 0.001, 0.02))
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
        v = (math.sin(TAU * 110 * t) + 0.5 * math.sin(TAU * 220 * t) + 0.33 * math.sin(TAU * 330 * t)
             + 0.2 * math.sin(TAU * 550 * t) + 0.12 * math.sin(TAU * 1320 * t) * wobble)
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

    lead = ((1, 1.0), (2, 0.5), (3, 0.33), (4, 0.18), (5, 0.1))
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
            add(start + k * eighth // 2, eighth // 2, freq(pitch + '5'), arp, 0.07, 0.003, 0.05)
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
                    out[(b + j) % n] += 0.16 * noise() * env(t, 0.001, 0.045)
            for j in range(150):  # hat on the off-beat
                t = j / rate
                out[(b + eighth + j) % n] += 0.05 * noise() * env(t, 0.0005, 0.012)
    return out


def voices():
    """Renders the countdown's spoken numbers with espeak-ng, once."""
    words = ['one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine']
    for k, word in enumerate(words, 1):
        rate = 4000 if k == 9 else 6000
        name = '%dsec-%dkhz' % (k, rate // 1000)
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, word + '.wav')
            subprocess.run(['espeak-ng', '-v', 'en-us', '-s', '150', '-p', '35', '-a', '80',
                            '-w', wav, word], check=True)
            subprocess.run(['sox', wav, '-D', '-r', str(rate), '-e', 'unsigned',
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
    # The balance: the explosion is the loudest effect, and none stands more
    # than 6 dB above the middle one.
    loud = {name: db(loudest_window(read(name), rate_of(name)))
            for name in LEVELS if name != 'thememusic4khz-8bit'}
    median = sorted(loud.values())[len(loud) // 2]
    for name, v in sorted(loud.items()):
        if v > median + 6 or (name != 'crash-11khz' and v >= loud['crash-11khz']):
            print('%-22s %.1f dB against a median of %.1f: out of balance' % (name, v, median))
            bad += 1
    return bad


# Each sound's loudness: the RMS of its loudest 100 ms, in dBFS. The
# explosion stands out; what the hero does at every step (digging, a rock
# landing, a falling diamond) sits under the calls that say something
# happened; the two loops that can run for minutes stay in the background.
# No effect is more than 6 dB above the middle one (see --check).
LEVELS = {
    'converter-14khz': -16.0,
    'crash-11khz': -10.0,
    'diamond1-22khz': -15.0,
    'diamond2-22khz': -15.0,
    'diamond3-11khz': -15.0,
    'eat1-22khz': -18.0,
    'eat2-22khz': -18.0,
    'eatdiamond-11khz': -14.0,
    'levelinit1-22khz': -13.0,
    'levelinit2-22khz': -15.0,
    'rock-11khz': -14.0,
    'startend-11khz': -13.0,
    'water-4khz': -17.0,
    'countdownloop-11khz': -15.0,
    'countdownall-11khz': -13.0,
    'thememusic4khz-8bit': -14.0,
}
VOICE_LEVEL = -17.0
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
    """Brings the spoken numbers to one loudness, as far as their peaks
    allow (a word is never squeezed). Run again, it changes nothing."""
    for name in VOICES:
        path = os.path.join(HERE, name + '.snd')
        if not os.path.exists(path):
            continue
        data = read(name)
        peak = max(abs(v) for v in data) or 1.0
        gain = min(10 ** (VOICE_LEVEL / 20) / (loudest_window(data, rate_of(name)) or 1.0),
                   CEILING / peak)
        if abs(gain - 1) > 0.01:
            write(name, [v * gain for v in data])


def measure():
    """name, RMS of the whole sound, of its loudest 100 ms, and its peak
    (all dBFS), with the effects' median."""
    rows = []
    for name in VOICES + sorted(LEVELS):
        d = read(name)
        whole = math.sqrt(sum(v * v for v in d) / len(d))
        rows.append((name, db(whole), db(loudest_window(d, rate_of(name))),
                     db(max(abs(v) for v in d))))
    print('%-22s %8s %8s %8s' % ('sound', 'RMS', 'loudest', 'peak'))
    for r in rows:
        print('%-22s %8.1f %8.1f %8.1f' % r)
    effects = sorted(r[2] for r in rows if r[0] in LEVELS and r[0] != 'thememusic4khz-8bit')
    print('effects: median %.1f, loudest %.1f' % (effects[len(effects) // 2], effects[-1]))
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
