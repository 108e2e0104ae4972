#!/usr/bin/env python3
"""The cost of one call of the tool on a tiny input, beside the system's tools that do the same
kind of work: `varkesh hash -a sha256` against `sha256sum`, and `varkesh encrypt --text` (the
string format, Base64 out) against `base64`. Whole processes, timed by hyperfine; the rounds
alternate the commands, so that the machine's changing load falls on both alike. Prints each
pair's median wall time and user+system time, and ours / theirs.

    bench/start.py [--tool build/release/bin/varkesh] [--rounds 5] [--runs 60]"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", default="build/release/bin/varkesh")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--runs", type=int, default=60)
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    with tempfile.TemporaryDirectory() as work:
        tiny = os.path.join(work, "tiny")
        open(tiny, "wb").write(b"abcd")
        os.environ["VARKESH_BENCH_PASS"] = "correct horse"
        pairs = [
            ("hash sha256", f"{tool} hash -a sha256 {tiny}", f"sha256sum {tiny}"),
            ("encrypt --text", f"{tool} encrypt --passphrase-env VARKESH_BENCH_PASS --text abcd",
             f"base64 {tiny}"),
        ]
        commands = [c for _, ours, theirs in pairs for c in (ours, theirs)]
        wall = {c: [] for c in commands}
        cpu = {c: [] for c in commands}
        for round_ in range(args.rounds):
            order = commands[round_ % 2:] + commands[:round_ % 2]  # who goes first alternates
            report = os.path.join(work, "report.json")
            subprocess.run(["hyperfine", "-N", "--style", "none", "-w", "10", "-r",
                            str(args.runs), "--export-json", report, *order], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for result in json.load(open(report))["results"]:
                wall[result["command"]].append(result["median"])
                cpu[result["command"]].append(result["user"] + result["system"])
    print(f"{'':16} {'ours ms':>8} {'theirs ms':>9} {'ratio':>6}   {'cpu ours':>8} "
          f"{'theirs':>6} {'ratio':>6}")
    for name, ours, theirs in pairs:
        w = [a / b for a, b in zip(wall[ours], wall[theirs])]
        c = [a / b for a, b in zip(cpu[ours], cpu[theirs])]
        print(f"{name:16} {statistics.median(wall[ours]) * 1e3:8.2f} "
              f"{statistics.median(wall[theirs]) * 1e3:9.2f} {statistics.median(w):6.2f}   "
              f"{statistics.median(cpu[ours]) * 1e3:8.2f} {statistics.median(cpu[theirs]) * 1e3:6.2f} "
              f"{statistics.median(c):6.2f}   vs {theirs.split()[0]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
