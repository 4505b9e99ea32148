#!/usr/bin/env python3
"""An install into a staging folder, as a package build does it (DESTDIR and a prefix): every
file in its place, the manual pages in English and in Japanese rendered by man without a
warning, the Japanese message catalogue found by the installed programs, the desktop entry valid
and naming the installed menu, the icons at their sizes, the READMEs with their pictures, and
the installed programs starting each other from their own folder.

Usage: install_test.py BUILD_DIR
"""
import os, re, shutil, subprocess, sys, tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e'))
from headless_session import fail, headless_env

PREFIX = '/opt/rudatype'
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if head[:8] != b'\x89PNG\r\n\x1a\n' or head[12:16] != b'IHDR':
        fail('%s is no PNG picture' % path)
    return int.from_bytes(head[16:20], 'big'), int.from_bytes(head[20:24], 'big')


def install(build, stage):
    env = dict(os.environ, DESTDIR=stage)
    p = subprocess.run(['cmake', '--install', build, '--prefix', PREFIX], env=env, capture_output=True, timeout=120)
    if p.returncode != 0:
        fail('cmake --install failed: %s' % (p.stdout + p.stderr).decode(errors='replace'))
    return stage + PREFIX


def check_files(root, build):
    # The window's display program goes with the programs when the build has it.
    built_display = os.path.exists(os.path.join(build, 'bin', 'rudatype-window'))
    for program in ('rudo', 'ruda', 'romaji', 'rireki') + (('rudatype-window',) if built_display else ()):
        path = os.path.join(root, 'bin', program)
        if not os.access(path, os.X_OK):
            fail('%s is not installed as a program' % path)
    for size in ICON_SIZES:
        path = os.path.join(root, 'share/icons/hicolor/%dx%d/apps/rudatype.png' % (size, size))
        if not os.path.exists(path) or png_size(path) != (size, size):
            fail('%s should be a %d x %d picture' % (path, size, size))
    docs = os.path.join(root, 'share/doc/rudatype')
    for name in ('README.md', 'README.ja.md'):
        readme = open(os.path.join(docs, name), encoding='utf-8').read()
        pictures = re.findall(r'\]\((docs/[^)]+\.png)\)', readme)
        if not pictures:
            fail('the installed %s shows no pictures' % name)
        for picture in pictures:
            if not os.path.exists(os.path.join(docs, picture)):
                fail('%s shows %s, which the install left out' % (name, picture))


def check_manual_pages(root):
    env = dict(os.environ, MANWIDTH='80', LC_ALL='C.UTF-8')
    for page, words in (('rudo.6', ('Do_Not_Display_Welcome_Panel', 'RUDATYPE_DISPLAY', 'Page Down')),
                        ('ruda.6', ('LESSON CODES', 'd1lj', 'iconv -f CP932', 'STATISTC.KBD')),
                        ('romaji.6', ('Kunrei', 'STATISTC.KBD', 'EDICT')),
                        ('rireki.6', ('RUDATYPE_HISTORY', 'Wilson', '--csv'))):
        path = os.path.join(root, 'share/man/man6', page)
        p = subprocess.run(['man', '--warnings', '-l', path], env=env, capture_output=True, timeout=60)
        text = p.stdout.decode('utf-8', errors='replace')
        if p.returncode != 0 or p.stderr:
            fail('man %s should render without warnings; got %s: %s' % (page, p.returncode, p.stderr.decode(errors='replace')))
        for word in words:
            if word not in text:
                fail('man %s should mention %r' % (page, word))


def check_japanese_manual_pages(root):
    """Each English page has its Japanese one, rendered without a warning as well."""
    env = dict(os.environ, MANWIDTH='80', LC_ALL='C.UTF-8')
    for page, words in (('rudo.6', ('名前', 'Do_Not_Display_Welcome_Panel', '環境変数')),
                        ('ruda.6', ('グループコード', 'd1lj', 'iconv -f CP932', 'STATISTC.KBD')),
                        ('romaji.6', ('訓令式', 'STATISTC.KBD', 'EDICT')),
                        ('rireki.6', ('RUDATYPE_HISTORY', 'Wilson', '--csv'))):
        path = os.path.join(root, 'share/man/ja/man6', page)
        if not os.path.exists(path):
            fail('the Japanese manual page %s is not installed' % page)
        p = subprocess.run(['man', '--warnings', '-l', path], env=env, capture_output=True, timeout=60)
        text = p.stdout.decode('utf-8', errors='replace')
        if p.returncode != 0 or p.stderr:
            fail('man %s (ja) should render without warnings; got %s: %s' % (page, p.returncode, p.stderr.decode(errors='replace')))
        for word in words:
            if word not in text:
                fail('man %s (ja) should mention %r' % (page, word))


def check_catalogue(root):
    """The installed programs find the installed Japanese catalogue from their own folder."""
    if not os.path.exists(os.path.join(root, 'share/locale/ja/LC_MESSAGES/rudatype.mo')):
        fail('the Japanese message catalogue is not installed')
    env = dict(os.environ, LANG='C.UTF-8', LANGUAGE='ja')
    env.pop('LC_ALL', None)
    p = subprocess.run([os.path.join(root, 'bin', 'rudo'), '--help'], env=env, capture_output=True, timeout=60)
    if p.returncode != 0 or '使い方' not in p.stdout.decode('utf-8', errors='replace'):
        fail('the installed rudo --help should be in Japanese under LANGUAGE=ja; got %r' % p.stdout[:200])


def check_desktop_entry(root):
    path = os.path.join(root, 'share/applications/rudatype.desktop')
    p = subprocess.run(['desktop-file-validate', path], capture_output=True, timeout=60)
    if p.returncode != 0 or p.stdout or p.stderr:
        fail('the desktop entry should validate cleanly: %s' % (p.stdout + p.stderr).decode(errors='replace'))
    entry = open(path, encoding='utf-8').read()
    # The entry names the menu where it will be, not where the staging folder holds it.
    if 'Exec=%s/bin/rudo\n' % PREFIX not in entry or 'Icon=rudatype\n' not in entry:
        fail('the desktop entry should start %s/bin/rudo with the rudatype icon: %r' % (PREFIX, entry))


def check_programs_find_each_other(root, work):
    """The installed menu starts the installed drill beside it, with no PATH to help."""
    script = os.path.join(work, 'keys')
    with open(script, 'w') as f:
        f.write('key RETURN\nkey ESC\nsnap results\nkey ESC\n')
    snaps = os.path.join(work, 'snaps')
    env = headless_env(script, snaps)
    env['PATH'] = '/nonexistent'
    p = subprocess.run([os.path.join(root, 'bin', 'rudo'), 'Do_Not_Display_Welcome_Panel'], cwd=work, env=env,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    results = os.path.join(snaps, 'results.txt')
    text = open(results, encoding='utf-8').read() if os.path.exists(results) else ''
    if p.returncode != 0 or '平均速度' not in text:
        fail('the installed rudo should start the installed ruda; got %s %r %r' % (p.returncode, p.stdout + p.stderr, text))


def main():
    build = sys.argv[1]
    work = tempfile.mkdtemp(prefix='install-')
    try:
        root = install(build, os.path.join(work, 'stage'))
        check_files(root, build)
        check_manual_pages(root)
        check_japanese_manual_pages(root)
        check_catalogue(root)
        check_desktop_entry(root)
        check_programs_find_each_other(root, work)
    finally:
        shutil.rmtree(work)
    print('install: all passed')


if __name__ == '__main__':
    main()
