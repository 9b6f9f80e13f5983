// Window operations on the page's own window.
import { invoke } from './core.js';

export class PhysicalPosition {
  constructor(x, y) {
    this.type = 'Physical';
    this.x = x;
    this.y = y;
  }
}

export class LogicalPosition {
  constructor(x, y) {
    this.type = 'Logical';
    this.x = x;
    this.y = y;
  }
}

// Monitor answers: { name, position: {x, y}, size: {width, height},
// workArea: { position, size }, scaleFactor } in physical pixels, or null;
// availableMonitors answers a list of them.
class CurrentWindow {
  scaleFactor() {
    return invoke('plugin:window|scale_factor');
  }
  outerPosition() {
    return invoke('plugin:window|outer_position');
  }
  outerSize() {
    return invoke('plugin:window|outer_size');
  }
  innerPosition() {
    return invoke('plugin:window|inner_position');
  }
  innerSize() {
    return invoke('plugin:window|inner_size');
  }
  currentMonitor() {
    return invoke('plugin:window|current_monitor');
  }
  primaryMonitor() {
    return invoke('plugin:window|primary_monitor');
  }
  // The pointer's position on the screen, in physical pixels.
  cursorPosition() {
    return invoke('plugin:window|cursor_position');
  }
  availableMonitors() {
    return invoke('plugin:window|available_monitors');
  }
  setPosition(position) {
    return invoke('plugin:window|set_position', {
      value: { type: position.type, x: position.x, y: position.y },
    });
  }
  close() {
    return invoke('plugin:window|close');
  }
}

export function getCurrentWindow() {
  return new CurrentWindow();
}
