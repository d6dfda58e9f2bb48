// The page's side of the browser build: the canvas, the save's storage, the text entry that
// opens a phone's keyboard, sound unlocked on the first gesture, and the automation driver's
// door for tests (window.lanefall.run).
(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const textEntry = document.getElementById('text-entry');

  Module.canvas = canvas;
  Module.preRun = Module.preRun || [];
  Module.setStatus = (text) => {
    status.textContent = text;
    status.style.display = text ? 'flex' : 'none';
  };
  Module.monitorRunDependencies = (left) => {
    if (left === 0) Module.setStatus('');
  };

  function showNotice(text) {
    notice.textContent = text;
    notice.style.display = 'block';
  }

  // --- The save: /save on IndexedDB, read back before the game starts.
  const storage = { kept: false, busy: false, again: false, failed: false };
  storage.persistSoon = () => {
    if (!storage.kept) return;
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    setTimeout(() => {
      FS.syncfs(false, (error) => {
        storage.busy = false;
        if (error && !storage.failed) {
          storage.failed = true;
          console.warn('Lanefall: the browser refused to store the save', error);
          showNotice('This browser stopped keeping the game\'s progress: it will be lost when the page closes.');
        }
        if (storage.again) {
          storage.again = false;
          storage.persistSoon();
        }
      });
    }, 0);
  };
  Module.lanefallStorage = storage;
  Module.preRun.push(() => {
    FS.mkdir('/save');
    let mounted = true;
    try {
      FS.mount(IDBFS, {}, '/save');
    } catch (error) {
      mounted = false;
    }
    if (!mounted || typeof indexedDB === 'undefined') {
      showNotice('This browser does not let the game keep its progress (a private window?): it will be lost when the page closes.');
      return;
    }
    addRunDependency('lanefall-save');
    FS.syncfs(true, (error) => {
      storage.kept = !error;
      if (error) {
        showNotice('This browser does not let the game keep its progress (a private window?): it will be lost when the page closes.');
      }
      removeRunDependency('lanefall-save');
    });
  });

  // --- Text entry: the game opens and closes it; what is typed reaches the game as SDL events.
  Module.lanefallPage = {
    drawingRatio: 1,  // the canvas's drawing-buffer pixels per CSS pixel, set by the game
    setTextEntry(active) {
      if (active) {
        textEntry.value = '';
        textEntry.focus({ preventScroll: true });
      } else if (document.activeElement === textEntry) {
        textEntry.blur();
      }
    },
  };
  textEntry.addEventListener('input', () => {
    Module.ccall('lanefall_text_entry_changed', null, ['string'], [textEntry.value]);
  });
  // Keys typed into the field are the field's: the game's own keyboard handling (on the window)
  // must not type them a second time. Enter confirms; Escape still goes to the game.
  textEntry.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') return;
    event.stopPropagation();
    if (event.key === 'Enter') {
      event.preventDefault();
      Module.ccall('lanefall_text_entry_submitted', null, [], []);
    }
  });
  textEntry.addEventListener('keyup', (event) => {
    if (event.key !== 'Escape') event.stopPropagation();
  });
  textEntry.addEventListener('keypress', (event) => event.stopPropagation());
  // A tap on the canvas while typing closes the phone's keyboard only if the game says so.
  canvas.addEventListener('touchstart', () => {
    if (document.activeElement === textEntry) textEntry.focus({ preventScroll: true });
  });

  // --- Sound: browsers start an AudioContext suspended until the player's first gesture. A
  // phone's browser counts the end of a touch as that gesture, not its start (which is all
  // the runtime's own resume listens for), so the page listens for both.
  const gestures = ['pointerup', 'touchend', 'mousedown', 'keydown'];
  function unlockAudio() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (context.state === 'suspended') context.resume();
    if (context.state === 'running') {
      gestures.forEach((name) => window.removeEventListener(name, unlockAudio, true));
    }
  }
  gestures.forEach((name) => window.addEventListener(name, unlockAudio, true));

  // No long-press menus, double-tap zoom or gesture zoom on the page.
  document.addEventListener('gesturestart', (event) => event.preventDefault());
  document.addEventListener('dblclick', (event) => event.preventDefault());

  // --- The automation driver, for tests: lanefall.run(script) -> the printed JSON objects.
  let chain = Promise.resolve();
  let finish = null;
  Module.lanefallAutomation = {
    finished(json) {
      const done = finish;
      finish = null;
      if (done) done(JSON.parse(json));
    },
  };
  let started;
  const ready = new Promise((resolve) => { started = resolve; });
  Module.postRun = Module.postRun || [];
  Module.postRun.push(() => started());
  Module.onAbort = (what) => {
    Module.setStatus('Lanefall stopped: ' + what);
  };
  window.lanefall = {
    ready,
    run(script) {
      const next = chain.then(() => ready).then(() => new Promise((resolve) => {
        finish = resolve;
        Module.ccall('lanefall_automation_run', null, ['string'], [script]);
      }));
      chain = next.catch(() => {});
      return next;
    },
  };
})();
