// The page's side of the game, run before main(): the command line from the address, the
// data folder on IndexedDB, and the run's output and exit status where a test can read them
// (window.tarvelo).
//   ?script=FILE  runs FILE (served beside the page) headless on the manual clock
//   ?config=FILE  the config file (served beside the page) instead of the packaged one
//   ?seed=N ?fps=N as on the desktop command line
// A test may instead set window.tarvelo = {script: "..."} before the page loads.
var tarvelo = (globalThis.tarvelo = globalThis.tarvelo || {});
tarvelo.out = [];
tarvelo.err = [];
tarvelo.status = null;
tarvelo.outTimes = []; // performance.now() of each line of tarvelo.out
tarvelo.errTimes = [];
tarvelo.flushes = []; // [ms from the first commit to the files being written back]
tarvelo.frameMs = []; // CPU time of the last animation frames the game ran
tarvelo.readFile = (name) => FS.readFile(name);
// The 1080 x 1920 reference point of an active object, where tap-object would tap it, or null
// (also for a button just shown, which takes no touch yet).
tarvelo.screenPoint = (name) => {
  Module.ccall('tarvelo_screen_point', null, ['number', 'string'], [Module.tarveloApp || 0, name]);
  return tarvelo.lastPoint;
};
// The name of the level's lifted screw, or null; the board's tap targets where the player
// sees them ([{name, screw, x, y}], reference points); whether the board takes touches.
tarvelo.liftedScrew = () => Module.ccall('tarvelo_lifted_screw', 'string', [], []) || null;
tarvelo.boardTargets = () => JSON.parse(Module.ccall('tarvelo_board_targets', 'string', [], []));
tarvelo.boardInPlay = () => Module.ccall('tarvelo_board_in_play', 'number', [], []) === 1;

Module.canvas = document.getElementById('canvas');
Module.print = (text) => {
  tarvelo.out.push(text);
  tarvelo.outTimes.push(performance.now());
  console.log(text);
};
Module.printErr = (text) => {
  tarvelo.err.push(text);
  tarvelo.errTimes.push(performance.now());
  console.warn(text);
};
let frameStart = 0;
Module.preMainLoop = () => {
  frameStart = performance.now();
};
Module.postMainLoop = () => {
  if (tarvelo.firstFrameAt === undefined) tarvelo.firstFrameAt = performance.now();
  tarvelo.frameMs.push(performance.now() - frameStart);
  if (tarvelo.frameMs.length > 600) tarvelo.frameMs.splice(0, 300);
};
// A page that found the game open in another tab keeps saying so over the loader's words.
const inUseMessage = 'Tarvelo is already open in another tab. Close it there, then reload this page.';
Module.setStatus = (text) => {
  const status = document.getElementById('status');
  if (status) status.textContent = tarvelo.lock && tarvelo.lock.state === 'taken' ? inUseMessage : text;
};
Module.monitorRunDependencies = () => {};
Module.onRuntimeInitialized = () => Module.setStatus('');

const params = new URLSearchParams(location.search);
const dataDir = '/data';
const scriptFile = '/script.txt';
const configFile = '/config-from-address.json';
Module.arguments = ['--data-dir', dataDir];
for (const name of ['seed', 'fps']) {
  if (params.has(name)) Module.arguments.push('--' + name, params.get(name));
}
const configUrl = params.get('config');
if (configUrl !== null) Module.arguments.push('--config', configFile);
const scriptUrl = params.get('script');
if (scriptUrl !== null || typeof tarvelo.script === 'string') {
  Module.arguments.push('--headless', '--script', scriptFile);
}

// The data folder: loaded before main(), written back after frames with commits.
Module.tarveloFiles = {
  dirtySince: performance.now(), // the device identifier may be new
  busy: false,
  failures: 0,
  idleWaiters: [],
  markDirty() {
    if (this.dirtySince === null) this.dirtySince = performance.now();
  },
  flush() {
    if (this.dirtySince === null || this.busy) return;
    const since = this.dirtySince;
    this.dirtySince = null;
    this.busy = true;
    FS.syncfs(false, (err) => {
      this.busy = false;
      if (err) {
        // A write-back lists the folder at once but reads the files only once IndexedDB has
        // answered: a file removed in between (the store's WAL file, as a closing store
        // deletes it) fails it, and a closed IndexedDB connection fails every later one. The
        // commit stays dirty, a fresh connection is opened and the folder listed again: at
        // once the first time, then backing off while the failures go on.
        if (this.failures++ === 0) {
          Module.printErr('[warning] Settings store: writing the data folder back failed (' + err +
            '); trying again');
        }
        if (typeof IDBFS !== 'undefined') IDBFS.dbs = {};
        if (this.dirtySince === null) this.dirtySince = since;
        setTimeout(() => this.flush(), Math.min(2000, 100 * (this.failures - 1)));
        return;
      }
      this.failures = 0;
      tarvelo.flushes.push(performance.now() - since);
      if (this.dirtySince !== null) return this.flush();
      this.idleWaiters.splice(0).forEach((resolve) => resolve());
    });
  },
  whenIdle() {
    if (this.dirtySince === null && !this.busy) return Promise.resolve();
    this.flush();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  },
};
Module.tarveloFinish = (status) => {
  Module.tarveloFiles.whenIdle().then(() => {
    tarvelo.status = status;
  });
};
// Sound. Browsers let an AudioContext run only after an activating input (touchend,
// pointerup, click, keydown; a touchstart is none), and may suspend it again later. Every
// such input resumes it while it does not run, so the first tap of a touch-only phone starts
// the sound. SDL makes the context when the game opens its audio device.
const audioContext = () => (Module.SDL2 ? Module.SDL2.audioContext : undefined);
const resumeAudio = () => {
  tarvelo.touched = true;
  const context = audioContext();
  if (context && context.state !== 'running' && document.visibilityState === 'visible') {
    context.resume().catch(() => {}); // refused without an activation: the next input tries again
  }
};
for (const type of ['touchend', 'pointerup', 'click', 'keydown', 'mousedown']) {
  addEventListener(type, resumeAudio, { capture: true, passive: true });
}

// Offline starts (web/sw.js keeps the build's files). A new build found at this start takes
// over while the player has not touched the game yet: the page loads again as that build.
// Later it waits for the next start. Service workers need https or this machine's address.
if ('serviceWorker' in navigator && window.isSecureContext) {
  const updating = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (updating && !tarvelo.touched) {
      Module.tarveloFiles.whenIdle().then(() => location.reload());
    }
  });
  navigator.serviceWorker.register('sw.js').catch((e) =>
    Module.printErr('[warning] Offline: the service worker could not be registered: ' + e.message));
}

// Leaving the page (another app, the home screen, another tab) is leaving the game: its focus
// goes (the store checkpoints, a reminder is scheduled), the sound stops and what the last
// frame committed is written back at once. Coming back reverses it. No frame runs while the
// page is hidden, so this cannot wait for the game's next frame.
addEventListener('visibilitychange', () => {
  const visible = document.visibilityState === 'visible';
  if (Module.tarveloApp) {
    Module.ccall('tarvelo_set_focus', null, ['number', 'number'], [Module.tarveloApp, visible]);
  }
  const context = audioContext();
  if (!visible) {
    if (context && context.state === 'running') context.suspend();
    Module.tarveloFiles.markDirty(); // the checkpoint rewrote the store's files
    Module.tarveloFiles.flush();
  } else {
    resumeAudio(); // allowed once the page has had an activation; else the next input does it
  }
});

// A page the browser restores from its back-forward cache comes back with the game's canvas
// unsized and its folder connection closed: load it again, after what is written is written.
addEventListener('pageshow', (e) => {
  if (e.persisted) Module.tarveloFiles.whenIdle().then(() => location.reload());
});

// One game per data folder: the tabs of one origin share IndexedDB, and a second game there
// would write back the coins it read over what the first one spent. The folder's Web Lock is
// asked for before the folder is read and held for the page's life. A tab that finds it held
// neither reads nor mounts the folder, so nothing it does is written back, and the game there
// (engine/app/InstanceLock) refuses to start. With no Web Locks the game starts as it did.
tarvelo.lock = { state: 'unavailable', problem: 'this browser has no Web Locks' };
function withDataLock(load) {
  let decided = false;
  const decide = (state, problem = '') => {
    if (decided) return;
    decided = true;
    tarvelo.lock = { state, problem };
    if (state === 'taken') {
      Module.setStatus('');
      removeRunDependency('tarvelo-data');
    } else {
      load();
    }
  };
  if (!navigator.locks) return load();
  navigator.locks
    .request('tarvelo ' + dataDir, { ifAvailable: true }, (lock) => {
      decide(lock ? 'held' : 'taken');
      return lock && new Promise(() => {});
    })
    .catch((e) => decide('unavailable', 'the Web Lock was refused: ' + e.message));
}

Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  FS.mkdir(dataDir);
  addRunDependency('tarvelo-data');
  withDataLock(() => {
    FS.mount(IDBFS, {}, dataDir);
    FS.syncfs(true, (err) => {
      if (err) Module.printErr('[error] Settings store: the saved data folder could not be read: ' + err);
      removeRunDependency('tarvelo-data');
    });
  });
  // Fetched before main(); an unreadable one leaves no file, which means built-in defaults.
  const fetchInto = (url, file, what) => {
    addRunDependency('tarvelo-' + what);
    fetch(url, { cache: 'no-store' })
      .then((r) => (r.ok ? r.text() : Promise.reject(new Error('HTTP ' + r.status))))
      .then((text) => FS.writeFile(file, text))
      .catch((e) => Module.printErr('tarvelo: cannot fetch the ' + what + ' ' + url + ': ' + e.message))
      .finally(() => removeRunDependency('tarvelo-' + what));
  };
  if (configUrl !== null) fetchInto(configUrl, configFile, 'config');
  if (typeof tarvelo.script === 'string') {
    FS.writeFile(scriptFile, tarvelo.script);
  } else if (scriptUrl !== null) {
    fetchInto(scriptUrl, scriptFile, 'script'); // none: the game reports status 2
  }
});
