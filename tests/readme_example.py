#!/usr/bin/env python3
"""Runs the README's examples of reading what the plug-in wrote, in C, C++ and Python, as a
reader would paste them, and checks that each prints what the README says and leaves the
plug-in's plaintext in report.txt. The plug-in writes report.enc through the host stand-in.

    readme_example.py README VARKESH_HOST CC CXX INCLUDE_DIRS SHARED_LIB STATIC_LIB

INCLUDE_DIRS is a list separated by ';'. Python uses the package on PYTHONPATH and the library
of VARKESH_LIBRARY."""
import os
import re
import subprocess
import sys
import tempfile

SETTINGS = ["пароль", "15", "6"]


def main() -> int:
    readme, host, cc, cxx, includes, shared, static = sys.argv[1:8]
    text = open(readme, encoding="utf-8").read()
    examples = dict(re.findall(r"<!-- example: (\S+) -->\s*```\w+\n(.*?)```", text, re.S))
    expected = re.search(r"Each prints.*?```text\n(.*?)```", text, re.S)
    if set(examples) != {"c", "c++", "python"} or not expected:
        print(f"README: examples found: {sorted(examples)}; output found: {bool(expected)}",
              file=sys.stderr)
        return 1
    flags = [f"-I{d}" for d in includes.split(";")]
    libdir = os.path.dirname(shared)
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        os.chdir(work)
        plain = bytes(range(256)) * 40 + b"the end"  # whole chunks and a partial block
        open("plain", "wb").write(plain)
        subprocess.run([host, "exec", "1", "plain", "report.enc", *SETTINGS, "0"], check=True,
                       capture_output=True)
        builds = {
            "c": ([cc, *flags, "example.c", f"-L{libdir}", "-lvarkesh", f"-Wl,-rpath,{libdir}",
                   "-o", "example"], "example.c", ["./example"], "utf-8"),
            "c++": ([cxx, "-std=c++20", *flags, "example.cpp", static, "-pthread", "-o",
                     "example_cpp"], "example.cpp", ["./example_cpp"], "cp1251"),
            "python": (None, "example.py", [sys.executable, "example.py"], "utf-8"),
        }
        for language, (build, source, run, encoding) in builds.items():
            open(source, "w", encoding="utf-8").write(examples[language])
            if build:
                subprocess.run(build, check=True)
            done = subprocess.run(run, capture_output=True)
            out = done.stdout.decode(encoding, "replace")
            result = open("report.txt", "rb").read() if os.path.exists("report.txt") else None
            if done.returncode != 0 or out != expected.group(1) or result != plain:
                print(f"{language}: exit {done.returncode}, printed {out!r}, report.txt "
                      f"{'right' if result == plain else 'wrong'}; {done.stderr!r}",
                      file=sys.stderr)
                failed += 1
            if result is not None:
                os.remove("report.txt")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
