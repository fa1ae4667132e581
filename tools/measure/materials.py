#!/usr/bin/env python3
"""Writes the generated materials of tools/quality into a folder, the same on
every run: chords (plucked triads that ring and decay), drums with bass (kick,
snare and hi-hat over a plucked bass line) and a sustained melody (a reedy
tone with vibrato, one long note after another). 16-bit stereo WAVE at
44,100 Hz, twelve seconds each, peaks at -1 dBFS. Speech comes from espeak-ng
(tools/quality)."""
import math
import random
import struct
import sys
import wave

RATE = 44100
SECONDS = 12.0
FRAMES = int(RATE * SECONDS)


def note(name):
    """The frequency of a note such as 'C3' or 'F#4'."""
    steps = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}
    semitone = steps[name[0]] + (1 if '#' in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2.0 ** (semitone / 12.0)


def write(path, left, right):
    peak = max(max(abs(x) for x in left), max(abs(x) for x in right))
    scale = 10 ** (-1 / 20) / peak
    with wave.open(path, 'wb') as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        frames = bytearray()
        for l, r in zip(left, right):
            frames += struct.pack('<hh', round(l * scale * 32767), round(r * scale * 32767))
        out.writeframes(bytes(frames))


def chords():
    left = [0.0] * FRAMES
    right = [0.0] * FRAMES
    progression = [['C3', 'E3', 'G3', 'C4'], ['A2', 'C3', 'E3', 'A3'], ['F2', 'A2', 'C3', 'F3'],
                   ['G2', 'B2', 'D3', 'G3']]
    length = int(1.5 * RATE)
    for index in range(int(SECONDS / 1.5)):
        start = index * length
        for voice, name in enumerate(progression[index % 4]):
            f = note(name)
            strum = start + voice * int(0.02 * RATE)
            for n in range(min(length, FRAMES - strum)):
                t = n / RATE
                # A plucked string: a few harmonics, the upper ones dying first.
                s = sum(math.sin(2 * math.pi * f * h * t) * math.exp(-t * (1.5 + 1.2 * h)) / h for h in range(1, 6))
                pan = 0.3 + 0.4 * voice / 3
                left[strum + n] += s * (1 - pan)
                right[strum + n] += s * pan
    return left, right


def drums():
    generator = random.Random(7)
    mono = [0.0] * FRAMES
    beat = 0.25  # seconds: 120 beats a minute, in eighths
    bass_line = ['E2', 'E2', 'G2', 'A2', 'E2', 'D2', 'B1', 'D2']
    for step in range(int(SECONDS / beat)):
        start = int(step * beat * RATE)
        kind = step % 4
        span = min(int(beat * RATE), FRAMES - start)
        lowpassed = 0.0
        for n in range(span):
            t = n / RATE
            s = 0.0
            if kind == 0:  # kick: a falling sine
                s += 1.0 * math.sin(2 * math.pi * (50 * t + 60 * (1 - math.exp(-t * 30)) / 30)) * math.exp(-t * 9)
            if kind == 2:  # snare: noise with a body
                lowpassed += 0.5 * (generator.uniform(-1, 1) - lowpassed)
                s += 0.6 * lowpassed * math.exp(-t * 18) + 0.3 * math.sin(2 * math.pi * 190 * t) * math.exp(-t * 25)
            # hi-hat on every eighth: bright noise, short
            s += 0.15 * generator.uniform(-1, 1) * math.exp(-t * 60)
            # bass: a plucked sawtooth, a little low-passed by its harmonics' decay
            f = note(bass_line[step % 8])
            s += 0.5 * sum(math.sin(2 * math.pi * f * h * t) / h * math.exp(-t * (2 + h)) for h in range(1, 7))
            mono[start + n] += s
    return mono, [0.97 * x for x in mono]


def melody():
    left = [0.0] * FRAMES
    right = [0.0] * FRAMES
    tune = [('A3', 1.5), ('C4', 1.0), ('E4', 1.5), ('D4', 1.0), ('C4', 1.0), ('B3', 1.5), ('G3', 1.0),
            ('A3', 2.0), ('E3', 1.5)]
    position = 0
    phase = 0.0
    for name, seconds in tune:
        f = note(name)
        span = min(int(seconds * RATE), FRAMES - position)
        for n in range(span):
            t = n / RATE
            vibrato = 1 + 0.006 * math.sin(2 * math.pi * 5.5 * t) * min(1.0, t / 0.3)
            phase += 2 * math.pi * f * vibrato / RATE
            envelope = min(1.0, t / 0.05) * min(1.0, (span - n) / (0.08 * RATE)) * (0.8 + 0.2 * math.exp(-t * 3))
            s = envelope * (math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.3 * math.sin(3 * phase) +
                            0.15 * math.sin(5 * phase))
            left[position + n] = s
            right[position + n] = 0.9 * s
        position += span
    return left, right


def main():
    folder = sys.argv[1]
    for name, make in (('chords', chords), ('drums-bass', drums), ('melody', melody)):
        write(f'{folder}/{name}.wav', *make())


if __name__ == '__main__':
    main()
