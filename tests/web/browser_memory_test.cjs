// The page's memory over a session: from the menu, each of the four stages opened with a tap and
// left by its back arrow, twice round. Wasm memory only grows (a page cannot give it back), so what
// counts is its size after each visit: printed, and failing over LIMIT_MB or when the second round
// needs more than the first (a stage's assets must go before the next is read).
// Usage: node browser_memory_test.cjs URL   (tests/web/run_browser_test.sh starts the server)
const puppeteer = require('puppeteer-core');

const [url] = process.argv.slice(2);
const WIDTH = 1280, HEIGHT = 720;
const LIMIT_MB = 160;
const STAGES = ['NewYork', 'Lava', 'Sea', 'Christmas'];
const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.BS_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--window-size=${WIDTH},${HEIGHT}`],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: WIDTH, height: HEIGHT });
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    if (process.env.BS_WEB_LOG) page.on('console', (m) => console.log('page: ' + m.text()));
    // The module's memory, caught as the page instantiates it (exported, or given as an import).
    await page.evaluateOnNewDocument(() => {
      const keep = (result, imports) => {
        const instance = result.instance || result;
        const exported = instance.exports && Object.values(instance.exports).find((e) => e instanceof WebAssembly.Memory);
        const imported = imports && imports.env && imports.env.memory;
        window.__bandstageMemory = exported || imported || window.__bandstageMemory;
        return result;
      };
      for (const name of ['instantiate', 'instantiateStreaming']) {
        const original = WebAssembly[name];
        WebAssembly[name] = function (source, imports) { return original.call(this, source, imports).then((r) => keep(r, imports)); };
      }
    });
    await page.goto(url + '?scene=MainMenu', { waitUntil: 'load' });
    const cdp = await page.createCDPSession();
    const read = async (expression) => {
      const r = await cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
      if (r.exceptionDetails) throw new Error(expression + ': ' + r.exceptionDetails.text);
      return r.result.value;
    };
    const frames = (n) => read(`new Promise((done) => { let count = ${n};
      const step = () => (count-- > 0 ? requestAnimationFrame(step) : done(true)); step(); })`);
    const scene = () => read("(() => { try { return Module._bs_web_active_scene ? Module.UTF8ToString(Module._bs_web_active_scene()) : ''; } catch (e) { return ''; } })()")
      .catch(() => '');
    const memoryMb = () => read('window.__bandstageMemory ? window.__bandstageMemory.buffer.byteLength / 1048576 : -1');
    const waitFor = async (name, maxFrames = 1200) => {
      for (let i = 0; i < maxFrames; i += 10) {
        if ((await scene()) === name) return true;
        await frames(10);
      }
      return false;
    };
    // The game lays itself out above the bottom banner; the canvas is 1080 UI units tall above it.
    const view = HEIGHT - Math.ceil((150 * HEIGHT) / 1080);
    const scale = view / 1080;
    const ui = (x, y) => ({ x: WIDTH / 2 + x * scale, y: view / 2 - y * scale });
    const tap = async (p) => {
      await page.mouse.move(p.x, p.y);
      await page.mouse.down();
      await frames(2);
      await page.mouse.up();
      await frames(2);
    };
    const swipe = async (from, to) => {
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      for (let i = 1; i <= 12; ++i) {
        await page.mouse.move(from.x + ((to.x - from.x) * i) / 12, from.y + ((to.y - from.y) * i) / 12);
        await frames(1);
      }
      await page.mouse.up();
    };

    check(await waitFor('MainMenu', 3000), 'the menu opens');
    await frames(120);
    const atMenu = await memoryMb();
    check(atMenu > 0, `the page's wasm memory is readable (${atMenu.toFixed(0)} MB at the menu)`);
    const rounds = [];
    for (let round = 0; round < 2; ++round) {
      const sizes = [];
      for (let k = 0; k < STAGES.length; ++k) {
        await tap(ui(0, 30));
        const opened = await waitFor(STAGES[k]);
        check(opened, `round ${round + 1}: the panel's tap opens ${STAGES[k]}`);
        if (!opened) throw new Error('the tour lost its way');
        await frames(90);  // the carousel comes in; the band's loops play
        // The back arrow answers once the stage's entrance is over: tap again until it has.
        let back = false;
        for (let tries = 0; tries < 5 && !back; ++tries) {
          await tap({ x: 115 * scale, y: 115 * scale });
          back = await waitFor('MainMenu', 240);
        }
        check(back, `round ${round + 1}: ${STAGES[k]}'s back arrow leads to the menu`);
        if (!back) throw new Error('the tour lost its way');
        await frames(240);  // the cover fades out; the menu takes taps again
        sizes.push(await memoryMb());
        if (k + 1 < STAGES.length) {
          await swipe(ui(250, 30), ui(-150, 30));
          await frames(150);
        }
      }
      // Back to the first panel for the next round: three swipes the other way.
      for (let k = 0; k + 1 < STAGES.length; ++k) {
        await swipe(ui(-150, 30), ui(250, 30));
        await frames(150);
      }
      rounds.push(sizes);
      console.log(`     round ${round + 1}: wasm memory after each stage ${sizes.map((s) => s.toFixed(0)).join(', ')} MB`);
    }
    const peak = Math.max(...rounds.flat());
    console.log(`     wasm memory: ${atMenu.toFixed(0)} MB at the menu, ${peak.toFixed(0)} MB after two rounds of the four stages`);
    check(peak <= LIMIT_MB, `the wasm memory stays within ${LIMIT_MB} MB (${peak.toFixed(0)} MB)`);
    check(rounds[1][3] <= rounds[0][3], `the second round needs no more memory than the first (${rounds[0][3].toFixed(0)} -> ${rounds[1][3].toFixed(0)} MB)`);
    check(problems.length === 0, 'no page errors' + (problems.length ? ': ' + problems.join('; ') : ''));
  } catch (e) {
    check(false, 'the memory tour ran: ' + e.message);
  } finally {
    await browser.close();
  }
  if (failures.length) {
    console.log(`${failures.length} check(s) failed`);
    process.exit(1);
  }
})();
