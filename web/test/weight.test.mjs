// What a phone downloads for the page stays within its budget, compressed as web/serve.mjs serves it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const site = process.env.ROLLPATH_WEB_DIR || fileURLToPath(new URL('../../build/web', import.meta.url));
const budget = 1.2e6;

test('the page, its script, wasm and data transfer at most 1.2 MB compressed', () => {
  const sizes = Object.fromEntries(['index.html', 'index.js', 'index.wasm', 'index.data']
    .map((name) => [name, gzipSync(readFileSync(join(site, name)), { level: 9 }).length]));
  const total = Object.values(sizes).reduce((a, b) => a + b, 0);
  assert.ok(total <= budget, `${total} bytes: ${JSON.stringify(sizes)}`);
});

test('the fonts in the data are cut down to the game\'s characters', () => {
  // The script lists each file the data holds with its place in it.
  const script = readFileSync(join(site, 'index.js'), 'utf8');
  for (const name of ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf']) {
    const whole = readFileSync(join('/usr/share/fonts/truetype/dejavu', name)).length;
    const entry = script.match(new RegExp(`"filename":"[^"]*/${name.replace('.', '\\.')}","start":(\\d+),"end":(\\d+)`));
    assert.ok(entry, `${name} is in the data`);
    const packed = Number(entry[2]) - Number(entry[1]);
    assert.ok(packed < whole / 10, `${name}: ${packed} bytes in the data, ${whole} whole`);
  }
});
