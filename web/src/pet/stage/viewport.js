// The window's size, one of the bubble's layout inputs beside the settings
// and InitInfo (which the start subscribes to).
//
// WebKitGTK gives a hidden window's page its new size only once the window is
// shown, so the first layout may be measured in the old viewport. A size change
// of the viewport therefore lays the bubble out again and reports the hit area.

// win: addEventListener; bubble: layoutBubble(); hitArea: reportHitArea().
export function createViewport({ win, bubble, hitArea }) {
  function attachViewportHandler() {
    win.addEventListener('resize', () => {
      bubble.layoutBubble();
      hitArea.reportHitArea();
    });
  }

  return { attachViewportHandler };
}
