// Her in a Wayland session of GNOME's compositor, as a new user of GNOME
// meets her: mutter (headless, one 1920 × 1080 monitor) with XWayland, the
// pointer moved and clicked through mutter's remote-desktop interface, and a
// maximized window beneath her that logs the clicks it gets, run on X11 or
// natively on Wayland. She starts as an X11 client with GDK_BACKEND unset;
// on her sprite every press, double and right click reaches her and a drag
// moves her, over either window. Her transparent parts pass clicks to the X11
// window only: mutter keeps an X input shape only until the window's next
// redraw, so over a Wayland window her whole box takes nearly all of them.
import { compositorTests } from './compositor-tests.mjs';
import { startMutterSession } from './mutter-session.mjs';

compositorTests({
  compositor: 'mutter',
  start: startMutterSession,
  rounds: 20,
  headroom: {
    clicks: 'straight',
    x11: { reaches: 'all', why: 'XWayland passes them to the X11 window beneath' },
    // mutter 43 forgets her input shape at her next redraw; the redraw and
    // re-pick that follow each change of her shape now and then let one
    // through before that, never all.
    wayland: { reaches: 'under half', why: 'her window box takes them over a Wayland window' },
  },
});
