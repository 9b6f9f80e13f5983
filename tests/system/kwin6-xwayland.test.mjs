// Her under KWin 6 (6.3, from a Debian 13 root, made first when missing), as
// Plasma 6 runs her through XWayland: her transparent headroom passes every
// click to the window beneath, X11 or native Wayland.
import { compositorTests } from './compositor-tests.mjs';
import { DEBIAN_13 } from './debian-root.mjs';
import { startKwinSession } from './kwin-session.mjs';

const every = 'passes every click to it however the pointer came';
compositorTests({
  compositor: 'KWin',
  start: startKwinSession,
  release: DEBIAN_13,
  major: 6,
  rounds: 10,
  listsWindows: true,
  headroom: { clicks: 'both ways at once', x11: { reaches: 'all', says: every }, wayland: { reaches: 'all', says: every } },
});
