#!/usr/bin/env python3
"""The bash completion offers every command and every option that each command's --help lists,
and no option that the help does not.

    completion_test.py VARKESH COMPLETION_SCRIPT
"""
import re
import subprocess
import sys
import unittest

VARKESH = ''
SCRIPT = ''

# What bash-completion provides, reduced to what the script uses.
STUBS = r'''
_init_completion() {
  words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD
  cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}
}
_filedir() { :; }
complete() { :; }
'''


def completions(*words):
    """What the script offers after `varkesh WORDS...` (the last word being completed)."""
    line = ' '.join("'%s'" % w for w in ('varkesh',) + words)
    script = STUBS + 'source %s\nCOMP_WORDS=(%s); COMP_CWORD=%d; _varkesh\n' % (
        SCRIPT, line, len(words)) + 'printf "%s\\n" "${COMPREPLY[@]}"\n'
    out = subprocess.run(['bash', '-c', script], capture_output=True, text=True, check=True)
    return set(out.stdout.split())


def help_options(*command):
    text = subprocess.run([VARKESH, *command, '--help'], capture_output=True, text=True,
                          check=True).stdout
    options = set()
    for line in text.splitlines():
        # An option line starts with its names: "  -c,--cipher CIPHER=0  Cipher by ...".
        match = re.match(r'\s+(-[-\w]+(?:,-[-\w]+)*)', line)
        if match:
            options |= set(match.group(1).split(','))
    return options


class Completion(unittest.TestCase):
    def test_commands(self):
        text = subprocess.run([VARKESH, '--help'], capture_output=True, text=True).stdout
        commands = set(re.findall(r'^  (\w+)\s', text.split('SUBCOMMANDS:')[-1], re.M))
        self.assertTrue(commands)
        self.assertLessEqual(commands, completions(''))

    def test_options_of_every_command(self):
        for command in ('hash', 'encrypt', 'decrypt', 'guess', 'selftest', 'algorithms'):
            with self.subTest(command=command):
                self.assertEqual(completions(command, '-'), help_options(command))


if __name__ == '__main__':
    VARKESH, SCRIPT = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
