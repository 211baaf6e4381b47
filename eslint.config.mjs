// What `make test` checks in the game's JavaScript: the backend's libraries
// (web/lib/), the page and its service worker (web/), and the browser tests
// and benchmarks. Mistakes, not style: formatting is left alone.
import js from '@eslint/js';
import globals from 'globals';

export default [
  // web/sw.js is a template the build fills in (its @NAMES@); the page ships the filled copy.
  { ignores: ['web/sw.js', 'build*/**', 'node_modules/**'] },
  js.configs.recommended,
  {
    rules: {
      'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
      'no-empty': ['error', { allowEmptyCatch: true }],
    },
  },
  {
    // Linked into pawfuse.js by emscripten, where these are in scope.
    files: ['web/lib/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {
        ...globals.browser,
        mergeInto: 'readonly', LibraryManager: 'readonly', Module: 'readonly',
        UTF8ToString: 'readonly', stringToUTF8: 'readonly', lengthBytesUTF8: 'readonly',
        _malloc: 'readonly', _free: 'readonly', HEAPU8: 'readonly', HEAP32: 'readonly', HEAPF32: 'readonly',
        // The game's own functions the page calls back (extern "C", exported).
        _pawfuse_locate: 'readonly', _pawfuse_dump: 'readonly', _pawfuse_picture: 'readonly',
        _pawfuse_reach: 'readonly', _pawfuse_store_lock_granted: 'readonly', _pawfuse_store_lock_lost: 'readonly',
        _pawfuse_transfer_arrive: 'readonly', _pawfuse_replay_begin: 'readonly', _pawfuse_replay_step: 'readonly',
        _pawfuse_replay_widths: 'readonly',
      },
    },
  },
  {
    files: ['web/page.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, createPawfuse: 'readonly' } },
  },
  {
    files: ['web/sw.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
  },
  {
    files: ['web/*.mjs', 'tests/**/*.mjs', 'bench/**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
];
