"""The programs the tests compare with: the tool (VARKESH_TOOL) and the host stand-in that runs
the plug-in (VARKESH_HOST). The package itself loads the library named by VARKESH_LIBRARY."""
import os
import subprocess

import pytest


def _program(variable):
    path = os.environ.get(variable)
    if not path:
        pytest.skip(f"{variable} is not set")
    return os.path.abspath(path)


@pytest.fixture(scope="session")
def tool():
    """Runs `varkesh ARGS` with the pass phrase in VARKESH_PASS; gives its standard output."""
    path = _program("VARKESH_TOOL")

    def run(*args, pass_phrase=None, input=None):
        env = dict(os.environ, VARKESH_PASS=pass_phrase or "")
        extra = ["--passphrase-env", "VARKESH_PASS"] if pass_phrase is not None else []
        done = subprocess.run([path, *args, *extra], input=input, capture_output=True,
                              env=env, check=True)
        return done.stdout
    return run


@pytest.fixture(scope="session")
def plugin():
    """Runs one of the plug-in's actions in the host stand-in, parameters in UTF-8 as the host
    hands them over (code page 1251); gives the variables the action set."""
    path = _program("VARKESH_HOST")

    def run(action, *parameters):
        done = subprocess.run([path, "exec", str(action), *map(str, parameters)],
                              capture_output=True, text=True, encoding="utf-8", check=True)
        lines = done.stdout.splitlines()
        assert lines[0] == "result: true", done.stdout
        return dict(line.split("=", 1) for line in lines[1:])
    return run


@pytest.fixture(autouse=True)
def _doctest_namespace(doctest_namespace, tmp_path, monkeypatch):
    """The docstrings' examples run as written, in a folder of their own."""
    import varkesh
    doctest_namespace["varkesh"] = varkesh
    monkeypatch.chdir(tmp_path)
