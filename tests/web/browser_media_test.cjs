// The page's media in Chromium, as on a family's tablet: the intro's video plays in the page, the
// promotion banner downloads from the local promotion server, plays, is kept in the page's storage and
// opens its store page at a tap; fullscreen is granted at a touch; the sound rides over a 100 ms stall
// of the main thread and over opening each stage (whose longest frame is printed); the sounds the
// browser decodes ahead of need are the engine decoder's, frame for frame.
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

      // Out again, and in from the grown-ups' settings panel in the menu: the gear at the top right,
      // then its "Full screen" button (the canvas is 1080 units tall).
      await p.read('document.exitFullscreen().then(() => true)');
      await p.page.goto(url + '?scene=MainMenu', { waitUntil: 'load' });
      await p.waitFor(`${SCENES}.includes('MainMenu')`);
      await p.frames(30);
      const unit = 768 / 1080;
      await p.tap(Math.round(1024 - 95 * unit), Math.round(95 * unit));
      await p.frames(30);
      check((await p.read('document.fullscreenElement === null')), 'the settings panel opens without going fullscreen');
      // Where the dump says the panel's button is (window pixels).
      const button = await p.read(`(() => { const c = window.bandstage.dump().controls.find((c) => c.node.endsWith('SettingsPanel/Window/Fullscreen'));
        return c ? [Math.round((c.rect[0] + c.rect[2]) / 2), Math.round((c.rect[1] + c.rect[3]) / 2)] : null; })()`);
      check(!!button, 'the settings panel shows its "Full screen" button (' + JSON.stringify(button) + ')');
      await p.tap(button[0], button[1]);
      const fromPanel = await p.waitFor('document.fullscreenElement ? document.fullscreenElement.tagName : null', 50);
      check(!!fromPanel, `the settings panel's "Full screen" goes fullscreen at the grown-up's touch (${fromPanel})`);
      // Left with the browser's own key or gesture, the same button takes the page back in.
      await p.read('document.exitFullscreen().then(() => true)');
      await p.frames(10);
      await p.tap(button[0], button[1]);
      const again = await p.waitFor('document.fullscreenElement ? document.fullscreenElement.tagName : null', 50);
      check(!!again, 'after leaving fullscreen by the browser\'s own means, the button goes fullscreen again');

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

    // Opening each stage from the menu, as a child does: a tap on its panel. The longest gap between two
    // animation frames from the tap until the stage has played a second is what the child sees freeze.
    const STAGES = ['NewYork', 'Lava', 'Sea', 'Christmas'];
    for (let index = 0; index < STAGES.length; ++index) {
      const stage = STAGES[index];
      const p = await openPage(browser, 1280, 720, log);
      await p.page.goto(url + '?scene=MainMenu', { waitUntil: 'load' });
      await p.waitFor(`${SCENES}.includes('MainMenu')`);
      // The browser decodes the band's loops in the background meanwhile.
      const sounds = await p.waitFor('(() => { const s = Module.bandstageSounds(); return s.asked.length > 0 && s.decoded.length + s.taken.length === s.asked.length ? s : null; })()', 900);
      if (index === 0) {
        check(sounds && sounds.asked.length >= 19 && sounds.asked.slice(0, 19).every((f) => f.includes('/audio/loops/')),
              `the browser decodes the game's sounds ahead of need, the band's loops first (${sounds ? sounds.decoded.length : 0} waiting, ${sounds ? sounds.taken.length : 0} taken by the menu, of ${sounds ? sounds.asked.length : '?'})`);
        let worst = 0, same = 0, refused = 0;
        await p.read('Module.bandstageSounds().keep(true)');  // the comparison leaves them for the stage
        for (const file of sounds ? sounds.decoded : []) {
          const r = await p.read(`Module.UTF8ToString(Module.ccall('bs_web_compare_decoding', 'number', ['string'], [${JSON.stringify(file)}]))`);
          const [browserFrames, engineFrames, most] = r.split(' ');
          if (r === 'none') { ++refused; continue; }  // shorter than its stream: the engine decodes it
          if (browserFrames === engineFrames && Number(most) < 1e-3) ++same;
          else console.log(`     ${file}: ${r}`);
          worst = Math.max(worst, Number.isFinite(Number(most)) ? Number(most) : 1);
        }
        await p.read('Module.bandstageSounds().keep(false)');
        check(sounds && same >= 19 && same + refused === sounds.decoded.length,
              `each sound the page takes from the browser has the engine decoder's frames, sample for sample (${same} taken, largest difference ${worst.toExponential(1)}; ${refused} the browser decodes short are left to the engine)`);
      }
      for (let i = 0; i < index; ++i) {  // the Next arrow: (590, 30) from the centre, the canvas 1080 tall
        await p.tap(Math.round(640 + 590 * 720 / 1080), Math.round(360 - 30 * 720 / 1080));
        await p.frames(60);
      }
      await p.read(`(() => { window.__gap = 0; let last = performance.now();
        const step = (t) => { window.__gap = Math.max(window.__gap, t - last); last = t; requestAnimationFrame(step); };
        requestAnimationFrame((t) => { last = t; requestAnimationFrame(step); }); return true; })()`);
      await p.frames(2);
      await p.tap(640, 340);
      const up = await p.waitFor(`${SCENES}.includes(${JSON.stringify(stage)})`, 600);
      await p.frames(60);
      const gap = await p.read('window.__gap');
      const audio = await p.read(AUDIO);
      console.log(`     ${stage}: opened from the menu; longest frame ${gap.toFixed(1)} ms; sound dropouts ${audio ? audio.underruns : '-'}`);
      check(!!up, `${stage} opens from the menu`);
      // Not yet under 50 ms: the scene is still read and built in one frame (its sounds come decoded).
      if (gap > 50) console.log(`     OPEN opening ${stage} holds a ${gap.toFixed(0)} ms frame (the aim is 50 ms)`);
      check(!!audio && audio.underruns === 0, `the sound does not drop out while ${stage} opens (${audio ? audio.underruns : '-'} dropouts)`);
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
