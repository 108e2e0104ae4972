"""The shared library and the prototypes of the C functions this package calls.

The library is looked for in this order: the file named by ``VARKESH_LIBRARY``, the copy a
wheel carries beside this module, then the system's (``libvarkesh.so.2`` through the dynamic
loader's search path)."""
from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
from ctypes import POINTER, c_char_p, c_double, c_int, c_size_t, c_void_p

_SONAME = {"win32": "varkesh.dll", "darwin": "libvarkesh.2.dylib"}.get(sys.platform, "libvarkesh.so.2")


def _candidates() -> list[str]:
    found = []
    chosen = os.environ.get("VARKESH_LIBRARY")
    if chosen:
        return [chosen]  # a caller who names a library means that one, or none
    own = os.path.join(os.path.dirname(os.path.abspath(__file__)), _SONAME)
    if os.path.exists(own):
        found.append(own)
    found.append(_SONAME)
    system = ctypes.util.find_library("varkesh")
    if system:
        found.append(system)
    return found


def _load() -> ctypes.CDLL:
    errors = []
    for name in _candidates():
        try:
            return ctypes.CDLL(name)
        except OSError as e:
            errors.append(f"{name}: {e}")
    raise ImportError("varkesh: cannot load the library (set VARKESH_LIBRARY to its path): "
                      + "; ".join(errors))


class GuessCandidate(ctypes.Structure):
    _fields_ = [("cipher", c_int), ("key_hash", c_int), ("code_page", ctypes.c_char * 16),
                ("score", c_double), ("kind", ctypes.c_char * 48)]


lib = _load()
_size_p = POINTER(c_size_t)
_stream_p = c_void_p
_prototypes = {
    "varkesh_version": (c_char_p, []),
    "varkesh_version_numbers": (None, [POINTER(c_int)] * 3),
    "varkesh_last_error": (c_char_p, []),
    "varkesh_cipher_count": (c_int, []),
    "varkesh_hash_count": (c_int, []),
    "varkesh_cipher_name": (c_char_p, [c_int]),
    "varkesh_hash_name": (c_char_p, [c_int]),
    "varkesh_cipher_index": (c_int, [c_char_p]),
    "varkesh_hash_index": (c_int, [c_char_p]),
    "varkesh_encrypt_string": (c_int, [c_int, c_int, c_char_p, c_size_t, c_char_p, c_size_t,
                                       c_void_p, _size_p]),
    "varkesh_check_base64": (c_int, [c_char_p, c_size_t]),
    "varkesh_decrypt_string": (c_int, [c_int, c_int, c_char_p, c_size_t, c_char_p, c_size_t,
                                       c_void_p, _size_p]),
    "varkesh_encrypt_file": (c_int, [c_int, c_int, c_char_p, c_size_t, c_char_p, c_char_p]),
    "varkesh_decrypt_file": (c_int, [c_int, c_int, c_char_p, c_size_t, c_char_p, c_char_p]),
    "varkesh_from_utf8": (c_int, [c_char_p, c_char_p, c_size_t, c_void_p, _size_p]),
    "varkesh_to_utf8": (c_int, [c_char_p, c_char_p, c_size_t, c_void_p, _size_p]),
    "varkesh_encrypt_bytes": (c_int, [c_int, c_int, c_char_p, c_size_t, c_char_p, c_size_t,
                                      c_void_p]),
    "varkesh_decrypt_bytes": (c_int, [c_int, c_int, c_char_p, c_size_t, c_char_p, c_size_t,
                                      c_void_p]),
    "varkesh_file_stream_begin": (c_int, [c_int, c_int, c_char_p, c_size_t, c_int,
                                          POINTER(_stream_p)]),
    "varkesh_file_stream_update": (c_int, [_stream_p, c_void_p, c_size_t, c_void_p, _size_p]),
    "varkesh_file_stream_finish": (c_int, [_stream_p, c_void_p, _size_p]),
    "varkesh_file_stream_free": (None, [_stream_p]),
    "varkesh_hash_begin": (c_int, [c_int, POINTER(_stream_p)]),
    "varkesh_hash_update": (c_int, [_stream_p, c_void_p, c_size_t]),
    "varkesh_hash_finish": (c_int, [_stream_p, c_void_p, _size_p]),
    "varkesh_hash_state_free": (None, [_stream_p]),
    "varkesh_guess": (c_int, [c_char_p, c_size_t, c_char_p, c_char_p, c_size_t, c_int,
                              POINTER(GuessCandidate), _size_p]),
    "varkesh_hash": (c_int, [c_int, c_char_p, c_size_t, c_void_p, _size_p]),
    "varkesh_hash_file": (c_int, [c_int, c_char_p, c_void_p, _size_p]),
}
for _name, (_result, _arguments) in _prototypes.items():
    _function = getattr(lib, _name)
    _function.restype = _result
    _function.argtypes = _arguments
