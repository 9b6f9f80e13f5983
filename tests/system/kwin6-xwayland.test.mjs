// Her under KWin 6 (6.3, from a Debian 13 root, made first when missing), as
// Plasma 6 runs her through XWayland: her transparent headroom passes every
// click to the window beneath, X11 or native Wayland.
import { DEBIAN_13 } from './debian-root.mjs';
import { kwinTests } from './kwin-tests.mjs';

kwinTests({ release: DEBIAN_13, major: 6, passes: { x11: true, wayland: true } });
