#!/usr/bin/env python3
"""The Python package beside Python's hashlib and the cryptography package, on the work both can
do: the string format and the file format with Rijndael (AES-256) keyed by SHA-256 of the pass
phrase, and SHA-256 sums, on 16 bytes (the cost of one call) and on 1 MiB (throughput). The
other side builds the same bytes from its primitives (checked before timing). SHA-256 is
timed against both cryptography and hashlib. The rounds alternate the two sides; time is the thread's CPU time. Prints microseconds per call and ours /
theirs, the median over the rounds.

    VARKESH_LIBRARY=build/release/lib/libvarkesh.so.2 PYTHONPATH=python \\
        /usr/bin/python3 bench/python.py [--rounds 7]"""
import argparse
import base64
import hashlib
import statistics
import sys
import time

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

import varkesh

PHRASE = "пароль"
ZERO = bytes(16)


def _key():
    return hashlib.sha256(PHRASE.encode("cp1251")).digest()


def _iv(key):
    e = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
    return e.update(ZERO) + e.finalize()


def theirs_string(text):
    key = _key()
    e = Cipher(algorithms.AES(key), modes.CFB8(_iv(key))).encryptor()
    return base64.b64encode(e.update(text.encode("cp1251")) + e.finalize()).decode("ascii")


def theirs_file(data):
    key = _key()  # whole blocks only: the format's last-block rule does not arise
    e = Cipher(algorithms.AES(key), modes.CBC(_iv(key))).encryptor()
    return e.update(data) + e.finalize()


def cryptography_sha256(data):
    h = hashes.Hash(hashes.SHA256())
    h.update(data)
    return h.finalize().hex().upper()


def ours_string(text):
    return varkesh.encrypt_string(text, PHRASE, cipher=varkesh.Cipher.RIJNDAEL,
                                  key_hash=varkesh.Hash.SHA256)


def ours_file(data):
    return varkesh.encrypt_bytes(data, PHRASE, cipher=varkesh.Cipher.RIJNDAEL,
                                 key_hash=varkesh.Hash.SHA256)


def rows():
    text16 = "Meet me at noon!"
    small, large = bytes(range(16)), bytes(range(256)) * 4096
    return [
        ("string format, 16 B", lambda: ours_string(text16), lambda: theirs_string(text16)),
        ("file format, 16 B", lambda: ours_file(small), lambda: theirs_file(small)),
        ("sha-256, 16 B", lambda: varkesh.hash_bytes(small, varkesh.Hash.SHA256),
         lambda: cryptography_sha256(small)),
        ("sha-256, 16 B hashlib", lambda: varkesh.hash_bytes(small, varkesh.Hash.SHA256),
         lambda: hashlib.sha256(small).hexdigest().upper()),
        ("file format, 1 MiB", lambda: ours_file(large), lambda: theirs_file(large)),
        ("sha-256, 1 MiB", lambda: varkesh.hash_bytes(large, varkesh.Hash.SHA256),
         lambda: cryptography_sha256(large)),
        ("sha-256, 1 MiB hashlib", lambda: varkesh.hash_bytes(large, varkesh.Hash.SHA256),
         lambda: hashlib.sha256(large).hexdigest().upper()),
    ]


def per_call(function, budget=0.2):
    """CPU seconds per call, over as many calls as fit in about `budget` seconds."""
    calls = 1
    while True:
        start = time.thread_time()
        for _ in range(calls):
            function()
        spent = time.thread_time() - start
        if spent >= budget:
            return spent / calls
        calls *= 2


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()
    table = rows()
    for name, ours, theirs in table:
        if ours() != theirs():
            print(f"{name}: the two sides give different bytes", file=sys.stderr)
            return 1
    ratios = {name: [] for name, _, _ in table}
    times = {name: ([], []) for name, _, _ in table}
    for round_ in range(args.rounds):
        for name, ours, theirs in table:
            pair = [ours, theirs] if round_ % 2 == 0 else [theirs, ours]
            measured = {f: per_call(f) for f in pair}
            times[name][0].append(measured[ours])
            times[name][1].append(measured[theirs])
            ratios[name].append(measured[ours] / measured[theirs])
    print(f"{'':22} {'ours µs':>10} {'theirs µs':>10} {'ours/theirs':>11}")
    for name, _, _ in table:
        ours_t, theirs_t = times[name]
        print(f"{name:22} {statistics.median(ours_t) * 1e6:10.2f} "
              f"{statistics.median(theirs_t) * 1e6:10.2f} {statistics.median(ratios[name]):11.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
