// The browser toolchain's missing number conversions (platform/compat) give the standard's answers:
// compat_check.cpp passes against the host's own library, and against the compat header in wasm.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const source = fileURLToPath(new URL('compat_check.cpp', import.meta.url));
const compat = fileURLToPath(new URL('../../platform/compat', import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), 'rollpath-compat-'));
const env = { ...process.env, NODE_PATH: process.env.NODE_PATH || '/usr/share/nodejs' };
after(() => rmSync(scratch, { recursive: true, force: true }));

const run = (program, args) => execFileSync(program, args, { encoding: 'utf8', env });

test('the checks are the standard library\'s own answers', () => {
  const binary = join(scratch, 'host');
  run(process.env.CXX || 'c++', ['-std=c++20', '-O1', source, '-o', binary]);
  assert.match(run(binary, []), /^\d+ passed, 0 failed$/m);
});

test('the compat header gives the same answers in wasm', () => {
  const script = join(scratch, 'wasm.js');
  run('em++', ['-std=c++20', '-O1', '-isystem', compat, '-sENVIRONMENT=node', '-sWASM_ASYNC_COMPILATION=0', source,
    '-o', script]);
  assert.match(run(process.execPath, [script]), /^\d+ passed, 0 failed$/m);
});
