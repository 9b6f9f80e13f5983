// Her under sway 1.10 (from a Debian 13 root, made first when missing):
// floated at her own size, unframed, above a tiled window, where sway
// centres her; her transparent headroom passes clicks to an X11 window
// beneath and to a native Wayland one.
import { DEBIAN_13 } from './debian-root.mjs';
import { swayTests } from './sway-tests.mjs';

const every = 'passes every click to it however the pointer came';
swayTests({
  release: DEBIAN_13,
  version: '1.10',
  rounds: 10,
  headroom: { x11: { reaches: 'all', says: every }, wayland: { reaches: 'all', says: every } },
});
