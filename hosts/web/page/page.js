// The page's start, in order: can this browser run the game (WebAssembly, IndexedDB)? Does this
// tab hold the store (single_tab.js)? Then the offline copy is registered and the game's
// script is loaded, with a bar for its download. Afterwards: the full-screen button, and the
// sound, which a browser lets start only on a tap.
'use strict';

(() => {
  // The game's script (it fetches wingbeat.wasm and wingbeat.data beside itself).
  const kGameScript = 'wingbeat.js';
  const kServiceWorker = 'service_worker.js';

  const loading = document.getElementById('loading');
  const loadingFill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const notice = document.getElementById('notice');
  const fullscreenButton = document.getElementById('fullscreen');
  const canvas = document.getElementById('canvas');

  // The game's window: the design size in pixels, which the CSS box scales to the screen
  // (page.css). The art is drawn for 640x1136, so more pixels than that (a phone's box times
  // its pixel ratio) would add no detail; a smaller box gets the art's whole detail, sampled
  // down by the browser. The page's address adds the rest (?server=, ?script=: host.js).
  const kGameArguments = ['--window-size', '640x1136'];

  function showNotice(title, text) {
    loading.hidden = true;
    document.getElementById('notice-title').textContent = title;
    document.getElementById('notice-text').textContent = text;
    notice.hidden = false;
  }

  function showProgress(fraction, text) {
    const percent = Math.round(Math.min(Math.max(fraction, 0), 1) * 100);
    loadingFill.style.width = `${percent}%`;
    loading.setAttribute('aria-valuenow', String(percent));
    loadingText.textContent = text;
  }

  // Opens and deletes a scratch database: some private windows have indexedDB but refuse to
  // open anything.
  function indexedDbWorks() {
    const kProbe = 'wingbeat-probe';
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(kProbe);
      } catch {
        resolve(false);
        return;
      }
      request.onerror = () => resolve(false);
      request.onsuccess = () => {
        request.result.close();
        indexedDB.deleteDatabase(kProbe);
        resolve(true);
      };
    });
  }

  async function missingFeature() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      return 'Wingbeat runs on WebAssembly, which this browser lacks or has turned off. ' +
        'Open the page in an up-to-date Chrome, Firefox, Safari or Edge.';
    }
    if (!window.indexedDB || !(await indexedDbWorks())) {
      return 'Wingbeat keeps your best score and continues in this browser\'s storage ' +
        '(IndexedDB), which is turned off here (a private window, or storage blocked for ' +
        'this site). Allow site data, or open the page in a normal window.';
    }
    return '';
  }

  // The offline copy: after the first visit every file of the page comes from the service
  // worker's cache. Only where the browser allows one (https, or this machine).
  function registerOfflineCopy() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register(kServiceWorker).catch((error) => {
      console.warn(`wingbeat: no offline copy: ${error.message}`);
    });
  }

  // Emscripten reports the data download as "Downloading data... (LOADED/TOTAL)".
  function followStatus(text) {
    const bytes = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
    if (bytes) showProgress(Number(bytes[1]) / Number(bytes[2]), 'Loading the game…');
    else if (text) showProgress(1, 'Starting…');
  }

  // A browser starts sound only inside a tap or key press. The game's sound opens suspended;
  // the first tap resumes it (the same tap flaps: the game receives it as usual). Touchend and
  // pointerup count too: a phone does not let a touchstart start sound.
  function resumeSoundOnFirstTap() {
    const kEvents = ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown'];
    const resume = () => {
      const context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
      if (!context) return;
      if (context.state === 'suspended') context.resume();
      if (context.state === 'running') {
        for (const type of kEvents) window.removeEventListener(type, resume, true);
      }
    };
    for (const type of kEvents) window.addEventListener(type, resume, true);
  }

  function setUpFullscreen() {
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || !(document.fullscreenEnabled || document.webkitFullscreenEnabled)) return;
    const update = () => {
      fullscreenButton.hidden = Boolean(document.fullscreenElement || document.webkitFullscreenElement);
    };
    fullscreenButton.addEventListener('click', async () => {
      try {
        await request.call(root, { navigationUI: 'hide' });
        // Phones turn the page upright when the browser allows it (only in full screen).
        await screen.orientation?.lock?.('portrait').catch(() => {});
      } catch (error) {
        console.warn(`wingbeat: no full screen: ${error.message}`);
      }
      canvas.focus();
    });
    document.addEventListener('fullscreenchange', update);
    document.addEventListener('webkitfullscreenchange', update);
    update();
  }

  function startGame() {
    showProgress(0, 'Loading the game…');
    window.Module = Object.assign(window.Module || {}, {
      canvas,
      arguments: kGameArguments.slice(),
      setStatus: followStatus,
      postRun: [
        () => {
          canvas.classList.add('letterboxed');
          loading.hidden = true;
          canvas.focus();
        },
      ],
      onAbort: (what) => showNotice('Wingbeat stopped', `The game stopped with an error: ${what}`),
    });
    const script = document.createElement('script');
    script.src = kGameScript;
    script.async = true;
    script.onerror = () =>
      showNotice('Wingbeat could not load', 'The game\'s files did not download. Check the ' +
        'connection and reload the page.');
    document.body.appendChild(script);
  }

  async function boot() {
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    const missing = await missingFeature();
    if (missing) {
      showNotice('This browser cannot run Wingbeat', missing);
      return;
    }
    await window.wingbeatSingleTab.holdStore(() =>
      showNotice('Wingbeat is open in another tab',
        'Another tab of this browser is playing Wingbeat and keeps your progress. Play on ' +
        'there, or close it: this tab starts the game as soon as that one has closed.'));
    notice.hidden = true;
    loading.hidden = false;
    registerOfflineCopy();
    setUpFullscreen();
    resumeSoundOnFirstTap();
    startGame();
  }

  boot();
})();
