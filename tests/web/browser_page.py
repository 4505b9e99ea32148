"""What both browser clients do with the page the same way, over their own evaluate and navigate:
polling the page, opening it, waiting for the program, reading a canvas and the browser's log.
A client sets deadline, profile and log_name and gives evaluate(expression) and navigate(url)."""

import base64, os, shutil, tempfile, time

SKIPPED = 77  # the status CTest counts as a skipped test


def find_browser(variable, names):
    """The browser named by the environment variable, else the first of names on PATH; or None."""
    named = os.environ.get(variable)
    if named:
        return shutil.which(named)
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    return None


def page_testable(web_dir, browser_path, browser, package):
    """Whether a browser was found and the page built in web_dir; where not, says why in a line
    starting "SKIP:", and the test exits with SKIPPED."""
    if not browser_path:
        print("SKIP: no %s on PATH (Debian's %s package)" % (browser, package))
        return False
    if not os.path.exists(os.path.join(web_dir, "index.html")):
        print("SKIP: no page in %s (make web needs Debian's emscripten)" % web_dir)
        return False
    return True


class ProtocolError(Exception):
    """The browser answered a call with an error."""


class PageCalls:
    def new_profile(self, name, deadline):
        """The browser's profile folder, its own (close removes it), with a downloads folder in it."""
        self.deadline = deadline
        self.profile = tempfile.mkdtemp(prefix="rudatype-%s-" % name)
        self.downloads = os.path.join(self.profile, "downloads")
        os.makedirs(self.downloads)

    def wait_for(self, expression, what, deadline=None):
        """Polls until the expression is true in the page; fails after the deadline."""
        until = time.time() + (deadline or self.deadline)
        while True:
            try:
                if self.evaluate(expression):
                    return
            except ProtocolError:
                pass  # the page is being replaced by the next one
            if time.time() > until:
                raise TimeoutError("waited in vain for " + what)
            time.sleep(0.02)

    def log_tail(self):
        try:
            with open(os.path.join(self.profile, self.log_name), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def open(self, url):
        self.navigate(url)
        self.wait_for("document.readyState === 'complete' && window.rudatype !== undefined", "the page to load")

    def wait_idle(self, what):
        """Waits until the program waits for a key with none unread: the canvas shows its screen."""
        self.wait_for("window.rudatype && rudatype.idle()", what)

    def canvas_rgb(self, canvas="screen"):
        """A canvas's pixels at their own size, as RGB bytes row by row."""
        data = self.evaluate("""(() => {
            const c = document.getElementById('%s');
            const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            const rgb = new Uint8Array(rgba.length / 4 * 3);
            for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
                rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
            }
            let text = '';
            for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
            return btoa(text);
        })()""" % canvas)
        return base64.b64decode(data)
