"""Builds the wheel. With VARKESH_LIBRARY naming the built libvarkesh.so.2, the wheel carries
that library beside the module and is tagged for this platform (varkesh-<version>-py3-none-
linux_x86_64.whl); without it the wheel is pure Python and uses the system's library."""
import os
import shutil
import sysconfig

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py

try:
    from wheel.bdist_wheel import bdist_wheel
except ImportError:  # no wheel package: only sdists and in-place installs
    bdist_wheel = None

library = os.environ.get("VARKESH_LIBRARY")


class BuildWithLibrary(build_py):
    def run(self):
        super().run()
        if library:
            shutil.copy(library, os.path.join(self.build_lib, "varkesh", "libvarkesh.so.2"))


commands = {"build_py": BuildWithLibrary}
if bdist_wheel is not None and library:
    class PlatformWheel(bdist_wheel):
        """Any Python 3, but only this platform: the wheel holds a native library."""

        def get_tag(self):
            return "py3", "none", sysconfig.get_platform().replace("-", "_").replace(".", "_")

    commands["bdist_wheel"] = PlatformWheel


class WithLibrary(Distribution):
    def has_ext_modules(self):
        return bool(library)  # the library goes to the platform's folder, at the wheel's root


setup(cmdclass=commands, distclass=WithLibrary)
