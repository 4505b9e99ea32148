// The programs' clock: the browser's, or one that stands at a time given in the address
// (RUDATYPE_CLOCK) for tests and pictures.
//
// The clock that stands still moves only when it is told to, and then first to the end of the
// wait the program is in, as the headless back end's virtual clock moves through a wait at
// once: the same keys then meet the same times in both. wake() wakes the waiting program.
export function createClock(wake) {
  return {
    standing: false,
    ms: 0,
    waitEnd: 0,
    standAt(seconds) {
      this.standing = true;
      this.ms = seconds * 1000;
    },
    now() {
      return this.standing ? this.ms : Date.now();
    },
    advance(seconds) {
      this.ms = Math.max(this.ms, this.waitEnd) + seconds * 1000;
      this.waitEnd = 0;
      wake();
    },
  };
}
