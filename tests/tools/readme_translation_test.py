#!/usr/bin/env python3
"""README.ja.md keeps in step with README.md: the same sections (headings of the same levels, in
the same order) and the same commands (each shell code block's lines, their trailing comments
aside, which are translated). A section added to one and not the other, or a command changed in
one only, is named.

Usage: readme_translation_test.py SOURCE_DIR
"""
import os, re, sys

FENCE = re.compile(r'^```(\w*)\s*$')
HEADING = re.compile(r'^(#{1,6}) (.*)$')
SHELL_BLOCKS = ('sh', 'nginx')


def outline(path):
    """The headings' levels and the shell lines of the file, section by section."""
    sections = [('(top)', 0, [])]
    language = None
    for number, line in enumerate(open(path, encoding='utf-8').read().split('\n'), 1):
        fence = FENCE.match(line)
        if fence:
            language = fence.group(1) if language is None else None
            continue
        if language is None:
            heading = HEADING.match(line)
            if heading:
                sections.append(('%s:%d %s' % (os.path.basename(path), number, heading.group(2)), len(heading.group(1)), []))
        elif language in SHELL_BLOCKS:
            # A comment after a command is prose; a quoted # (in a here-document) is kept whole.
            command = re.sub(r'\s+# [^\'"]*$', '', line).rstrip()
            if command:
                sections[-1][2].append(command)
    return sections


def main():
    top = sys.argv[1]
    english = outline(os.path.join(top, 'README.md'))
    japanese = outline(os.path.join(top, 'README.ja.md'))
    faults = []
    if [level for _, level, _ in english] != [level for _, level, _ in japanese]:
        faults.append('the sections differ:\n  README.md:    %s\n  README.ja.md: %s' % (
            ' | '.join('%s %s' % ('#' * l, n.split(' ', 1)[-1]) for n, l, _ in english[1:]),
            ' | '.join('%s %s' % ('#' * l, n.split(' ', 1)[-1]) for n, l, _ in japanese[1:])))
    else:
        for (name, _, commands), (other, _, translated) in zip(english, japanese):
            if commands != translated:
                faults.append('the commands of %s and %s differ:\n  %s\n  %s' % (name, other, commands, translated))
    if faults:
        print('FAIL: README.ja.md is out of step with README.md:\n' + '\n'.join(faults))
        sys.exit(1)
    print('readme translation: %d sections, %d commands alike' % (len(english) - 1, sum(len(c) for _, _, c in english)))


main()
