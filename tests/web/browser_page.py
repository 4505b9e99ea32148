"""What both browser clients do with the page the same way, over their own evaluate and navigate:
polling the page, opening it, waiting for the program, reading a canvas and the browser's log.
A client sets deadline, profile and log_name and gives evaluate(expression) and navigate(url)."""

import base64, os, time


class ProtocolError(Exception):
    """The browser answered a call with an error."""


class PageCalls:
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
