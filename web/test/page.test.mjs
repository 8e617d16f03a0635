// The built page in headless Chromium: a player's first visit (claim the day's reward, close the
// calendar, press Play, hold to roll, let go), then a reload that still has the claim.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launch, openGame, reference } from '../browser.mjs';
import { serve } from '../serve.mjs';

const site = process.env.ROLLPATH_WEB_DIR || fileURLToPath(new URL('../../build/web', import.meta.url));

let server, browser, game;
const problems = [];

before(async () => {
  server = await serve(site);
  browser = await launch();
  game = await openGame(browser);
  game.page.on('pageerror', (e) => problems.push(e.message));
  game.page.on('console', (m) => { if (m.text().includes('"level":"error"')) problems.push(m.text()); });
  // The page's vibrations, as the phone would feel them; and its sound held back until a gesture,
  // as a phone's browser does (headless Chromium lets audio start at once).
  await game.page.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (milliseconds) => window.vibrations.push(milliseconds) > 0;
    const Context = window.AudioContext;
    window.AudioContext = class extends Context {
      constructor(...args) {
        super(...args);
        this.suspend();
      }
    };
  });
  await game.page.goto(`http://127.0.0.1:${server.address().port}/?events`);
});

after(async () => {
  await browser?.close();
  server?.close();
});

const ball = async () => (await game.state()).objects.find((o) => o.path === 'Ball')
  .components.find((c) => c.type === 'BallController').fields;

// Distinct colours of the canvas as the page shows it, read back through an image.
async function canvasColours() {
  const png = (await game.page.locator('#canvas').screenshot()).toString('base64');
  return game.page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const context = new OffscreenCanvas(image.width, image.height).getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const colours = new Set();
    for (let i = 0; i < pixels.length; i += 4) colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return colours.size;
  }, png);
}

const audioState = () => game.page.evaluate(() => Module.SDL2.audioContext.state);

test('the first visit claims a reward, plays and rolls the ball', async () => {
  await game.waitForScene('Level 1');
  assert.deepEqual(await game.page.locator('#canvas').boundingBox(), { x: 0, y: 0, ...game.page.viewportSize() });
  assert.equal(await audioState(), 'suspended', 'no sound before the first tap');
  const popup = 'GameRoot/UI/DailyRewardsPopup';
  await game.tap(`${popup}/Content/Day1`);
  await game.page.waitForFunction(() => rollpath.state().prefs['RewardCalendar.LastDay'] === 1, null, { polling: 100 });
  assert.equal(await audioState(), 'running', 'the first tap starts the sound');
  const vibrations = await game.page.evaluate(() => window.vibrations);
  assert.ok(vibrations.length > 0 && vibrations.every((ms) => ms > 0), `the claim is felt (${vibrations})`);
  await game.tap(`${popup}/Content/CloseButton`);
  await game.page.waitForFunction((p) => !rollpath.state().objects.find((o) => o.path === p).activeInHierarchy,
    popup, { polling: 100 });
  await game.tap('GameRoot/UI/MainMenuUI/Content/PlayButton');
  await game.waitForField('GameManager', 'StartGame', true);
  assert.equal((await ball()).distanceTravelled, 0, 'the ball waits for a finger');

  await game.finger('touchStart', await game.pagePoint([reference.width / 2, reference.height / 2]));
  await game.waitForField('BallController', 'distanceTravelled', { above: 1 });
  assert.equal((await ball()).isMoving, true, 'the ball rolls while the finger is down');
  await game.finger('touchEnd');
  await game.waitForField('BallController', 'isMoving', false);
  const rolled = (await ball()).distanceTravelled;
  assert.ok(rolled > 1, `the ball rolled (${rolled})`);
  assert.ok(await canvasColours() > 50, 'the canvas shows a picture, not a flat fill');
  assert.deepEqual(problems, []);
});

test('a reload keeps the claimed reward', async () => {
  const claimed = (await game.state()).prefs;
  await game.page.reload();
  await game.waitForScene('Level 1');
  const prefs = (await game.state()).prefs;
  assert.equal(prefs['RewardCalendar.LastDay'], 1);
  assert.equal(prefs['RewardCalendar.LastClaimTime'], claimed['RewardCalendar.LastClaimTime']);
  assert.ok(prefs.Coins >= 25, `the day's 25 coins are kept (${prefs.Coins})`);
  assert.deepEqual(problems, []);
});

test('the back gesture closes the calendar, as Escape does, and the page stays', async () => {
  const popup = 'GameRoot/UI/DailyRewardsPopup';
  const shown = async () => (await game.state()).objects.find((o) => o.path === popup).activeInHierarchy;
  assert.equal(await shown(), true, 'the calendar opens on the main menu');
  const address = game.page.url();
  await game.page.goBack();
  await game.page.waitForFunction((p) => !rollpath.state().objects.find((o) => o.path === p).activeInHierarchy,
    popup, { polling: 100 });
  assert.equal(game.page.url(), address);
  assert.equal(await shown(), false);
});
