// The bubble styles the contract lists against the style sheets that draw
// them: a listed style with no rule would show as the default look.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const contract = JSON.parse(readFileSync(join(root, 'contracts/bridge.json'), 'utf8'));
const { default: defaultStyle, values: styles } = contract.settings.bubble_style;

function styleSheetsUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return styleSheetsUnder(path);
    return entry.name.endsWith('.css') ? [readFileSync(path, 'utf8')] : [];
  });
}
const sheets = styleSheetsUnder(join(root, 'web/src')).join('\n');
const drawn = new Set([...sheets.matchAll(/\.bubble\[data-style="([^"]+)"\]/g)].map((m) => m[1]));

test('every bubble style the contract lists is drawn by a style sheet', () => {
  for (const style of styles) {
    if (style === defaultStyle) continue;
    assert.ok(drawn.has(style), `no style sheet draws the bubble style "${style}"`);
  }
});

test('the default bubble style is the bubble\'s own rule, and sheets draw no unlisted style', () => {
  assert.ok(styles.includes(defaultStyle));
  assert.match(sheets, /^\.bubble \{/m);
  for (const style of drawn) assert.ok(styles.includes(style), `"${style}" is drawn but not listed`);
});
