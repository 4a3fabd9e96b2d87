// The page's own texts in each browser language: the catalogues the build writes into
// index.html (its shell) and loader.js's texts, run as the page runs them, for a browser whose
// navigator.languages ask for Czech first, English first, another language before Czech, and
// none the game has. English stays as written; Czech is chosen for "cs" alone.
//   node page_texts_test.js SHELL.html loader.js
'use strict';
const fs = require('fs');
const vm = require('vm');
const assert = require('assert');

const shell = fs.readFileSync(process.argv[2], 'utf8');
const catalogues = shell.match(/<script>(window\.INDEBT_CATALOGUES = [\s\S]*?);<\/script>/);
assert(catalogues, 'the shell carries no catalogues');
const loader = fs.readFileSync(process.argv[3], 'utf8');
const texts = loader.slice(0, loader.indexOf("(function() {\n  'use strict';\n  var list"));

function pageTexts(languages) {
  const page = {navigator: {languages}};
  page.window = page;
  vm.runInNewContext(catalogues[1] + ';\n' + texts, page);
  return page.indebtPageTexts;
}

const ENGLISH = {
  language: 'en',
  loading: 'Loading… 1.2 of 7.7 MB',
  failed: 'The game could not be loaded (index.js.gz: 404). ',
  ended: 'The game has ended. Reload the page to play again.',
};
const CZECH = {
  language: 'cs',
  loading: 'Načítání… 1.2 z 7.7 MB',
  failed: 'Hru se nepodařilo načíst (index.js.gz: 404). ',
  ended: 'Hra skončila. Chceš-li hrát znovu, načti stránku znovu.',
};
const CASES = [
  [['cs-CZ', 'en'], CZECH], [['cs'], CZECH], [['de-DE', 'cs'], CZECH], [['en-US', 'cs-CZ'], ENGLISH],
  [['sk-SK'], ENGLISH], [['csb'], ENGLISH], [[], ENGLISH],
];
for (const [languages, want] of CASES) {
  const t = pageTexts(languages);
  const got = {language: t.language, loading: t.loading(1234567, 7654321), failed: t.failed('index.js.gz: 404'),
               ended: t.ended};
  assert.deepStrictEqual(got, want, 'navigator.languages ' + JSON.stringify(languages));
}
console.log('PASS: the page\'s texts in Czech for navigator.languages asking for cs first, English otherwise');
