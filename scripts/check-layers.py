#!/usr/bin/env python3
"""Checks that each folder includes only from the folders beneath it: the library knows nothing
of the programs or the plug-in, the tool nothing of the plug-in's layers, and the public headers
nothing but each other. An include is `#include "FOLDER/..."`; tests, benchmarks and fuzz
targets may include anything. The programs above the library (the tool, the host boundary, the
run steps, the plug-in) may use of the library's own headers only the interfaces its modules
offer them, listed below; the algorithms and their kernels stay the library's business. Exit
status 1, with each offending line, when one reaches up or in."""
import pathlib
import re
import sys

LIBRARY = {"varkesh", "crypto", "text", "files", "formats", "guess"}
# What each folder may include besides itself ("varkesh" is include/varkesh/, the public API).
MAY_USE = {
    "include": {"varkesh"},
    "crypto": {"varkesh"},
    "text": {"varkesh"},
    "files": {"varkesh"},
    "formats": {"varkesh", "crypto", "text", "files"},
    "guess": {"varkesh", "crypto", "text", "files", "formats"},
    "capi": LIBRARY,
    "platform": set(),
    "cmdline": {"platform"},
    "hostlink": {"varkesh", "text", "platform"},
    "actions": LIBRARY | {"hostlink", "platform"},
    "ui": {"varkesh", "hostlink", "actions", "platform"},
    "plugin": LIBRARY | {"hostlink", "actions", "ui", "platform"},
    "host": {"varkesh", "hostlink", "ui", "platform", "cmdline"},
    "cli": LIBRARY | {"platform", "cmdline"},
}
# The library's internal interfaces that the programs build on, beyond include/varkesh/.
MODULE_HEADERS = {
    "files/files.h",
    "files/streams.h",
    "text/code_page.h",
    "formats/action_hashes.h",
    "guess/guess.h",
    "guess/plausibility.h",
    "crypto/util/wipe.h",
    "crypto/util/parallel.h",
}
# <windows.h> with our macros: a system header, usable by any Windows code.
ANYWHERE = {"platform/win32.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"(([a-z0-9_]+)/[^"]+)"', re.M)


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    faults = []
    for folder, allowed in MAY_USE.items():
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in {".h", ".cpp", ".c", ".in"}:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                included, top = match.groups()
                if top == folder or included in ANYWHERE:
                    continue
                if top not in allowed:
                    fault = f"includes {included}"
                elif folder not in LIBRARY | {"capi"} and top in LIBRARY - {"varkesh"} \
                        and included not in MODULE_HEADERS:
                    fault = f"includes {included}, not one of the library's module interfaces"
                else:
                    continue
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"{path.relative_to(root)}:{line}: {fault}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
