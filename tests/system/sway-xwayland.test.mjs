// Her under sway 1.7, this machine's (Debian 12): floated at her own size,
// unframed, above a tiled window, where sway centres her; her transparent
// headroom passes every click to an X11 window beneath and none to a native
// Wayland one.
import { swayTests } from './sway-tests.mjs';

swayTests({
  version: '1.7',
  rounds: 10,
  headroom: { x11: { reaches: 'all', says: 'passes every click to it however the pointer came' }, wayland: { reaches: 'none', says: 'passes it none' } },
});
