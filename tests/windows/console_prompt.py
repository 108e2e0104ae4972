#!/usr/bin/env python3
"""console_prompt.py WINE_RUN PREFIX VARKESH_EXE LINUX_VARKESH

varkesh.exe asks for the pass phrase on the Windows console, which Wine makes of the terminal
it starts on: twice when encrypting, without echo, and the Cyrillic typed there gives the
Linux tool's bytes (code page 1251).
"""
import os
import pty
import select
import subprocess
import sys
import time

wine_run, prefix, exe, linux = sys.argv[1:5]
loader = subprocess.run([os.path.join(os.path.dirname(wine_run), "wine-loader.sh"), exe],
                        capture_output=True, text=True, check=True).stdout.strip()
subprocess.run([wine_run, prefix, exe, "--version"], capture_output=True, check=True)

phrase, text = "пароль", "Привет из консоли"
env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINELOADER=loader,
           WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d", LC_ALL="C.UTF-8")
env.pop("DISPLAY", None)
pid, terminal = pty.fork()
if pid == 0:
    os.execve(loader, [loader, exe, "encrypt", "-c", "15", "-k", "6", "--text", text], env)

screen, answered, deadline = b"", 0, time.time() + 120
while time.time() < deadline:
    if select.select([terminal], [], [], 0.2)[0]:
        try:
            data = os.read(terminal, 4096)
        except OSError:
            break
        if not data:
            break
        screen += data
    # Answer each prompt once it is on the screen.
    if screen.count(b"Pass phrase") > answered:
        time.sleep(0.3)
        os.write(terminal, (phrase + "\r").encode())
        answered += 1
_, status = os.waitpid(pid, 0)

expected = subprocess.run([linux, "encrypt", "-c", "15", "-k", "6", "--passphrase-env", "PW",
                           "--text", text], env=dict(os.environ, PW=phrase),
                          capture_output=True, text=True, check=True).stdout.strip()
shown = screen.decode("utf-8", "replace")
failures = []
if answered != 2:
    failures.append(f"asked {answered} times, not twice")
if phrase in shown:
    failures.append("the pass phrase was echoed")
if expected not in shown:
    failures.append(f"{expected!r} is not in the output")
if os.waitstatus_to_exitcode(status) != 0:
    failures.append(f"exit status {os.waitstatus_to_exitcode(status)}")
for failure in failures:
    print("FAIL:", failure)
print(repr(shown))
print(f"{4 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
