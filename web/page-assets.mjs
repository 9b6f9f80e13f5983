// The bundle file names of the pages, the one place they are written: the
// native asset table serves them under /assets/ and the build writes them
// into each page's head (see build.mjs). They are fixed names, not hashes of
// the contents, so that a page and the native side never disagree.

// The bridge's command and event modules, emitted as chunks of their own that
// the page scripts import.
export const CHUNKS = {
  core: 'core-1mnncMA1.js',
  event: 'event-BB8p81YJ.js',
};

// Each page (entries relative to web/src): its markup, its script and its
// style sheet. The chunks it preloads are those its script imports.
export const PAGES = [
  {
    page: { entry: 'pet/index.html', file: 'index.html' },
    script: { entry: 'pet/main.js', file: 'main-BdrOun4d.js' },
    style: { entry: 'pet/main.css', file: 'main-CInYWzF4.css' },
  },
  {
    page: { entry: 'settings/settings.html', file: 'settings.html' },
    script: { entry: 'settings/main.js', file: 'settings-CmWLyvZ7.js' },
    style: { entry: 'settings/settings.css', file: 'settings-BiUmau55.css' },
  },
  {
    page: { entry: 'test-panel/test.html', file: 'test.html' },
    script: { entry: 'test-panel/main.js', file: 'test-vdwdUYjz.js' },
    style: { entry: 'test-panel/test.css', file: 'test-CFVKdnfY.css' },
  },
];

// The line of a page's head that the build replaces with its asset links.
export const ASSETS_MARKER = '<!-- assets -->';
