// The page around the game: loading bar, scenario runs (?script=PATH and
// ?scene=NAME), sound unlocked by the first touch or key, the tab's
// visibility, and the browser's back gesture as the device back key.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const script = params.get('script');
  const scene = params.get('scene');
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  // The last lines the game wrote to its error stream: a failed scenario's
  // report is its last few.
  const errLines = [];

  const args = [];
  if (script) {
    // As the desktop runs scenarios: the scripted input, a fixed frame time
    // for a repeatable run; drawn to the page all the same.
    args.push('--offscreen', '--frame-time', String(1 / 60), '--script', '/scenario/' + script.replace(/^.*\//, ''));
  }
  if (scene) args.push('--scene', scene);

  function showStatus(text, fraction) {
    status.textContent = text;
    if (fraction !== undefined) fill.style.width = Math.round(Math.min(1, fraction) * 100) + '%';
  }

  function finish(line) {
    document.title = line;
    console.log(line);
  }

  // A failed scenario's report: "FILE:LINE: command" and the expected and
  // actual values below it, made one line.
  function failureLine(code) {
    let start = -1;
    for (let i = errLines.length - 1; i >= 0; --i) {
      if (!/^\s/.test(errLines[i])) { start = i; break; }
    }
    const report = start < 0 ? 'exit status ' + code : errLines.slice(start).map(s => s.trim()).join(', ');
    // A title shows runs of blanks as one; the console line is the same text.
    return ('scenario failed: ' + report).replace(/\s+/g, ' ');
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: line => console.log(line),
    printErr: line => {
      errLines.push(line);
      if (errLines.length > 20) errLines.shift();
      console.warn(line);
    },
    // "Downloading data... (3/8)" while the files come, then "" when ready.
    setStatus: text => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) showStatus('Loading … ' + Math.floor(100 * m[1] / m[2]) + ' %', m[1] / m[2]);
      else if (text) showStatus(text.replace(/\.\.\.$/, ' …'));
    },
    preRun: [() => {
      if (!script) return;
      // The scenario is fetched from beside the page before the game starts.
      Module.addRunDependency('scenario');
      fetch(script).then(r => {
        if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
        return r.text();
      }).then(text => {
        Module.FS.mkdirTree('/scenario');
        Module.FS.writeFile('/scenario/' + script.replace(/^.*\//, ''), text);
        Module.removeRunDependency('scenario');
      }).catch(e => {
        finish('scenario failed: cannot fetch ' + script + ' (' + e.message + ')');
        throw e;
      });
    }],
    onRuntimeInitialized: () => {
      showStatus('', 1);
      loading.classList.add('done');
      canvas.focus();
    },
    onExit: code => {
      if (script) {
        finish(code === 0 ? 'scenario passed' : failureLine(code));
        return;
      }
      // The player chose Exit: the page says so instead of showing nothing.
      loading.classList.remove('done');
      loading.classList.add('failed');
      showStatus('Thanks for playing! Reload the page to play again.');
    },
    onAbort: what => {
      loading.classList.remove('done');
      loading.classList.add('failed');
      showStatus('The game stopped: ' + what);
      if (script) finish('scenario failed: the game stopped (' + what + ')');
    },
  };

  // The runtime ends by throwing its exit status out of the frame that
  // ended it; that is how a run ends here, not an error for the console.
  const isExit = e => e && e.name === 'ExitStatus';
  window.addEventListener('unhandledrejection', e => { if (isExit(e.reason)) e.preventDefault(); });
  window.addEventListener('error', e => { if (isExit(e.error)) e.preventDefault(); });

  if (!window.WebAssembly || !document.createElement('canvas').getContext('webgl2')) {
    loading.classList.add('failed');
    showStatus('This browser cannot run the game: it needs WebAssembly and WebGL 2.');
  }

  // Browsers keep sound off until the player touches the page or presses a
  // key; the first of either starts it.
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  let soundUnlocked = false;
  function unlockSound() {
    const ctx = audioContext();
    if (!ctx) return;
    soundUnlocked = true;
    if (ctx.state === 'suspended' && !document.hidden) ctx.resume();
  }
  for (const kind of ['pointerdown', 'touchend', 'keydown'])
    window.addEventListener(kind, unlockSound, { capture: true });

  // A hidden tab gets no animation frames, so the game itself stands still;
  // the sound stops with it and comes back with the tab.
  let soundWhenHidden = false;
  document.addEventListener('visibilitychange', () => {
    const ctx = audioContext();
    if (!ctx) return;
    if (document.hidden) {
      soundWhenHidden = ctx.state === 'running';
      ctx.suspend();
    } else if (soundUnlocked || soundWhenHidden) {
      ctx.resume();
    }
  });

  // The back gesture (or button) is the device back key: it closes a panel or
  // pauses, as Escape does, and the page stays. One entry of our own in the
  // history is there to be popped; it is made at the player's first touch or
  // key, as browsers skip entries a page made before anyone used it.
  let guarded = false;
  function guardBack() {
    if (guarded) return;
    guarded = true;
    history.pushState({ housecat: 'game' }, '');
  }
  for (const kind of ['pointerdown', 'keydown'])
    window.addEventListener(kind, guardBack, { capture: true });
  window.addEventListener('popstate', () => {
    if (!guarded) return;
    history.pushState({ housecat: 'game' }, '');
    for (const type of ['keydown', 'keyup'])
      document.dispatchEvent(new KeyboardEvent(type, { key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true }));
  });
})();
