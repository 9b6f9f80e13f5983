// The stage's own display inputs. A module of its own without imports, so that
// the record exists before any module of the page's import cycle reads it.
export const stageFlags = { dragging: false, working: false, longIdle: false, edge: null };
