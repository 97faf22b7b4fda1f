#!/usr/bin/env python3
"""Turns one of the game's text scores (tools/music/*.score) into a standard
MIDI file, which a General MIDI soundfont then plays (tools/music/make-music).

A score, one statement a line; a '#' at a line's start or after a space
starts a comment:

    tempo 120                 beats a minute (a quarter note a beat)
    beats 4                   beats a bar
    loop                      the piece is a seamless loop: it is written
                              three times over, so the renderer can cut the
                              middle pass, whose start carries the tails of
                              the pass before it
    instrument lead 73 volume=100 pan=64 reverb=40 chorus=0
                              a part: a General MIDI program number counted
                              from 0 (0 piano, 71 clarinet, 73 flute), or
                              `drums`
    section A                 starts a section; its lines follow
    lead: c5/q e5 g5/h | ...  notes of a part (appended line by line)
    bass: chords bass8 C Am F G
                              a part made from chord symbols, one a bar
                              ("C-G" splits a bar; "." repeats the chord)
    play A A B A              the sections in order (repeat to lengthen)
    drums: repeat 8 kick/q hat snare hat |
                              the notes after `repeat N` written N times

Notes: a pitch (c d e f g a b, then # or b, then an octave; c4 is middle C)
or r (rest), then /DUR with w h q e s (whole .. sixteenth), '.' dotted, 't'
triplet; a duration holds until the next one. [c4 e4 g4]/h is a chord.
A trailing '!' plays a note louder, '~' softer. Bar lines '|' are checked:
every bar must hold `beats` beats. Drums use names: kick snare rim hat ohat
phat ride crash clap tamb shaker lotom midtom hitom cowbell block.
"""
import re
import struct
import sys

TICKS = 480  # per quarter note

DRUMS = {
    "kick": 36, "rim": 37, "snare": 38, "clap": 39, "hat": 42, "phat": 44, "ohat": 46,
    "lotom": 45, "midtom": 47, "hitom": 50, "crash": 49, "ride": 51, "tamb": 54,
    "cowbell": 56, "shaker": 70, "block": 76,
}
DUR = {"w": 4.0, "h": 2.0, "q": 1.0, "e": 0.5, "s": 0.25}
STEPS = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
QUALITIES = {
    "": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "maj7": [0, 4, 7, 11], "m7": [0, 3, 7, 10],
    "sus4": [0, 5, 7], "sus2": [0, 2, 7], "dim": [0, 3, 6], "6": [0, 4, 7, 9], "m6": [0, 3, 7, 9],
    "add9": [0, 4, 7, 14], "9": [0, 4, 7, 10, 14],
}


class ScoreError(Exception):
    pass


def pitch(tok, where):
    if tok[0] not in STEPS:
        raise ScoreError(f"{where}: '{tok}' is no note")
    i, p = 1, STEPS[tok[0]]
    while i < len(tok) and tok[i] in "#b":
        p += 1 if tok[i] == "#" else -1
        i += 1
    try:
        octave = int(tok[i:])
    except ValueError:
        raise ScoreError(f"{where}: '{tok}' needs an octave") from None
    return 12 * (octave + 1) + p


def duration(text, where):
    if not text or text[0] not in DUR:
        raise ScoreError(f"{where}: '{text}' is no duration (w h q e s)")
    d = DUR[text[0]]
    for c in text[1:]:
        if c == ".":
            d *= 1.5
        elif c == "t":
            d *= 2 / 3
        else:
            raise ScoreError(f"{where}: '{text}' is no duration")
    return d


def chord_notes(symbol, where):
    root = symbol[0].lower()
    if root not in STEPS:
        raise ScoreError(f"{where}: '{symbol}' is no chord")
    i, p = 1, STEPS[root]
    while i < len(symbol) and symbol[i] in "#b":
        p += 1 if symbol[i] == "#" else -1
        i += 1
    quality = symbol[i:]
    if quality not in QUALITIES:
        raise ScoreError(f"{where}: '{symbol}' has an unknown quality '{quality}'")
    return p, QUALITIES[quality]


def styled(style, root, tones, beats, where):
    """One chord's accompaniment of `beats` beats: (start, length, pitches, velocity)."""
    bass = 36 + root if root < 8 else 24 + root  # E1..D#2 range roughly
    fifth = bass + 7
    mid = [48 + root + t for t in tones]  # around C3
    while max(mid) > 67:
        mid = [m - 12 for m in mid]
    out = []
    if style == "bassq":
        for b in range(int(beats)):
            out.append((b, 0.9, [bass if b % 2 == 0 else fifth], 92 if b == 0 else 80))
    elif style == "bass8":
        seq = [bass, bass, fifth, bass + 12, bass, fifth, bass + 10 if 10 in tones else bass + 12, fifth]
        for k in range(int(beats * 2)):
            out.append((k / 2, 0.45, [seq[k % 8]], 92 if k % 4 == 0 else 74))
    elif style == "walk":
        steps = [0, 4 if 4 in tones else 3, 7, 9 if beats > 3 else 7]
        for b in range(int(beats)):
            out.append((b, 0.95, [bass + steps[b % 4]], 88 if b == 0 else 76))
    elif style == "pad":
        out.append((0, beats, mid, 64))
    elif style == "comp":  # chords on the off-beats
        for b in range(int(beats)):
            out.append((b + 0.5, 0.4, mid, 70))
    elif style == "stride":  # bass on 1 and 3, chord on 2 and 4
        for b in range(int(beats)):
            out.append((b, 0.8, [bass if b % 4 == 0 else fifth], 84) if b % 2 == 0 else (b, 0.6, mid, 66))
    elif style == "waltz":  # bass on 1, the chord on the other beats
        for b in range(int(beats)):
            out.append((b, 0.9, [bass], 84) if b == 0 else (b, 0.5, mid, 60))
    elif style == "arp8":
        up = mid + [mid[0] + 12] + mid[1:][::-1]
        for k in range(int(beats * 2)):
            out.append((k / 2, 0.5, [up[k % len(up)]], 70 if k % 2 == 0 else 60))
    elif style == "arp16":
        up = mid + [m + 12 for m in mid]
        for k in range(int(beats * 4)):
            out.append((k / 4, 0.25, [up[k % len(up)]], 64 if k % 4 == 0 else 52))
    elif style == "pluck":  # short chords on 1, the and of 2, and 4
        for at in (0, 1.5, 3):
            if at < beats:
                out.append((at, 0.3, mid, 72))
    else:
        raise ScoreError(f"{where}: unknown chord style '{style}'")
    return out


class Part:
    def __init__(self, name, program, drums, volume, pan, reverb, chorus):
        self.name, self.program, self.drums = name, program, drums
        self.volume, self.pan, self.reverb, self.chorus = volume, pan, reverb, chorus


def parse(text, src):
    tempo, beats, loop = 120.0, 4, False
    parts, sections, order = {}, {}, []
    current = None
    for n, raw in enumerate(text.splitlines(), 1):
        where = f"{src}:{n}"
        line = re.sub(r"(^|\s)#.*", "", raw).strip()  # a sharp is never after a space
        if not line:
            continue
        word, _, rest = line.partition(" ")
        if word == "tempo":
            tempo = float(rest)
        elif word == "beats":
            beats = int(rest)
        elif word == "loop":
            loop = True
        elif word == "instrument":
            f = rest.split()
            if len(f) < 2:
                raise ScoreError(f"{where}: instrument NAME PROGRAM|drums [key=value ...]")
            opts = dict(kv.split("=", 1) for kv in f[2:])
            drums = f[1] == "drums"
            parts[f[0]] = Part(f[0], 0 if drums else int(f[1]), drums, int(opts.get("volume", 100)),
                               int(opts.get("pan", 64)), int(opts.get("reverb", 40)), int(opts.get("chorus", 0)))
        elif word == "section":
            current = rest.strip()
            sections[current] = {}
        elif word == "play":
            order += rest.split()
        elif word.endswith(":"):
            name = word[:-1]
            if current is None:
                raise ScoreError(f"{where}: notes outside a section")
            if name not in parts:
                raise ScoreError(f"{where}: no instrument '{name}'")
            sections[current].setdefault(name, []).append((rest, where))
        else:
            raise ScoreError(f"{where}: unknown statement '{word}'")
    for s in order:
        if s not in sections:
            raise ScoreError(f"{src}: play names no section '{s}'")
    return tempo, beats, loop, parts, sections, order


def section_events(lines, part, beats):
    """(start beat, length beats, pitches, velocity) of one part in one section, and its length in beats."""
    events, t = [], 0.0
    for text, where in lines:
        toks = text.split()
        if toks and toks[0] == "repeat":
            if len(toks) < 3 or not toks[1].isdigit():
                raise ScoreError(f"{where}: repeat N NOTES ...")
            toks = toks[2:] * int(toks[1])
        if toks and toks[0] == "chords":
            if len(toks) < 3:
                raise ScoreError(f"{where}: chords STYLE SYMBOL ...")
            style, prev = toks[1], None
            for sym in toks[2:]:
                pieces = sym.split("-")
                for piece in pieces:
                    if piece == ".":
                        if prev is None:
                            raise ScoreError(f"{where}: '.' before any chord")
                        piece = prev
                    prev = piece
                    length = beats / len(pieces)
                    if piece != "r":
                        root, tones = chord_notes(piece, where)
                        for s, ln, ps, v in styled(style, root, tones, length, where):
                            events.append((t + s, ln, ps, v))
                    t += length
            continue
        dur, bar_start, i = 1.0, t, 0
        while i < len(toks):
            tok = toks[i]
            i += 1
            if tok == "|":
                if abs((t - bar_start) - beats) > 1e-6 and abs(t - bar_start) > 1e-6:
                    raise ScoreError(f"{where}: a bar of {t - bar_start:g} beats where {beats} belong")
                bar_start = t
                continue
            vel = 84
            while tok and tok[-1] in "!~":
                vel += 22 if tok[-1] == "!" else -24
                tok = tok[:-1]
            if tok.startswith("["):
                group = [tok[1:]]
                while not group[-1].split("/")[0].endswith("]"):
                    if i >= len(toks):
                        raise ScoreError(f"{where}: a chord '[' without ']'")
                    group.append(toks[i])
                    i += 1
                last, _, d = group[-1].partition("/")
                group[-1] = last[:-1]
                if d:
                    dur = duration(d, where)
                names = group
            else:
                name, _, d = tok.partition("/")
                if d:
                    dur = duration(d, where)
                names = [name]
            if names != ["r"]:
                ps = []
                for nm in names:
                    if part.drums:
                        if nm not in DRUMS:
                            raise ScoreError(f"{where}: '{nm}' is no drum ({' '.join(DRUMS)})")
                        ps.append(DRUMS[nm])
                    else:
                        ps.append(pitch(nm, where))
                events.append((t, dur * (0.5 if part.drums else 0.92), ps, max(1, min(127, vel))))
            t += dur
    return events, t


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track(events):
    """events: (tick, order, bytes); returns an MTrk chunk."""
    events.sort(key=lambda e: (e[0], e[1]))
    body, last = bytearray(), 0
    for tick, _, data in events:
        body += vlq(tick - last) + data
        last = tick
    body += vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def compose(text, src):
    tempo, beats, loop, parts, sections, order = parse(text, src)
    passes = 3 if loop else 1
    # Where each section starts, and the piece's length; every part of a
    # section must fill the same number of bars.
    layout, t = [], 0.0
    for name in order:
        lengths = {}
        evs = {}
        for pname, lines in sections[name].items():
            evs[pname], lengths[pname] = section_events(lines, parts[pname], beats)
        if len(set(round(v, 6) for v in lengths.values())) > 1:
            raise ScoreError(f"{src}: section {name}: parts of different lengths {lengths}")
        length = next(iter(lengths.values()), 0.0)
        if abs(length / beats - round(length / beats)) > 1e-6:
            raise ScoreError(f"{src}: section {name} is {length / beats:g} bars, not whole bars")
        layout.append((t, evs))
        t += length
    total = t
    tracks = [track([(0, 0, b"\xff\x51\x03" + int(round(60e6 / tempo)).to_bytes(3, "big")),
                     (0, 0, b"\xff\x58\x04" + bytes([beats, 2, 24, 8]))])]
    channel_of = {}
    free = [c for c in range(16) if c != 9]
    for pname, part in parts.items():
        ch = 9 if part.drums else free.pop(0)
        channel_of[pname] = ch
        evs = [(0, 0, bytes([0xB0 | ch, 7, part.volume])), (0, 0, bytes([0xB0 | ch, 10, part.pan])),
               (0, 0, bytes([0xB0 | ch, 91, part.reverb])), (0, 0, bytes([0xB0 | ch, 93, part.chorus]))]
        if not part.drums:
            evs.append((0, 1, bytes([0xC0 | ch, part.program])))
        for p in range(passes):
            for start, per_part in layout:
                for s, ln, ps, v in per_part.get(pname, []):
                    on = int(round((p * total + start + s) * TICKS))
                    off = int(round((p * total + start + s + ln) * TICKS))
                    for k in ps:
                        evs.append((on, 3, bytes([0x90 | ch, k, v])))
                        evs.append((max(on + 1, off), 2, bytes([0x80 | ch, k, 0])))
        tracks.append(track(evs))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS)
    seconds = total * 60 / tempo
    return header + b"".join(tracks), seconds, loop


def main(argv):
    if len(argv) != 3:
        print("usage: compose.py SCORE OUT.mid   (prints the piece's length in seconds and 'loop' or 'once')",
              file=sys.stderr)
        return 2
    try:
        with open(argv[1], encoding="utf-8") as f:
            midi, seconds, loop = compose(f.read(), argv[1])
    except (OSError, ScoreError, ValueError) as e:
        print(f"compose: {e}", file=sys.stderr)
        return 1
    with open(argv[2], "wb") as f:
        f.write(midi)
    print(f"{seconds:.6f} {'loop' if loop else 'once'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
