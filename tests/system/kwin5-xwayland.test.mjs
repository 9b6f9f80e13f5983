// Her under KWin 5.27 (from a Debian 12 root, made first when missing), as
// Plasma 5 runs her through XWayland: her transparent headroom passes every
// click to an X11 window beneath and none to a native Wayland one, as under
// mutter 43.
import { DEBIAN_12 } from './debian-root.mjs';
import { kwinTests } from './kwin-tests.mjs';

kwinTests({ release: DEBIAN_12, major: 5, passes: { x11: true, wayland: false } });
