// Drives Debian's chromium, headless with its software WebGL, over the
// DevTools protocol (Node's own WebSocket: run with --experimental-websocket).
//
//   node --experimental-websocket tools/web/browser.mjs test URL OUTDIR
//       the web build's checks: the front-end flow with level 1 won by input,
//       a screenshot that shows the game, what it bought kept after a reload,
//       damaged stored files kept aside, the canvas at the pixel ratio;
//       leaves the browser's save file in OUTDIR/io.housecat.game.dat
//   node --experimental-websocket tools/web/browser.mjs tour URL OUTDIR
//       screenshots of the splash, the menu, the cat shop and a level
//   node --experimental-websocket tools/web/browser.mjs touch URL FILE
//       a level opened with no script and touched once: the touch controls;
//       then the browser's back: the level pauses (FILE-back.png)
//   node --experimental-websocket tools/web/browser.mjs measure URL
//       bytes of a first visit, time to the main menu, frames a second
//
// URL is where tools/web/serve serves the page. Exit status 0 when all held.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const WIDTH = 1280, HEIGHT = 720;

async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'housecat-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    `--window-size=${WIDTH},${HEIGHT}`, '--remote-debugging-port=0', `--user-data-dir=${profile}`,
    '--no-first-run', '--no-default-browser-check', '--autoplay-policy=no-user-gesture-required',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', 'about:blank'];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const proc = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe'] });
  const wsUrl = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start: ' + text.slice(-500))), 30000);
    proc.stderr.on('data', d => {
      text += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    proc.on('exit', code => reject(new Error('chromium exited with ' + code + ': ' + text.slice(-500))));
  });
  const browser = await connect(wsUrl);
  const { targetInfos } = await browser.send('Target.getTargets');
  const page = targetInfos.find(t => t.type === 'page');
  const port = new URL(wsUrl).port;
  const tab = await connect(`ws://127.0.0.1:${port}/devtools/page/${page.targetId}`);
  await tab.send('Page.enable');
  await tab.send('Runtime.enable');
  await tab.send('Network.enable');
  await tab.send('Network.setCacheDisabled', { cacheDisabled: true });
  await tab.send('Emulation.setDeviceMetricsOverride', { width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, mobile: false });
  return {
    tab,
    browser,
    close() {
      tab.close();
      browser.close();
      proc.kill('SIGTERM');
      // Chromium's helpers may still write to the profile for a moment after
      // it exits: a left-over temporary directory is no failure of the game.
      return new Promise(r => proc.once('exit', r)).then(() => {
        try {
          rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
        } catch (e) {
          console.error(`browser: could not remove ${profile} (${e.code})`);
        }
      });
    },
  };
}

function connect(url) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(url);
    let next = 1;
    const pending = new Map(), listeners = [];
    ws.onmessage = e => {
      const msg = JSON.parse(e.data);
      if (msg.id && pending.has(msg.id)) {
        const { ok, fail } = pending.get(msg.id);
        pending.delete(msg.id);
        if (msg.error) fail(new Error(msg.error.message)); else ok(msg.result);
      } else if (msg.method) {
        for (const l of listeners) l(msg.method, msg.params);
      }
    };
    ws.onerror = () => reject(new Error('cannot connect to ' + url));
    ws.onopen = () => resolve({
      send(method, params = {}) {
        const id = next++;
        ws.send(JSON.stringify({ id, method, params }));
        return new Promise((ok, fail) => pending.set(id, { ok, fail }));
      },
      on(fn) { listeners.push(fn); return () => listeners.splice(listeners.indexOf(fn), 1); },
      close() { ws.close(); },
    });
  });
}

// Opens URL and waits until the page's title tells the scenario's end. Calls
// onLine(text, ms) for each console line, ms from the navigation.
async function runScenario(tab, url, { timeout = 600, onLine = () => {}, every = 0, onTick = null } = {}) {
  const lines = [];
  let start = 0;
  const off = tab.on((method, p) => {
    if (method === 'Runtime.consoleAPICalled') {
      const text = p.args.map(a => a.value !== undefined ? String(a.value) : a.description || '').join(' ');
      lines.push(text);
      onLine(text, Date.now() - start);
    } else if (method === 'Runtime.exceptionThrown') {
      lines.push('exception: ' + (p.exceptionDetails.exception?.description || p.exceptionDetails.text));
    }
  });
  start = Date.now();
  await tab.send('Page.navigate', { url });
  let title = '';
  let lastTick = Date.now();
  while (Date.now() - start < timeout * 1000) {
    await sleep(250);
    if (onTick && Date.now() - lastTick >= every * 1000) {
      lastTick = Date.now();
      await onTick();
    }
    const r = await tab.send('Runtime.evaluate', { expression: 'document.title', returnByValue: true });
    title = r.result.value || '';
    if (title.startsWith('scenario passed') || title.startsWith('scenario failed')) break;
  }
  off();
  if (!title.startsWith('scenario ')) title = `scenario failed: no result after ${timeout} s`;
  return { title, lines, seconds: (Date.now() - start) / 1000 };
}

// The colour of one pixel of the screen, as [r, g, b].
async function pixelAt(tab, x, y) {
  // While the page is being replaced there is nothing to take: black.
  const shot = await tab.send('Page.captureScreenshot', { format: 'png', clip: { x, y, width: 1, height: 1, scale: 1 } })
    .catch(() => null);
  if (!shot) return [0, 0, 0];
  const data = shot.data;
  return evaluate(tab, `(async () => {
    const img = new Image();
    img.src = 'data:image/png;base64,${data}';
    await img.decode();
    const c = document.createElement('canvas');
    c.width = c.height = 1;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return Array.from(g.getImageData(0, 0, 1, 1).data.slice(0, 3));
  })()`).catch(() => [0, 0, 0]);
}

// Opens URL with no script, as a player does, and waits (30 s at most)
// until the files have come and the game runs.
async function openAsPlayer(tab, url) {
  await tab.send('Page.navigate', { url });
  for (let i = 0; i < 120 && !(await evaluate(tab, "!!document.querySelector('#loading.done')")); ++i) await sleep(250);
}

async function screenshot(tab, file) {
  const { data } = await tab.send('Page.captureScreenshot', { format: 'png' });
  writeFileSync(file, Buffer.from(data, 'base64'));
  return data;
}

// Whether a screenshot shows the game: drawn (not one flat colour), the
// loading cover gone, no error shown. The page decodes the picture itself.
async function looksLikeGame(tab, png) {
  const expression = `(async () => {
    const img = new Image();
    img.src = 'data:image/png;base64,${png}';
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < d.length; i += 4 * 7) {
      const key = (d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const most = Math.max(...counts.values()) / (d.length / 28);
    const cover = document.getElementById('loading');
    return { colours: counts.size, most, covered: !cover.classList.contains('done'), failed: cover.classList.contains('failed') };
  })()`;
  const r = await tab.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
  const v = r.result.value;
  const ok = v && v.colours >= 50 && v.most < 0.6 && !v.covered && !v.failed;
  return { ok, ...v };
}

const sleep = ms => new Promise(r => setTimeout(r, ms));
const DATA_DIR = '/home/web_user/.local/share/housecat';

async function evaluate(tab, expression) {
  const r = await tab.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
  if (r.exceptionDetails) throw new Error('in the page: ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
  return r.result.value;
}

async function test(base, out) {
  mkdirSync(out, { recursive: true });
  const b = await launch();
  let failures = 0;
  const check = (ok, what) => { console.log((ok ? 'ok     ' : 'FAILED ') + what); if (!ok) ++failures; };
  try {
    // A fresh browser has nothing kept: the reload check fails there, and the
    // page must say where, in its title and as the console's last line.
    const fresh = await runScenario(b.tab, base + '?script=scenarios/kept-after-reload.scenario');
    const want = 'scenario failed: /scenario/kept-after-reload.scenario:7: expect pref coin 100, expected: 100, actual:';
    check(fresh.title.startsWith(want) && fresh.lines.at(-1) === fresh.title,
      `a failing scenario names its line in the title and last on the console: ${fresh.title}`);
    // Pictures are taken while it runs (once it ends, the page shows its
    // ending).
    let shot = 0, look = null;
    const flow = await runScenario(b.tab, base + '?script=scenarios/frontend-flow.scenario', {
      every: 8,
      onTick: async () => {
        const title = (await b.tab.send('Runtime.evaluate', { expression: 'document.title', returnByValue: true })).result.value;
        if (title.startsWith('scenario ')) return;
        const png = await screenshot(b.tab, join(out, `frontend-flow-${++shot}.png`));
        const seen = await looksLikeGame(b.tab, png);
        seen.file = `frontend-flow-${shot}.png`;
        // A loading screen is the game too, but a plain one: the latest
        // picture with the game's scenes in it is the one judged.
        if (!look || !look.ok || seen.ok) look = seen;
      },
    });
    check(flow.title === 'scenario passed', `frontend-flow.scenario in the browser (${flow.seconds.toFixed(1)} s): ${flow.title}`);
    if (flow.title !== 'scenario passed') console.log(flow.lines.slice(-15).join('\n'));
    check(look && look.ok, look ? `${look.file} shows the game (${look.colours} colours, the commonest ${(look.most * 100).toFixed(0)} %` +
      `${look.covered ? ', still covered' : ''}${look.failed ? ', an error shown' : ''})` : 'no screenshot taken while it ran');
    const kept = await runScenario(b.tab, base + '?script=scenarios/kept-after-reload.scenario');
    check(kept.title === 'scenario passed', `after a reload the coins and the cat bought are kept: ${kept.title}`);
    if (kept.title !== 'scenario passed') console.log(kept.lines.slice(-15).join('\n'));
    // The save file as the browser keeps it, for the desktop to read.
    const saved = await evaluate(b.tab, `btoa(String.fromCharCode(...Module.FS.readFile('${DATA_DIR}/io.housecat.game.dat')))`);
    writeFileSync(join(out, 'io.housecat.game.dat'), Buffer.from(saved, 'base64'));
    // Rubbish over both stored files, stored in IndexedDB as a sync would.
    await evaluate(b.tab, `new Promise((resolve, reject) => {
      Module.FS.writeFile('${DATA_DIR}/io.housecat.game.dat', 'not a save file');
      Module.FS.writeFile('${DATA_DIR}/settings.db', 'not a database, not at all: rubbish');
      Module.FS.syncfs(false, e => e ? reject(e) : resolve(true));
    })`);
    const damaged = await runScenario(b.tab, base + '?script=scenarios/damaged-kept-aside.scenario');
    const aside = await evaluate(b.tab, `['io.housecat.game.dat', 'settings.db'].filter(f =>
      Module.FS.analyzePath('${DATA_DIR}/' + f + '.unreadable').exists).length`);
    check(damaged.title === 'scenario passed' && aside === 2,
      `damaged stored files are kept aside (${aside} of 2) and told: ${damaged.title}`);
    if (damaged.title !== 'scenario passed') console.log(damaged.lines.slice(-15).join('\n'));
    // A phone-shaped window at twice the pixels: the canvas fills it at the
    // device's pixel ratio.
    await b.tab.send('Emulation.setDeviceMetricsOverride', { width: 900, height: 500, deviceScaleFactor: 2, mobile: true });
    await openAsPlayer(b.tab, base);
    await sleep(1000);
    const size = await evaluate(b.tab, '[canvas.width, canvas.height, innerWidth, innerHeight, devicePixelRatio].join(" ")');
    check(size === '1800 1000 900 500 2', `the canvas fills a 900x500 window at pixel ratio 2 (width, height, window, ratio: ${size})`);
    // A level under way (PLAY clicked where it sits in this window) when
    // the tab is put out of sight keeps its run at once: a page closed while
    // hidden gets no word at all.
    await openAsPlayer(b.tab, base + '?scene=GamePlay');
    await sleep(1500);
    for (const type of ['mousePressed', 'mouseReleased'])
      await b.tab.send('Input.dispatchMouseEvent', { type, x: 450, y: 328, button: 'left', clickCount: 1 });
    await sleep(1000);
    await screenshot(b.tab, join(out, 'level-before-hidden.png'));
    // The level's last run as it stands (its length and a hash; '' for none):
    // an earlier visit may have left one.
    const runKept = () => evaluate(b.tab, `(() => {
      const p = '${DATA_DIR}/replays/level-01-last.hcreplay';
      if (!Module.FS.analyzePath(p).exists) return '';
      let h = 0;
      for (const x of Module.FS.readFile(p)) h = (h * 31 + x) >>> 0;
      return Module.FS.readFile(p).length + ':' + h;
    })()`);
    const keptBefore = await runKept();
    // Another tab in front hides this one: it gets no animation frames, so
    // the game stands still, and its sound stops; in front again, both go on.
    await evaluate(b.tab, '(function count() { window.hcFrames = (window.hcFrames || 0) + 1; requestAnimationFrame(count); })(), true');
    const state = () => evaluate(b.tab, `[document.visibilityState, window.hcFrames, Module.SDL2 ? Module.SDL2.audioContext.state : 'none'].join(' ')`);
    await sleep(500);
    const { targetId } = await b.browser.send('Target.createTarget', { url: 'about:blank' });
    await sleep(500);
    const hiddenAt = await state();
    await sleep(1500);
    const hiddenLater = await state();
    // A hidden tab's timers are slowed: the write may take a moment more.
    let keptHidden = await runKept();
    for (let i = 0; i < 40 && keptHidden === keptBefore; ++i) {
      await sleep(250);
      keptHidden = await runKept();
    }
    await b.browser.send('Target.closeTarget', { targetId });
    await sleep(1500);
    const shown = await state();
    const [, f0, sound0] = hiddenAt.split(' '), [vis1, f1] = hiddenLater.split(' '), [vis2, f2, sound2] = shown.split(' ');
    check(vis1 === 'hidden' && f1 === f0 && sound0 === 'suspended' && vis2 === 'visible' && +f2 > +f1 && sound2 === 'running',
      `a hidden tab stands still and is silent, and goes on when shown (hidden: ${hiddenAt}, later: ${hiddenLater}, shown: ${shown})`);
    check(keptHidden !== '' && keptHidden !== keptBefore,
      `a level's run is kept when its tab is hidden (before: '${keptBefore}', hidden: '${keptHidden}')`);
  } finally {
    await b.close();
  }
  return failures ? 1 : 0;
}

async function tour(base, out) {
  mkdirSync(out, { recursive: true });
  const b = await launch();
  const names = { 'Canvas ': 'web-splash', 'Canvas/MainMenuPanel ': 'web-main-menu',
    'Canvas/CatSelectionPanel ': 'web-cat-shop', 'Canvas/GamePanel ': 'web-level' };
  const shots = [];
  try {
    const r = await runScenario(b.tab, base + '?script=scenarios/tour.scenario', {
      onLine: text => {
        for (const [prefix, name] of Object.entries(names))
          if (text.startsWith(prefix)) shots.push(screenshot(b.tab, join(out, name + '.png')).then(() => name));
      },
    });
    const taken = await Promise.all(shots);
    console.log(`${r.title}; screenshots: ${taken.join(', ')}`);
    return r.title === 'scenario passed' && taken.length === 4 ? 0 : 1;
  } finally {
    await b.close();
  }
}

// A level opened as a player opens it (no script, real input), its Play
// button touched as a phone's finger would: the on-screen controls come up.
async function touch(base, file) {
  const b = await launch();
  try {
    await b.tab.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await openAsPlayer(b.tab, base + '?scene=GamePlay');
    await sleep(3000);
    const point = { x: WIDTH / 2, y: HEIGHT * 0.655, id: 1 };  // the start panel's Play
    await b.tab.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    await sleep(100);
    await b.tab.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(2000);
    await screenshot(b.tab, file);
    // The back gesture is the device back key: the level pauses.
    await evaluate(b.tab, 'history.back()');
    await sleep(1500);
    const back = file.replace(/\.png$/, '') + '-back.png';
    await screenshot(b.tab, back);
    console.log(`touched, then back; screenshots in ${file} and ${back}`);
    return 0;
  } finally {
    await b.close();
  }
}

async function measure(base) {
  const b = await launch();
  try {
    let bytes = 0;
    const off = b.tab.on((method, p) => { if (method === 'Network.loadingFinished') bytes += p.encodedDataLength; });
    let menuAt = -1;
    const menu = await runScenario(b.tab, base + '?script=scenarios/menu.scenario', {
      onLine: (text, ms) => { if (text.startsWith('Canvas/MainMenuPanel ')) menuAt = ms; },
    });
    off();
    console.log(`first visit: ${(bytes / 1e6).toFixed(2)} MB transferred; main menu after ${(menuAt / 1000).toFixed(2)} s (${menu.title})`);
    // As a player opens it (real-time frames, no script; the browser's cache
    // is off, so every file comes again): the moment the menu's
    // green Play button is on the screen, seen through screenshots of its
    // middle pixel (a tenth of a second or two apart).
    const start = Date.now();
    await b.tab.send('Page.navigate', { url: base });
    let seen = -1;
    while (seen < 0 && Date.now() - start < 30000) {
      const [r, g, bl] = await pixelAt(b.tab, WIDTH / 2, HEIGHT * 0.5625);
      if (g > 150 && r < 140 && bl < 150) seen = Date.now() - start;
    }
    console.log(`a player's visit (no script, real-time frames, every file fetched again): the main menu on screen after ${(seen / 1000).toFixed(2)} s`);
    const clock = [];
    const fr = await runScenario(b.tab, base + '?script=scenarios/frame-rate.scenario', {
      onLine: (text, ms) => { const m = /^LevelManager\.timmer = (\S+)/.exec(text); if (m) clock.push([parseFloat(m[1]), ms]); },
    });
    if (clock.length === 2) {
      const frames = Math.abs(clock[0][0] - clock[1][0]) * 60;
      console.log(`in the house at ${WIDTH}x${HEIGHT}: ${(frames / ((clock[1][1] - clock[0][1]) / 1000)).toFixed(1)} frames a second (${fr.title})`);
    } else {
      console.log('no frame rate: ' + fr.title);
    }
    return 0;
  } finally {
    await b.close();
  }
}

const [cmd, base, out] = process.argv.slice(2);
const commands = {
  test: () => test(base, out), tour: () => tour(base, out), touch: () => touch(base, out), measure: () => measure(base),
};
if (!commands[cmd] || !base || (cmd !== 'measure' && !out)) {
  console.error('usage: browser.mjs test|tour URL OUTDIR | touch URL FILE | measure URL');
  process.exit(2);
}
commands[cmd]().then(code => process.exit(code), e => { console.error('browser: ' + e.message); process.exit(1); });
