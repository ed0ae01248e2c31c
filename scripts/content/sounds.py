#!/usr/bin/env python3
"""Synthesizes the game's sound effects into assets/audio/*.wav (22.05 kHz, mono, 16-bit) and
writes the sound table assets/settings/SoundSettings.json that names them. Every effect is made
from sines, saw waves and seeded noise under a simple envelope, so building again gives the
same files. Change a recipe here and run scripts/make_content.py; check-content validates the table."""
import io
import math
import random
import struct
import wave

RATE = 22050


def env(t, length, attack=0.005, release=None):
    """Fast attack, then an exponential-ish decay to zero at the end of the clip."""
    if t < attack:
        return t / attack
    release = release or length
    x = min(1.0, (t - attack) / max(1e-6, release - attack))
    return (1.0 - x) ** 2


def sine(freq, t):
    return math.sin(2 * math.pi * freq * t)


def saw(freq, t):
    p = (freq * t) % 1.0
    return 2.0 * p - 1.0


class Noise:
    """White noise with a one-pole low-pass; `cut` 0..1 (1 = no filtering)."""

    def __init__(self, seed, cut=1.0):
        self.rng = random.Random(seed)
        self.cut = cut
        self.y = 0.0

    def next(self):
        self.y += self.cut * (self.rng.uniform(-1, 1) - self.y)
        return self.y


def render(length, voice):
    return [voice(i / RATE, i) for i in range(int(length * RATE))]


def melee_hit(seed, pitch):
    n = Noise(seed, 0.35)
    return render(0.2, lambda t, i: 0.8 * env(t, 0.2, 0.002, 0.12) * n.next()
                  + 0.7 * env(t, 0.2, 0.002) * sine(pitch * (1 - 0.5 * t / 0.2), t))


def level_win():
    notes = [523.25, 659.25, 783.99, 1046.5]

    def v(t, i):
        k = min(3, int(t / 0.12))
        local = t - k * 0.12
        tail = 0.6 - k * 0.12
        return 0.5 * env(local, tail, 0.004) * (sine(notes[k], t) + 0.3 * sine(2 * notes[k], t))
    return render(0.6, v)


def archer_shoot():
    n = Noise(11, 0.6)
    return render(0.25, lambda t, i: 0.35 * env(t, 0.25, 0.02, 0.2) * n.next()
                  + 0.5 * env(t, 0.25, 0.001, 0.12) * sine(330 + 900 * t, t) * (1 if t < 0.12 else 0))


def mage_hit():
    n = Noise(23, 0.08)
    return render(0.45, lambda t, i: 0.9 * env(t, 0.45, 0.004) * (0.6 * sine(120 - 150 * t, t) + 0.8 * n.next()))


def gate_open():
    return render(0.5, lambda t, i: 0.45 * env(t, 0.5, 0.05) * saw(70 + 6 * sine(9, t), t)
                  + 0.15 * env(t, 0.5, 0.05) * sine(210, t))


def trap_enabled():
    def v(t, i):
        a = env(t, 0.08, 0.001) if t < 0.08 else 0.0
        b = env(t - 0.1, 0.1, 0.001) if t >= 0.1 else 0.0
        sq = 1.0 if sine(1800, t) > 0 else -1.0
        return 0.35 * (a + b) * sq + 0.3 * (a + b) * sine(2700, t)
    return render(0.2, v)


def ui_click():
    return render(0.1, lambda t, i: 0.6 * env(t, 0.1, 0.001, 0.05) * sine(2000, t))


def booster_pickup():
    return render(0.3, lambda t, i: 0.5 * env(t, 0.3, 0.01) * sine(400 * (1 + 3 * t / 0.3) * 0.5 + 200, t)
                  + 0.2 * env(t, 0.3, 0.01) * sine(1200 + 2000 * t, t))


def unit_running(seed):
    n = Noise(seed, 0.05)

    def v(t, i):
        step = t if t < 0.15 else t - 0.15
        return 0.9 * env(step, 0.15, 0.003) * (n.next() * 2.0 + 0.3 * sine(90, t))
    return render(0.3, v)


def unit_death():
    n = Noise(41, 0.3)
    return render(0.5, lambda t, i: 0.5 * env(t, 0.5, 0.01) * sine(440 * (1 - 0.6 * t / 0.5), t)
                  + 0.2 * env(t, 0.5, 0.01, 0.25) * n.next())


def shop_purchase():
    def v(t, i):
        first = env(t, 0.4, 0.002) * sine(1318.5, t)
        second = env(t - 0.08, 0.32, 0.002) * sine(1760, t) if t >= 0.08 else 0.0
        return 0.35 * (first + second)
    return render(0.4, v)


# Sound name → its clips (file stem, samples), with the one-shot volume.
def sounds():
    return [
        ("MeleeHit", [("melee_hit_1", melee_hit(1, 180)), ("melee_hit_2", melee_hit(2, 150))], 0.9),
        ("LevelWin", [("level_win", level_win())], 1.0),
        ("ArcherShoot", [("archer_shoot", archer_shoot())], 0.8),
        ("MageHit", [("mage_hit", mage_hit())], 1.0),
        ("GateOpen", [("gate_open", gate_open())], 0.9),
        ("TrapEnabled", [("trap_enabled", trap_enabled())], 0.8),
        ("UIClick", [("ui_click", ui_click())], 0.7),
        ("BoosterPickup", [("booster_pickup", booster_pickup())], 0.9),
        ("UnitRunning", [("unit_running_1", unit_running(31)), ("unit_running_2", unit_running(32))], 0.5),
        ("UnitDeath", [("unit_death", unit_death())], 0.9),
        ("ShopPurchase", [("shop_purchase", shop_purchase())], 0.9),
    ]


def wav(samples):
    peak = max(1e-6, max(abs(s) for s in samples))
    scale = 0.9 * 32767 / peak
    frames = b''.join(struct.pack('<h', int(max(-32768, min(32767, s * scale)))) for s in samples)
    data = io.BytesIO()
    with wave.open(data, 'wb') as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(frames)
    return data.getvalue()


def generate(out):
    elements = []
    for name, clips, volume in sounds():
        for stem, samples in clips:
            out.write_bytes('assets/audio/' + stem + '.wav', wav(samples))
        elements.append({"name": name, "clips": [{"asset": "audio/" + stem + ".wav"} for stem, _ in clips],
                         "volume": volume, "repeatLatency": 0.2})
    table = {"type": "SoundSettings", "minFXLatency": 0.1, "maxFXLatency": 0.5, "musicFadeOutLength": 1.5,
             "minFadeVolumeMultiplier": 0.2, "sounds": elements, "music": []}
    out.write_json('assets/settings/SoundSettings.json', table)
