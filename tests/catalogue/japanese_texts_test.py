#!/usr/bin/env python3
"""The programs' shell texts in Japanese: every text the sources hand to the catalogue has its
Japanese in po/ja.po (none missing, untranslated or fuzzy), and the programs built say their
--help and their messages on standard error in Japanese under a ja_* locale, in the locale's
encoding, and in English under any other.

Usage: japanese_texts_test.py SOURCE_DIR BIN_DIR
"""
import os, shutil, subprocess, sys, tempfile, unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e'))
from headless_session import fail, without_hand_over

PROGRAMS = ('ruda', 'rudo', 'romaji', 'rireki', 'rudatype-class')


def check_every_text_translated(source, work):
    pot = os.path.join(work, 'rudatype.pot')
    p = subprocess.run([sys.executable, os.path.join(source, 'po', 'extract-messages'), source, pot],
                       capture_output=True, text=True)
    if p.returncode != 0:
        fail('extract-messages failed: ' + p.stdout + p.stderr)
    catalogue = os.path.join(source, 'po', 'ja.po')
    # msgcmp refuses a catalogue that lacks a text of the template or holds it untranslated or
    # fuzzy; it names each one.
    p = subprocess.run(['msgcmp', catalogue, pot], capture_output=True, text=True)
    if p.returncode != 0:
        fail('po/ja.po lacks Japanese for texts of the sources (merge with msgmerge, then translate):\n' + p.stderr)
    for flag, what in (('--only-fuzzy', 'fuzzy'), ('--untranslated', 'untranslated')):
        p = subprocess.run(['msgattrib', flag, '--no-obsolete', catalogue], capture_output=True, text=True)
        if p.returncode != 0 or 'msgid' in p.stdout:
            fail('po/ja.po holds %s texts:\n%s' % (what, p.stdout + p.stderr))
    # The format of each translation takes the same arguments as its English.
    p = subprocess.run(['msgfmt', '--check', '--output-file=/dev/null', catalogue], capture_output=True, text=True)
    if p.returncode != 0:
        fail('msgfmt --check refuses po/ja.po:\n' + p.stderr)


def make_locales(work):
    """ja_JP in UTF-8 and in EUC-JP, made for the test when the system lacks them."""
    locales = os.path.join(work, 'locales')
    os.mkdir(locales)
    for name, charmap in (('ja_JP.UTF-8', 'UTF-8'), ('ja_JP.eucJP', 'EUC-JP')):
        p = subprocess.run(['localedef', '--no-archive', '-i', 'ja_JP', '-f', charmap, os.path.join(locales, name)],
                           capture_output=True, text=True)
        # localedef warns about the locale's own data yet makes it; what counts is that it is there.
        if not os.path.isdir(os.path.join(locales, name)):
            fail('localedef could not make %s: %s' % (name, p.stdout + p.stderr))
    # Under the sanitizers: glibc keeps a piece of a locale it loads from LOCPATH where the leak
    # checker cannot see it (made by its own __argz_add_sep); that is the C library's, not ours.
    with open(os.path.join(locales, 'leaks.supp'), 'w') as f:
        f.write('leak:__argz_add_sep\n')
    return locales


def width(text):
    """Columns in a terminal: kana and kanji take two, half-width kana one."""
    return sum(2 if unicodedata.east_asian_width(c) in 'WF' else 1 for c in text)


def run(bin_dir, words, **settings):
    env = without_hand_over(dict(os.environ))
    for name in ('LANG', 'LANGUAGE', 'LC_ALL', 'LC_MESSAGES', 'LC_CTYPE', 'RUDATYPE_DISPLAY'):
        env.pop(name, None)
    env.update(settings)
    if 'LOCPATH' in settings:
        env['LSAN_OPTIONS'] = 'suppressions=' + os.path.join(settings['LOCPATH'], 'leaks.supp')
    p = subprocess.run([os.path.join(bin_dir, words[0])] + list(words[1:]), env=env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60)
    return p


def check_programs(bin_dir, locales):
    ja_utf8 = {'LOCPATH': locales, 'LANG': 'ja_JP.UTF-8'}
    for program in PROGRAMS:
        # Japanese under each way of asking for it, English under none.
        for settings, encoding, japanese in ((ja_utf8, 'utf-8', True),
                                             ({'LOCPATH': locales, 'LC_ALL': 'ja_JP.UTF-8'}, 'utf-8', True),
                                             ({'LANG': 'C.UTF-8', 'LANGUAGE': 'ja'}, 'utf-8', True),
                                             ({'LOCPATH': locales, 'LANG': 'ja_JP.eucJP'}, 'euc-jp', True),
                                             ({'LANG': 'C'}, 'utf-8', False)):
            p = run(bin_dir, [program, '--help'], **settings)
            # The drill's table of lesson characters is UTF-8 whatever the locale: only the
            # text before it must be in the locale's encoding.
            said = p.stdout.split(b'\n  a ')[0]
            try:
                text = said.decode(encoding)
            except UnicodeDecodeError:
                fail('%s --help under %s is not in %s: %r' % (program, settings, encoding, said[:200]))
            said_usage = '使い方' in text if japanese else 'sage' in text
            if p.returncode != 0 or not said_usage:
                fail('%s --help under %s should be in %s; got %s %r' %
                     (program, settings, 'Japanese' if japanese else 'English', p.returncode, text[:200]))
    # The drill's lesson codes say what they drill in Japanese, their characters in one column
    # whatever the width of the meanings before them.
    table = run(bin_dir, ['ruda', '--help'], **ja_utf8).stdout.decode('utf-8')
    rows = [row for row in table.split('\n') if row.startswith(('  d1lj ', '  r1si ', '  kbrd '))]
    starts = {row.split()[0]: width(row[:row.rindex(' ') + 1]) for row in rows if row.split()[-1] != 'characters'}
    if ['左手の人差指、かな' in row for row in rows] != [False, True, False] or len(set(starts.values())) != 1:
        fail('ruda --help should list the lesson codes in Japanese, in columns: %r' % rows)
    # Messages on standard error: a command-line refusal, a setting refused, the back end that
    # cannot run, a key script's mistake.
    script = os.path.join(locales, 'keys')
    with open(script, 'w') as f:
        f.write('key FOO\n')
    for words, settings, expected in (
            (['rireki', '--bogus'], {}, '知らないオプション "--bogus" です\n使い方: rireki'),
            (['ruda', 'a', '--bogus'], {}, '知らないオプション "--bogus" です\n使い方: ruda'),
            (['rireki', '--import'], {}, '--import は統計ファイルを一つ取ります'),
            (['ruda', 'a'], {'RUDATYPE_DISPLAY': 'nonsense'}, 'RUDATYPE_DISPLAY=nonsense: 知らない表示先です'),
            (['ruda', 'a'], {'RUDATYPE_DISPLAY': 'terminal'}, '標準入力と標準出力の両方が端末ではありません'),
            (['ruda', 'a'], {'RUDATYPE_DISPLAY': 'headless', 'RUDATYPE_KEYS': script}, '知らないキー "FOO" です'),
            (['rudatype-class', 'bogus'], {}, '知らないコマンドか引数です')):
        p = run(bin_dir, words, **dict(ja_utf8, **settings))
        said = p.stderr.decode('utf-8', errors='replace')
        if p.returncode == 0 or expected not in said:
            fail('%s under %s should say %r on standard error; got %s %r' % (words, settings, expected, p.returncode, said))


def main():
    source, bin_dir = sys.argv[1], sys.argv[2]
    for tool in ('msgcmp', 'msgattrib', 'msgfmt', 'xgettext', 'localedef'):
        if not shutil.which(tool):
            fail('%s is missing (Debian\'s gettext and libc-bin packages)' % tool)
    work = tempfile.mkdtemp(prefix='japanese-texts-')
    try:
        check_every_text_translated(source, work)
        check_programs(bin_dir, make_locales(work))
    finally:
        shutil.rmtree(work)
    print('japanese texts: all passed')


if __name__ == '__main__':
    main()
