// ESLint for the web edition's JavaScript: the page's scripts (ES modules,
// bundled into main.js by tools/web.sh), its service worker as built, and
// the page's tests, tools and benchmarks (ES modules run by node, whose
// page.evaluate callbacks run in the page).
import js from '@eslint/js';
import globals from 'globals';

// What the page's scripts reach that none of them declares: the program's
// module (handdraw.js); and what the recorder's worker reaches: the
// recorder's module (recorder/recorder-FORMAT.js) it loads.
const fromThePrograms = { Module: 'readonly' };
const fromTheRecorder = { HanddrawRecorder: 'readonly' };
// What the tests and benchmarks reach in the page: the program, the page's
// scripts' exports, and what a test puts there itself.
const fromThePage = { Module: 'readonly', handdraw: 'readonly', pixelsForTest: 'readonly', wakeLocks: 'writable' };

// Paths are the repository's (the linter runs from its top with --config):
// the service worker is a build's.
export default [
  { ...js.configs.recommended,
    files: ['web/page/scripts/*.js', 'web/recorder/*.js', 'build/web/sw.js', 'web/**/*.mjs'] },
  {
    files: ['web/page/scripts/*.js'],
    languageOptions: {
      sourceType: 'module',
      ecmaVersion: 2022,
      globals: { ...globals.browser, ...fromThePrograms },
    },
  },
  {
    files: ['web/recorder/*.js'],
    languageOptions: {
      sourceType: 'script',
      ecmaVersion: 2022,
      globals: { ...globals.worker, ...fromTheRecorder },
    },
  },
  {
    files: ['build/web/sw.js'],
    languageOptions: {
      sourceType: 'script',
      ecmaVersion: 2022,
      globals: { ...globals.serviceworker },
    },
  },
  {
    files: ['web/**/*.mjs'],
    languageOptions: {
      sourceType: 'module',
      ecmaVersion: 2022,
      // Node's, and the page's where a callback runs in it.
      globals: { ...globals.node, ...globals.browser, ...fromThePage },
    },
  },
];
