// Figures for the page, printed as lines of text: what it transfers, how long from navigation to
// the first frame and to the playable main menu (on this machine, and over a throttled network),
// and the frames per second while the ball rolls with the CPU slowed down.
// Usage: node web/measure.mjs [BUILD_DIR]   (default build/web; needs a built page)
import { resolve } from 'node:path';

import { launch, openGame, reference } from './browser.mjs';
import { serve } from './serve.mjs';

const server = await serve(resolve(process.argv[2] || 'build/web'));
const url = `http://127.0.0.1:${server.address().port}/?events`;  // the milestones come from the event log
const browser = await launch();

// Loads the page in a fresh context; returns the bytes on the wire and the times of its milestones.
async function load(network) {
  const game = await openGame(browser);
  await game.cdp.send('Network.enable');
  if (network) await game.cdp.send('Network.emulateNetworkConditions', { offline: false, ...network });
  let bytes = 0;
  game.cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  await game.page.goto(url);
  await game.waitForScene('Level 1');
  const times = await game.page.evaluate(() => ({
    firstFrame: rollpath.firstFrameMs,
    menu: rollpath.events.find((e) => e.kind === 'scene' && e.name === 'Level 1').pageMs,
  }));
  return { game, bytes, ...times };
}

async function framesPerSecond(game, seconds) {
  const start = await game.page.evaluate(() => [rollpath.state().frame, performance.now()]);
  await game.page.waitForTimeout(seconds * 1000);
  const end = await game.page.evaluate(() => [rollpath.state().frame, performance.now()]);
  return (end[0] - start[0]) / ((end[1] - start[1]) / 1000);
}

const local = await load(null);
console.log(`transfer: ${(local.bytes / 1e6).toFixed(3)} MB (the page, script, wasm and data, compressed)`);
console.log(`localhost: first frame ${local.firstFrame.toFixed(0)} ms, playable main menu ${local.menu.toFixed(0)} ms`);
await local.game.page.close();

const mbit = 9e6 / 8;
const slow = await load({ latency: 60, downloadThroughput: mbit, uploadThroughput: mbit });
console.log(`9 Mbit/s, 60 ms: first frame ${slow.firstFrame.toFixed(0)} ms, playable main menu ${slow.menu.toFixed(0)} ms`);
await slow.game.page.close();

const { game } = await load(null);
const popup = 'GameRoot/UI/DailyRewardsPopup';
await game.tap(`${popup}/CloseButton`);
await game.page.waitForFunction((p) => !rollpath.state().objects.find((o) => o.path === p).activeInHierarchy, popup);
await game.tap('GameRoot/UI/MainMenuUI/PlayButton');
await game.waitForField('GameManager', 'StartGame', true);
console.log(`frames per second at the menu's end, full speed: ${(await framesPerSecond(game, 2)).toFixed(1)}`);
await game.cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
await game.finger('touchStart', await game.pagePoint([reference.width / 2, reference.height / 2]));
console.log(`frames per second rolling, CPU 4x slower: ${(await framesPerSecond(game, 4)).toFixed(1)}`);
await game.finger('touchEnd');
const renderer = await game.page.evaluate(() => rollpath.events.find((e) => e.kind === 'log' && /renderer/.test(e.text)).text);
console.log(`renderer: ${renderer}`);

await browser.close();
server.close();
