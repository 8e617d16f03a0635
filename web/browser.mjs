// Headless Chromium for the page's test and its figures: the Chromium on PATH (or $CHROMIUM),
// started without the background traffic that a closed network refuses, and a phone-sized page
// driven by touches, read through the page's own hooks.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

// The game's reference screen, which it letterboxes into the canvas.
export const reference = { width: 720, height: 1280 };

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH; try the next name
    }
  }
  throw new Error('no Chromium on PATH; install it (scripts/web_test.sh does) or set CHROMIUM');
}

export function launch() {
  return chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-quic'],
  });
}

// A phone-sized page with touch, and what a test does with the game in it.
export async function openGame(browser) {
  const page = await browser.newPage({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const cdp = await page.context().newCDPSession(page);
  const game = {
    page,
    cdp,
    // The game's state as --dump writes it.
    state: () => page.evaluate(() => rollpath.state()),
    // Waits until the game has loaded a scene of this name among its events from `after` on.
    waitForScene: (name, after = 0) => page.waitForFunction(
      ([n, a]) => rollpath.events.slice(a).some((e) => e.kind === 'scene' && e.name === n), [name, after],
      { timeout: 120000 }),
    // Waits until a field of the first component of `type` equals `wanted`, or exceeds `wanted.above`.
    waitForField: (type, name, wanted) => page.waitForFunction(([t, n, w]) => {
      const component = rollpath.state().objects.flatMap((o) => o.components).find((c) => c.type === t);
      const value = component?.fields[n];
      return w !== null && typeof w === 'object' ? value > w.above : value === w;
    }, [type, name, wanted], { polling: 100, timeout: 30000 }),
    // Where a point of the reference screen is on the page.
    async pagePoint([x, y]) {
      const box = await page.locator('#canvas').boundingBox();
      const scale = Math.min(box.width / reference.width, box.height / reference.height);
      return {
        x: box.x + (box.width - reference.width * scale) / 2 + x * scale,
        y: box.y + (box.height - reference.height * scale) / 2 + y * scale,
      };
    },
    // A finger's touchStart at `point`, or its touchEnd.
    finger: (type, point) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: point ? [{ ...point, id: 1 }] : [] }),
    // Taps the middle of the object at `path`, which must be on screen.
    async tap(path) {
      const object = (await game.state()).objects.find((o) => o.path === path);
      assert.ok(object?.activeInHierarchy, `${path} is on screen`);
      await game.finger('touchStart', await game.pagePoint(object.position));
      await game.finger('touchEnd');
    },
  };
  return game;
}
