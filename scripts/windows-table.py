#!/usr/bin/env python3
"""Prints which Windows suites ran where, and how they ended, for scripts/test.sh.

    windows-table.py LANE64.xml STATIC32.xml STAGE32.log

LANE64.xml and STATIC32.xml are ctest's JUnit reports of the 64-bit build's suites and of the
32-bit build's checks that need no Wine; STAGE32.log is scripts/test-windows-32.sh's output,
which says where the 32-bit program ran. A suite that did not run shows as such and
fails the table (exit status 1), as a failed one does.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

# The 32-bit program's test suites, by GoogleTest suite name.
STAGE_SUITES = {
    "Convention": "host's calling convention (32-bit)",
    "HostStackDefault": "stack aligned to 4 bytes, every export, best kernels (32-bit)",
    "CpuPaths/HostStack": "stack aligned to 4 bytes, every kernel of every path (32-bit)",
    "Vectors/Exports": "format vectors through the exports (32-bit)",
    "LargeFiles": "4 GiB and more through the file actions (32-bit)",
}


def junit(path):
    """{test name: 'passed' | 'failed' | 'not run'} from a ctest JUnit report."""
    results = {}
    if not Path(path).is_file():
        return results
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        status = case.get("status", "")
        if case.find("failure") is not None or status == "fail":
            results[case.get("name")] = "failed"
        elif case.find("skipped") is not None or status in ("notrun", "disabled"):
            results[case.get("name")] = "not run"
        else:
            results[case.get("name")] = "passed"
    return results


def stage(path):
    """({suite: result}, where) from the 32-bit program's output."""
    text = Path(path).read_text(errors="replace") if Path(path).is_file() else ""
    said = [line.strip() for line in text.splitlines() if line.strip() in ("32-bit Wine", "emulated")]
    where = said[-1] if said else "not at all"
    results = {}
    for suite in STAGE_SUITES:
        ok = re.findall(r"^\[       OK \] " + re.escape(suite) + r"\.", text, re.M)
        failed = re.findall(r"^\[  FAILED  \] " + re.escape(suite) + r"\.\S+ \(", text, re.M)
        failed += re.findall(r"^!! " + re.escape(suite) + r"\.\S+ was cut short twice", text, re.M)
        results[suite] = "failed" if failed else "passed" if ok else "not run"
    return results, where


def main():
    lane64 = junit(sys.argv[1])
    static32 = junit(sys.argv[2])
    stage32, where = stage(sys.argv[3])

    rows = []
    for name in sorted(set(lane64) | set(static32)):
        rows.append((name, lane64.get(name, "-"), static32.get(name, "-")))
    for suite, title in STAGE_SUITES.items():
        result = stage32[suite]
        rows.append((title, "-", result if result == "not run" else f"{result} ({where})"))

    width = max(len(r[0]) for r in rows)
    print()
    print("Windows suites: where they ran")
    print(f"{'suite':<{width}}  {'64-bit Wine':<12}  32-bit build")
    print(f"{'-' * width}  {'-' * 12}  {'-' * 24}")
    for name, a, b in rows:
        print(f"{name:<{width}}  {a:<12}  {b}")
    bad = [r for r in rows if any(c.startswith(("failed", "not run")) for c in r[1:])]
    if not lane64:
        bad.append(("64-bit lane", "not run", ""))
    print()
    print(f"{len(rows) - len(bad)} passed, {len(bad)} failed or not run" if bad else
          f"every Windows suite passed: {len(rows)} rows, the 32-bit program {where}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
