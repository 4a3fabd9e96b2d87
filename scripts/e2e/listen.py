#!/usr/bin/env python3
"""Measures what the game was heard to play, from SDL's disk audio driver (s16le, stereo,
44100 Hz) and the test's marks (NAME BYTES: the recording's size at that step).

  listen.py RAW MARKS ASSETS           the whole session of test_listen.sh (ASSETS: the game's
                                       assets folder, the sounds heard)
  listen.py --restart RAW MARKS        a start with the sound muted by the last run
  listen.py --menu RAW MARKS ASSETS    the title theme while the game's menu sets the sound
                                       (test_menu.sh)

Prints each stretch's RMS and peak in dBFS and exits 1 when any is out of its band."""
import array
import math
import subprocess
import sys

RATE = 44100
FRAME_BYTES = 4  # two 16-bit channels
FULL_SCALE = 32768.0
BLOCK = RATE // 50  # 20 ms, for the envelopes
SILENT_DB = -60.0
# A key sent reaches the game within a frame at 24 per second and the mixer the frame after, and
# the disk driver writes what it mixed in buffers of 2048 frames (46 ms), one of which may be
# under way: nothing may be heard later than this after a key was sent.
KEY_LATENCY = 2 / 24 + 2 * 2048 / RATE + 0.03  # and the time to note the mark

# Bands in dBFS, set around a first measurement (theme -28.7, ring with the ambience under it
# -15.5, call -22.6, ambience -29.2 RMS, always the same stretch of it): 3 dB each way.
BANDS = {"theme": (-28.7, 3.0), "ring": (-15.5, 3.0), "call": (-22.6, 3.0), "ambience": (-29.2, 3.0)}
# The ambience varies by several dB from one second to the next, so a level set by the game is
# measured against the same stretch of its own file, found from where it started.
FULL_VOLUME_DB = 0.0
# The ambience's file as it was when it was 44.1 kHz 16-bit PCM: a smaller form must keep its
# loudness and its peaks within 1 dB of these.
AMBIENCE_FILE_RMS_DB = -31.07
AMBIENCE_FILE_PEAK_DB = -16.00
AMBIENCE_FILE_TOLERANCE_DB = 1.0
HALF_VOLUME_DB = 20 * math.log10(0.5)  # five steps of - from 100 % to 50 %
VOLUME_TOLERANCE_DB = 1.0

failures = []


def db(x):
    return 20 * math.log10(x) if x > 0 else -math.inf


def read_samples(path):
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def read_marks(path):
    marks = {}
    for line in open(path):
        name, size = line.split()
        marks[name] = int(size) / FRAME_BYTES / RATE
    return marks


def stretch(samples, start, end):
    """RMS and peak in dBFS between two times in seconds."""
    part = samples[int(start * RATE) * 2 : int(end * RATE) * 2]
    if not part:
        return -math.inf, -math.inf
    rms = math.sqrt(sum(s * s for s in part) / len(part)) / FULL_SCALE
    peak = max(abs(s) for s in part) / FULL_SCALE
    return db(rms), db(peak)


def check(ok, text):
    print(("ok    " if ok else "FAIL  ") + text)
    if not ok:
        failures.append(text)


def measure(name, samples, start, end):
    rms, peak = stretch(samples, start, end)
    centre, width = BANDS[name]
    check(abs(rms - centre) <= width,
          f"{name:9s} {start:6.2f}-{end:6.2f} s: RMS {rms:6.1f} dBFS (band {centre - width:.1f} to "
          f"{centre + width:.1f}), peak {peak:6.1f} dBFS")
    return rms


def silence(name, samples, began, sent, end):
    """Silent from at most KEY_LATENCY after the step was sent until end; says how soon after
    the step began (the sending itself takes a process start) it fell silent."""
    rms, peak = stretch(samples, sent + KEY_LATENCY, end)
    step = RATE // 200  # 5 ms
    first, last = int(began * RATE), int(end * RATE)
    loud = [max(abs(s) for s in samples[i * 2 : (i + step) * 2]) / FULL_SCALE
            for i in range(first, last, step)]
    quiet_from = len(loud)
    while quiet_from > 0 and db(loud[quiet_from - 1]) <= SILENT_DB:
        quiet_from -= 1
    t = began + quiet_from * step / RATE
    check(peak <= SILENT_DB,
          f"{name:9s} {began:6.2f}-{end:6.2f} s: silent {1000 * (t - began):.0f} ms after the step began, "
          f"{1000 * (sent - began):.0f} ms to send it; from {1000 * KEY_LATENCY:.0f} ms after that on, "
          f"peak {peak:6.1f} dBFS")


def envelope(samples):
    out = []
    for i in range(0, len(samples) - 2 * BLOCK + 1, 2 * BLOCK):
        part = samples[i : i + 2 * BLOCK]
        out.append(math.sqrt(sum(s * s for s in part) / len(part)))
    return out


def decoded(path):
    raw = subprocess.run(["sox", path, "-t", "raw", "-r", str(RATE), "-c", "2", "-e", "signed",
                          "-b", "16", "-L", "-"], check=True, capture_output=True).stdout
    samples = array.array("h")
    samples.frombytes(raw)
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def own_rate(path):
    """A file's samples as they are in it, at its own rate and channels (no resampling, whose
    filter would bend the first and last samples): one array per channel."""
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"],
                         check=True, capture_output=True).stdout
    channels = int(subprocess.run(["soxi", "-c", path], check=True, capture_output=True, text=True).stdout)
    samples = array.array("h")
    samples.frombytes(raw)
    if sys.byteorder != "little":
        samples.byteswap()
    return [samples[c::channels] for c in range(channels)]


def ambience_file(path):
    """The ambience's file: as loud and as peaky as it was, and its loop's join (last sample
    back to the first) no bigger a step than the largest the file takes anywhere else."""
    channels = own_rate(path)
    everything = [s for channel in channels for s in channel]
    rms = db(math.sqrt(sum(s * s for s in everything) / len(everything)) / FULL_SCALE)
    peak = db(max(abs(s) for s in everything) / FULL_SCALE)
    check(abs(rms - AMBIENCE_FILE_RMS_DB) <= AMBIENCE_FILE_TOLERANCE_DB
          and abs(peak - AMBIENCE_FILE_PEAK_DB) <= AMBIENCE_FILE_TOLERANCE_DB,
          f"the ambience's file: RMS {rms:.2f} dBFS, peak {peak:.2f} dBFS (as it was: {AMBIENCE_FILE_RMS_DB:.2f} "
          f"and {AMBIENCE_FILE_PEAK_DB:.2f}, +- {AMBIENCE_FILE_TOLERANCE_DB})")
    for number, channel in enumerate(channels):
        largest = max(abs(channel[i] - channel[i - 1]) for i in range(1, len(channel)))
        join = abs(channel[0] - channel[-1])
        check(join <= largest, f"the ambience's loop, channel {number}: the join steps {join}, the file's "
              f"largest step is {largest}")


def starts(heard, sound, threshold=0.8):
    """Times (s) at which the sound's envelope starts in the recording's: each place where the
    two correlate above the threshold, at most one per length of the sound."""
    n = len(sound)
    mean_s = sum(sound) / n
    ds = [x - mean_s for x in sound]
    norm_s = math.sqrt(sum(x * x for x in ds))
    scores = []
    for k in range(len(heard) - n + 1):
        part = heard[k : k + n]
        mean_h = sum(part) / n
        dh = [x - mean_h for x in part]
        norm_h = math.sqrt(sum(x * x for x in dh))
        scores.append(sum(a * b for a, b in zip(ds, dh)) / (norm_s * norm_h) if norm_h > 0 else 0.0)
    found = []
    k = 0
    while k < len(scores):
        if scores[k] >= threshold:
            best = max(range(k, min(len(scores), k + n)), key=lambda j: scores[j])
            found.append((best * BLOCK / RATE, scores[best]))
            k = best + n
        else:
            k += 1
    return found


def against_source(what, samples, source, source_start, start, end, expected_db):
    """The recording's level from start to end against the looping source's over the same
    stretch of it, the source having started at source_start."""
    heard_rms, _ = stretch(samples, start, end)
    length = len(source) / 2 / RATE
    a, b = (start - source_start) % length, (end - source_start) % length
    if a < b:
        own, _ = stretch(source, a, b)
    else:  # the stretch wraps round the loop's end
        first = source[int(a * RATE) * 2 :] + source[: int(b * RATE) * 2]
        own, _ = stretch(first, 0, len(first) / 2 / RATE)
    difference = heard_rms - own
    check(abs(difference - expected_db) <= VOLUME_TOLERANCE_DB,
          f"{what:11s} {start:6.2f}-{end:6.2f} s: {difference:+.1f} dB against its own "
          f"file (expected {expected_db:+.1f} +- {VOLUME_TOLERANCE_DB})")


def session(raw, marks_file, assets):
    samples = read_samples(raw)
    m = read_marks(marks_file)
    ring, dialogue = decoded(assets + "/ring.mp3"), decoded(assets + "/wifdialoguepeak.mp3")
    ambience = decoded(assets + "/ambience.wav")
    ambience_file(assets + "/ambience.wav")
    ring_length = len(ring) / 2 / RATE

    # Where the ring and the call start, each heard exactly once: the ring within the click
    # on "Play" (0.45 s) and a frame, the call as the ring ends. The ambience starts with the
    # ring, a frame earlier.
    heard = envelope(samples)
    found = {}

    def once(name, sound, earliest, latest):
        found[name] = starts(heard, envelope(sound))
        text = ", ".join(f"{t:.2f} s (match {c:.2f})" for t, c in found[name]) or "never"
        check(len(found[name]) == 1 and earliest <= found[name][0][0] <= latest,
              f"the {name} is heard once, starting from {earliest:.2f} to {latest:.2f} s: heard "
              f"starting at {text}")

    once("ring", ring, m["play-before"], m["play-before"] + 0.8)
    if not found["ring"]:
        return
    once("call", dialogue, found["ring"][0][0] + ring_length - 0.1, found["ring"][0][0] + ring_length + 0.3)
    ring_start = found["ring"][0][0]
    ambience_start = ring_start - 1 / 24

    measure("theme", samples, m["title"] + 0.5, m["play-before"])
    measure("ring", samples, ring_start + 0.2, ring_start + ring_length - 0.2)
    measure("call", samples, ring_start + ring_length + 1.0, m["ambience"] - 1.5)
    measure("ambience", samples, m["ambience"], m["mute-before"])

    # The level the game sets, against the same stretch of the ambience's own file.
    def level(what, start, end, expected):
        against_source(what, samples, ambience, ambience_start, start, end, expected)

    level("full volume", m["ambience"], m["mute-before"], FULL_VOLUME_DB)
    silence("mute", samples, m["mute-before"], m["mute"], m["unmute-before"])
    level("unmuted", m["unmute"] + KEY_LATENCY, m["half-before"], FULL_VOLUME_DB)
    level("volume 50 %", m["half"] + KEY_LATENCY, m["full-before"], HALF_VOLUME_DB)
    level("full again", m["full"] + KEY_LATENCY, m["away-before"], FULL_VOLUME_DB)
    silence("no focus", samples, m["away-before"], m["away"], m["back-before"])
    level("focus back", m["back"] + KEY_LATENCY, m["end"], FULL_VOLUME_DB)

    peak = max(max(samples), -min(samples))
    check(peak < 32767, f"nothing clips: the loudest sample is {db(peak / FULL_SCALE):.2f} dBFS")


def restart(raw, marks_file):
    samples = read_samples(raw)
    m = read_marks(marks_file)
    silence("muted start", samples, m["title"], m["title"], m["unmute-before"])
    measure("theme", samples, m["unmute"] + KEY_LATENCY, m["end"])


def menu(raw, marks_file, assets):
    """The title theme, heard from the start, at full volume; then, through the menu's buttons,
    five steps down to half, off, and on again at half. Each level is taken against the same
    stretch of the theme's own file, found from where the theme starts."""
    samples = read_samples(raw)
    m = read_marks(marks_file)
    theme = decoded(assets + "/menutheme.mp3")
    # The theme starts once the title screen is up: its first three seconds against the
    # recording's first six. How soon depends on how busy the machine is, so only where is asked.
    found = starts(envelope(samples)[: 6 * 50], envelope(theme)[: 3 * 50])
    check(bool(found), f"the theme is heard in the first seconds: {found}")
    if not found:
        return
    theme_start = found[0][0]

    def level(what, start, end, expected):
        against_source(what, samples, theme, theme_start, start, end, expected)

    level("full volume", m["title"] + 0.5, m["half-before"], FULL_VOLUME_DB)
    level("volume 50 %", m["half"] + KEY_LATENCY, m["off-before"], HALF_VOLUME_DB)
    silence("sound off", samples, m["off-before"], m["off"], m["on-before"])
    level("on at 50 %", m["on"] + KEY_LATENCY, m["end"], HALF_VOLUME_DB)


if __name__ == "__main__":
    if sys.argv[1] == "--restart":
        restart(*sys.argv[2:4])
    elif sys.argv[1] == "--menu":
        menu(*sys.argv[2:5])
    else:
        session(*sys.argv[1:4])
    sys.exit(1 if failures else 0)
