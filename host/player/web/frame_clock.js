// When a movie's frames reach the screen. The display shows a new picture only at its refreshes, which the
// page learns a little late or early; a frame is put on the refresh nearest its time, not the first one at
// or after it, so that frames of equal length (33 ms at 60 Hz: two refreshes) stay equally long on the
// screen whatever that jitter.

// The frame due at `now` of a movie whose first frame was due at `t0`, `ms` a frame, on a display that
// refreshes every `refresh` ms.
export function frameAt(now, t0, ms, refresh) {
  return Math.floor((now - t0 + refresh / 2) / ms);
}

// The display's refresh interval, from the times of its refreshes.
export class RefreshClock {
  constructor() {
    this.interval = 1000 / 60;
    this.last = 0;
  }

  tick(now) {
    if (this.last) this.interval = 0.95 * this.interval + 0.05 * Math.min(100, now - this.last);
    this.last = now;
  }
}
