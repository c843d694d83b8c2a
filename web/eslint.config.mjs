// ESLint for the web edition's JavaScript: the page's scripts as the one
// classic script they are joined into (main.js, built by tools/web.sh), and
// the page's tests, tools and benchmarks (ES modules run by node, whose
// page.evaluate callbacks run in the page).
import js from '@eslint/js';
import globals from 'globals';

// What the page's scripts reach that none of them declares: the recorder's
// module (recorder/recorder.js), loaded when an animation is first saved.
const fromTheRecorder = { HanddrawRecorder: 'readonly' };
// The page's own names that the tests and benchmarks call in the page.
const fromThePage = {
  Module: 'readonly',
  page: 'readonly',
  apply: 'readonly',
  englishFor: 'readonly',
  picture: 'readonly',
  pixelsForTest: 'readonly',
  handdrawStats: 'readonly',
  saveAnimation: 'readonly',
};

// Paths are the repository's (the linter runs from its top with --config):
// the joined script is a build's.
export default [
  { ...js.configs.recommended, files: ['build/web/main.js', 'build/web/sw.js', 'web/**/*.mjs'] },
  {
    files: ['build/web/main.js'],
    languageOptions: {
      sourceType: 'script',
      ecmaVersion: 2022,
      globals: { ...globals.browser, ...fromTheRecorder },
    },
    rules: {
      // Top-level names are the scripts' shared ones.
      'no-unused-vars': ['error', { vars: 'local', args: 'after-used' }],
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
