// Lint of the page sources, their tests, the system tests, the tools and the
// node benchmark: ESLint's recommended rules, with the globals of where each
// file runs.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['dist/', 'build/', '**/node_modules/', 'test-artifacts/'] },
  js.configs.recommended,
  {
    files: ['web/src/**/*.js'],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ['web/build.mjs', 'web/types/**/*.mjs', 'tests/**/*.{js,mjs}', 'tools/**/*.{js,mjs}', 'benchmarks/desktop-cost'],
    languageOptions: { globals: globals.node },
  },
  {
    // Node runs these; the page tests also hand functions to the browser.
    files: ['web/test/**/*.{js,mjs}'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
