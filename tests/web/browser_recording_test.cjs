// A song recorded in the page stays in the browser's storage: on NewYork a musician is placed, the red
// button is tapped and tapped again a few seconds later; after a reload the menu shows the song's
// picture, and a tap on it plays the song (the page is heard), a second tap stops it.
// Usage: node browser_recording_test.cjs URL   (tests/web/run_browser_test.sh starts the server)
const puppeteer = require('puppeteer-core');

const [url] = process.argv.slice(2);
const WIDTH = 1280, HEIGHT = 720;
const support = require('./browser_support.cjs');
const { failures, check, DUMP_WHEN_READY, findPath, findCharacter, LISTEN_TO_SOUND } = support;
const toWindow = (node) => support.toWindow(node, WIDTH, HEIGHT);

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.BS_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--window-size=${WIDTH},${HEIGHT}`],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: WIDTH, height: HEIGHT, hasTouch: true, isMobile: false });
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    const logLines = [];
    page.on('console', (m) => {
      logLines.push(m.text());
      if (process.env.BS_WEB_LOG) console.log('page: ' + m.text());
    });
    await page.evaluateOnNewDocument(LISTEN_TO_SOUND);
    const cdp = await page.createCDPSession();
    const read = async (expression) => {
      const r = await cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
      if (r.exceptionDetails) throw new Error(expression + ': ' + r.exceptionDetails.text);
      return r.result.value;
    };
    const frames = (n) => read(`new Promise((done) => { let count = ${n};
      const step = () => (count-- > 0 ? requestAnimationFrame(step) : done(true)); step(); })`);
    const waitFor = async (path, tries = 300) => {
      for (let i = 0; i < tries; ++i) {
        await frames(5);
        const d = await read(DUMP_WHEN_READY);
        const n = d && findPath(d, path);
        if (n && n.activeInHierarchy) return n;
      }
      return null;
    };
    // Where a control answers, in window pixels (the dump's list; the menu lays itself out above the
    // banner's strip, so world positions alone would miss).
    const tap = async (node) => {
      const d = await read(DUMP_WHEN_READY);
      const control = d && (d.controls || []).find((c) => c.node === node.path && c.answers);
      const p = control ? { x: (control.rect[0] + control.rect[2]) / 2, y: (control.rect[1] + control.rect[3]) / 2 } : toWindow(node);
      await page.touchscreen.touchStart(p.x, p.y);
      await frames(2);
      await page.touchscreen.touchEnd();
      await frames(2);
    };

    await page.goto(url + '?scene=NewYork', { waitUntil: 'load' });
    const record = await waitFor('Canvas/Record');
    check(record !== null, 'the stage shows its record button');
    if (!record) throw new Error('no stage');
    // The ukulele player, once the carousel has come in and only drifts, goes onto Spot3 with a finger.
    let ukulele = null, last = null;
    for (let i = 0; i < 300 && !ukulele; ++i) {
      await frames(10);
      const d = await read(DUMP_WHEN_READY);
      const n = d && findCharacter(d, 9);
      if (!n) continue;
      const p = toWindow(n);
      const inside = p.x > 40 && p.x < WIDTH - 40 && p.y > 0 && p.y < HEIGHT;
      if (inside && last && Math.hypot(p.x - last.x, p.y - last.y) < 4) ukulele = n;
      last = p;
    }
    check(ukulele !== null, 'the carousel shows the ukulele player');
    if (!ukulele) throw new Error('no musician');
    const from = toWindow(ukulele), to = toWindow(findPath(await read(DUMP_WHEN_READY), 'Canvas/Location/Spots/Spot3'));
    await page.touchscreen.touchStart(from.x, from.y);
    await frames(2);
    for (let i = 1; i <= 10; ++i) {
      await page.touchscreen.touchMove(from.x, from.y - 13 * i);
      await frames(1);
    }
    for (let i = 1; i <= 10; ++i) {
      await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 10, from.y - 130 + ((to.y - from.y + 130) * i) / 10);
      await frames(1);
    }
    await frames(10);
    await page.touchscreen.touchEnd();
    await frames(60);
    const placed = findCharacter(await read(DUMP_WHEN_READY), 9);
    check(placed && placed.path.includes('Spot3'), 'the ukulele player stands on Spot3');
    await tap(record);
    await frames(180);
    await tap(record);
    let keptLine;
    for (let i = 0; i < 200 && !keptLine; ++i) {
      await frames(5);
      keptLine = logLines.find((l) => l.includes('recordings: kept'));
    }
    check(!!keptLine, 'the song is kept: ' + (keptLine || logLines.filter((l) => l.includes('recordings')).join(' | ')));
    for (let i = 0; i < 200 && !(await read('window.bandstage.savedDataStored()')); ++i) await frames(1);

    await page.reload({ waitUntil: 'load' });
    await page.goto(url + '?scene=MainMenu', { waitUntil: 'load' });
    const song = await waitFor('Canvas/MySongs/Song0');
    check(song !== null, 'after a reload the menu shows the song');
    if (song) {
      const image = song.components.find((c) => c.type === 'Image');
      check(image && String(image.fields.sprite).startsWith('recordings/song-'), 'with its picture (' + (image && image.fields.sprite) + ')');
      // The menu's own sound has played out before the song is asked for.
      let quiet = 1;
      for (let i = 0; i < 60 && quiet > 0.002; ++i) {
        await frames(10);
        quiet = await read('window.__bandstageLoudness()');
      }
      check(quiet <= 0.002, `the menu is quiet before the tap (RMS ${quiet.toFixed(4)})`);
      await tap(song);
      let loudest = 0;
      for (let i = 0; i < 20; ++i) {
        await frames(5);
        loudest = Math.max(loudest, await read('window.__bandstageLoudness()'));
      }
      check(loudest > 0.005, `the song plays back from the menu (loudest RMS ${loudest.toFixed(4)})`);
      await tap(song);
      await frames(30);
      let after = 0;
      for (let i = 0; i < 5; ++i) {
        await frames(5);
        after = Math.max(after, await read('window.__bandstageLoudness()'));
      }
      check(after < loudest / 4, `a second tap stops it (RMS ${after.toFixed(4)})`);

      // The grown-ups' panel: save the song as a file, then delete it; the deletion survives a reload.
      await read('window.bandstageSongsHandedOver = []');
      await tap(await waitFor('Canvas/SettingsButton'));
      const save = await waitFor('Canvas/SettingsPanel/Window/SaveChoice', 60);
      check(save !== null, 'the page offers to save a song');
      if (save) {
        await tap(save);
        await tap(await waitFor('Canvas/SettingsPanel/Window/DeleteSongs/Song0'));
        const handed = await read('window.bandstageSongsHandedOver');
        check(handed.length === 1 && handed[0].endsWith('song-0001.ogg'), 'the song is saved as a file: ' + JSON.stringify(handed));
      }
      await tap(await waitFor('Canvas/SettingsPanel/Window/DeleteChoice'));
      await tap(await waitFor('Canvas/SettingsPanel/Window/DeleteSongs/Song0'));
      await frames(10);
      const gone = findPath(await read(DUMP_WHEN_READY), 'Canvas/MySongs/Song0');
      check(gone && !gone.activeInHierarchy, 'deleted, the menu row has no song left');
      for (let i = 0; i < 200 && !(await read('window.bandstage.savedDataStored()')); ++i) await frames(1);
      await page.reload({ waitUntil: 'load' });
      await waitFor('Canvas/List');
      await frames(30);
      const afterReload = findPath(await read(DUMP_WHEN_READY), 'Canvas/MySongs/Song0');
      check(afterReload && !afterReload.activeInHierarchy, 'and after a reload it stays deleted');
    }
    check(problems.length === 0, 'no script errors in the page' + (problems.length ? ': ' + problems.join('; ') : ''));
  } finally {
    await browser.close();
  }
  if (failures.length) {
    console.log(`${failures.length} recording check(s) failed`);
    process.exit(1);
  }
  console.log('browser recording test passed');
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
