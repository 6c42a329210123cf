// The page's media in Chromium, as on a family's tablet: the intro's video plays in the page, the
// promotion banner downloads from the local promotion server, plays, is kept in the page's storage and
// opens its store page at a tap; fullscreen is granted at a touch; opening each stage holds no frame
// longer than 50 ms; the sound rides over a 100 ms stall of the main thread.
// Usage: node browser_media_test.cjs URL PROMO_DESCRIPTOR_URL SCREENSHOT_DIR
//   (tests/web/run_browser_test.sh starts both servers)
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [url, promoUrl, shotDir] = process.argv.slice(2);
const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

const READY = '(() => { try { return !!(window.Module && Module._bs_web_dump && window.bandstage.dump().scenes); } catch (e) { return false; } })()';
const SCENES = '(() => { try { return window.bandstage.dump().scenes.map((s) => s.name); } catch (e) { return []; } })()';
const VIDEOS = '(window.Module && Module.bandstageVideos ? Module.bandstageVideos() : [])';
const AUDIO = '(window.Module && Module.bandstageAudio ? Module.bandstageAudio() : null)';

async function openPage(browser, width, height, logLines) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, hasTouch: true, isMobile: false });
  page.on('pageerror', (e) => logLines.push('SCRIPT ERROR ' + e.message));
  page.on('console', (m) => {
    logLines.push(m.text());
    if (process.env.BS_WEB_LOG) console.log('page: ' + m.text());
  });
  const cdp = await page.createCDPSession();
  // Reads carry no user gesture: only the touches below count as one.
  const read = async (expression) => {
    const r = await cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, userGesture: false });
    if (r.exceptionDetails) throw new Error(expression + ': ' + r.exceptionDetails.text + ' ' + JSON.stringify(r.exceptionDetails.exception || ''));
    return r.result.value;
  };
  const frames = (n) => read(`new Promise((done) => { let count = ${n};
    const step = () => (count-- > 0 ? requestAnimationFrame(step) : done(true)); step(); })`);
  const waitFor = async (expression, limit = 400) => {
    for (let i = 0; i < limit; ++i) {
      const v = await read(expression).catch(() => null);
      if (v) return v;
      await frames(3);
    }
    return null;
  };
  // A finger's tap through the protocol, as a touchscreen sends it.
  const tap = async (x, y) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await frames(2);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  return { page, cdp, read, frames, waitFor, tap };
}

// The canvas's pixels now, as a small grey-level fingerprint.
const CANVAS_PRINT = `(() => {
  const c = document.getElementById('canvas');
  const t = document.createElement('canvas');
  t.width = 64; t.height = 36;
  const g = t.getContext('2d');
  g.drawImage(c, 0, 0, 64, 36);
  const d = g.getImageData(0, 0, 64, 36).data;
  const out = [];
  for (let i = 0; i < d.length; i += 4) out.push((d[i] + d[i + 1] + d[i + 2]) / 3 | 0);
  return out;
})()`;
function difference(a, b) {
  let sum = 0;
  for (let i = 0; i < a.length; ++i) sum += Math.abs(a[i] - b[i]);
  return sum / a.length;
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.BS_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--autoplay-policy=document-user-activation-required', '--use-angle=swiftshader',
           '--enable-unsafe-swiftshader', '--window-size=1280,720'],
  });
  const log = [];
  try {
    // --- the intro from launch: its pictures change, its sound is the mixer's, then the menu -----------
    {
      const p = await openPage(browser, 1280, 720, log);
      // preserveDrawingBuffer is off: the canvas is read inside a frame, right after the game drew.
      await p.page.goto(url, { waitUntil: 'load' });
      const intro = await p.waitFor(`${VIDEOS}.find((v) => v.path.endsWith('video/Intro.mp4') && v.copies > 2)`);
      check(!!intro, 'the intro plays in the page (' + JSON.stringify(intro) + ')');
      const length = await p.read("(() => { const d = window.bandstage.dump(); return d.scenes.map((s) => s.name).join(','); })()");
      const first = await p.read(`new Promise((done) => requestAnimationFrame(() => done(${CANVAS_PRINT})))`);
      await p.frames(40);
      const second = await p.read(`new Promise((done) => requestAnimationFrame(() => done(${CANVAS_PRINT})))`);
      const change = difference(first, second);
      check(change > 2, `the intro's pictures change between two captures 40 frames apart (mean difference ${change.toFixed(1)} of 255; scenes ${length})`);
      const later = await p.read(VIDEOS);
      const clip = later.find((v) => v.path.endsWith('video/Intro.mp4'));
      check(clip && clip.copies > intro.copies && clip.soundFrames > 0,
            `the intro's pictures come in frame by frame (${intro.copies} -> ${clip && clip.copies}) and its sound is decoded for the mixer (${clip && clip.soundFrames} frames)`);
      const menu = await p.waitFor(`${SCENES}.includes('MainMenu')`, 600);
      check(!!menu, 'the intro hands over to the menu after its length');
      check(!log.some((l) => l.includes('cannot play "video/Intro')), 'no video error in the log');
      await p.page.close();
    }

    // --- the banner from the local promotion server, kept in the page's storage, tapped ----------------
    {
      const p = await openPage(browser, 1280, 720, log);
      const from = log.length;
      await p.page.goto(url + '?scene=BannerDemo&promotion-url=' + encodeURIComponent(promoUrl), { waitUntil: 'load' });
      const banner = await p.waitFor(`${VIDEOS}.find((v) => v.path.startsWith('/saved/') && v.playing && v.copies > 3)`, 600);
      check(!!banner, 'the banner downloads from the promotion server and plays (' + JSON.stringify(banner) + ')');
      const lines = log.slice(from);
      check(lines.some((l) => l.includes('Video Downloaded in: /saved/bandstage/Banner')), 'the download is kept in the page\'s storage');
      // Stored in IndexedDB: the next visit plays it without fetching it again.
      await p.waitFor('window.bandstage.savedDataStored()');
      const again = log.length;
      await p.page.reload({ waitUntil: 'load' });
      const replay = await p.waitFor(`${VIDEOS}.find((v) => v.path.startsWith('/saved/') && v.copies > 3)`, 600);
      const after = log.slice(again);
      check(!!replay && !after.some((l) => l.includes('Video Downloaded in')) && after.some((l) => l.includes('Video should play: /saved/bandstage/Banner')),
            'after a reload the kept banner plays again, not downloaded a second time');
      // A tap on the banner opens the store page in a new tab.
      // BannerDemo's banner: 480 x 270 canvas units at the lower right, 40 in; the canvas is 1080 tall.
      const scale = 720 / 1080;
      const target = { x: Math.round(1280 - (40 + 240) * scale), y: Math.round(720 - (40 + 135) * scale) };
      const opened = [];
      const listener = (t) => opened.push(t.url());
      browser.on('targetcreated', listener);
      await p.tap(target.x, target.y);
      const tab = await browser.waitForTarget((t) => t.url().includes('store.example'), { timeout: 8000 }).catch(() => null);
      check(tab !== null, `a tap on the banner opens its store page (tapped at ${target.x},${target.y}; opened ${opened.join(' ') || 'nothing'})`);
      browser.off('targetcreated', listener);
      if (tab) await (await tab.page())?.close();
      await p.page.close();
    }

    // --- fullscreen at a touch; the sound over a stall; a stage's longest frame -------------------------
    {
      const p = await openPage(browser, 1024, 768, log);
      await p.page.goto(url + '?scene=NewYork&fullscreen', { waitUntil: 'load' });
      await p.waitFor(READY);
      await p.frames(30);
      check((await p.read('document.fullscreenElement === null')), 'no fullscreen before a touch');
      await p.tap(512, 100);
      const full = await p.waitFor('document.fullscreenElement ? document.fullscreenElement.tagName : null', 50);
      check(!!full, `fullscreen is granted at the first touch (${full})`);
      check(!log.some((l) => l.includes('can only be initiated by a user gesture')), 'no "user gesture" refusal in the log');
      await p.frames(60);
      fs.mkdirSync(shotDir, { recursive: true });
      await p.page.screenshot({ path: path.join(shotDir, 'web-fullscreen-4x3.png') });

      // The output runs on the worklet, with a lead over the main thread.
      const running = await p.waitFor(`(() => { const a = ${AUDIO}; return a && a.state === 'running' && a.consumed > 48000 ? a : null; })()`);
      check(running && running.kind === 'audioworklet', 'the sound plays through an AudioWorklet (' + JSON.stringify(running) + ')');
      const before = await p.read(AUDIO);
      await p.read('(() => { const end = performance.now() + 100; while (performance.now() < end) {} return true; })()');
      await p.frames(30);
      const stalled = await p.read(AUDIO);
      check(stalled.underruns === before.underruns && stalled.consumed > before.consumed,
            `the sound keeps playing through a 100 ms main-thread stall (dropouts ${before.underruns} -> ${stalled.underruns}, lead ${before.leadMs.toFixed(0)} ms)`);
      await p.page.close();
    }

    // Opening each stage: the longest frame from the first to the stage's being up.
    for (const stage of ['NewYork', 'Lava', 'Sea', 'Christmas']) {
      const p = await openPage(browser, 1280, 720, log);
      await p.page.goto(url + '?scene=' + stage, { waitUntil: 'load' });
      const up = await p.waitFor('window.bandstage.sceneReadyMs() > 0 ? window.bandstage.sceneReadyMs() : null', 600);
      await p.frames(30);
      const longest = await p.read('window.bandstage.longestFrameMs()');
      console.log(`     ${stage}: up ${up ? up.toFixed(0) : '-'} ms after the start, longest frame ${longest.toFixed(1)} ms`);
      check(up && longest <= 50, `opening ${stage} holds no frame longer than 50 ms (${longest.toFixed(1)} ms)`);
      await p.page.close();
    }

    const errors = log.filter((l) => l.startsWith('SCRIPT ERROR'));
    check(errors.length === 0, 'no script errors' + (errors.length ? ': ' + errors.join('; ') : ''));
    check(!log.some((l) => l.includes('ScriptProcessorNode')), 'no ScriptProcessorNode warning');
  } finally {
    await browser.close();
  }
  if (failures.length) {
    console.log(`${failures.length} media check(s) failed`);
    process.exit(1);
  }
  console.log('browser media test passed');
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
