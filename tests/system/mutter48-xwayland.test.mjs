// Her in a Wayland session of the GNOME that Debian 13, Ubuntu 24.04 and
// Fedora ship: mutter 48 (from a Debian 13 root, made first when missing;
// headless, one 1920 × 1080 monitor) with XWayland, the pointer moved and
// clicked through mutter's remote-desktop interface, and a maximized window
// beneath her that logs the clicks it gets, run on X11 or natively on
// Wayland. She starts as an X11 client with GDK_BACKEND unset; on her sprite
// every press, double and right click reaches her and a drag moves her, and
// a click on her transparent headroom reaches the window beneath, whether
// the pointer came there from outside her window or from her sprite.
import { compositorTests } from './compositor-tests.mjs';
import { DEBIAN_13 } from './debian-root.mjs';
import { startMutterSession } from './mutter-session.mjs';

const every = 'passes every click however the pointer came';
compositorTests({
  compositor: 'mutter',
  start: startMutterSession,
  release: DEBIAN_13,
  major: 48,
  rounds: 10,
  headroom: { clicks: 'both ways', x11: { reaches: 'all', says: every }, wayland: { reaches: 'all', says: every } },
});
