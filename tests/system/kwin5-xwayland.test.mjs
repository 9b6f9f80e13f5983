// Her under KWin 5.27 (from a Debian 12 root, made first when missing), as
// Plasma 5 runs her through XWayland: her transparent headroom passes every
// click to an X11 window beneath and none to a native Wayland one, as under
// mutter 43.
import { compositorTests } from './compositor-tests.mjs';
import { DEBIAN_12 } from './debian-root.mjs';
import { startKwinSession } from './kwin-session.mjs';

const every = 'passes every click to it however the pointer came';
compositorTests({
  compositor: 'KWin',
  start: startKwinSession,
  release: DEBIAN_12,
  major: 5,
  rounds: 10,
  listsWindows: true,
  headroom: { clicks: 'both ways at once', x11: { reaches: 'all', says: every }, wayland: { reaches: 'none', says: 'passes it none' } },
});
