// The page's side of the game, linked into its script: audio that starts with the first tap, the
// save folder kept in IndexedDB, the phone's vibrator.
mergeInto(LibraryManager.library, {
  // SDL's browser audio calls this on the context it makes. Browsers let a context start only in a
  // gesture's end (touchend, pointerup, a key), not at touchstart, so it listens until it runs.
  $autoResumeAudioContext: function (ctx) {
    var events = ['touchend', 'pointerup', 'keydown'];
    function resume() {
      if (ctx.state === 'suspended') {
        ctx.resume();
        return;
      }
      events.forEach(function (name) { document.removeEventListener(name, resume, true); });
    }
    events.forEach(function (name) { document.addEventListener(name, resume, true); });
  },

  // Copies the save folder to IndexedDB. A save made while a copy is on its way is copied after it.
  rollpath_sync_saves__deps: ['$FS', '$IDBFS', '$autoResumeAudioContext', '$dynCall'],
  rollpath_sync_saves: function () {
    var state = Module.rollpathSaves = Module.rollpathSaves || { busy: false, again: false, stored: 0 };
    if (state.busy) {
      state.again = true;
      return;
    }
    state.busy = true;
    FS.syncfs(false, function (error) {
      state.busy = false;
      if (error) err('rollpath: the save could not be stored in the browser: ' + error);
      else state.stored++;
      if (state.again) {
        state.again = false;
        _rollpath_sync_saves();
      }
    });
  },

  rollpath_vibrate: function (milliseconds) {
    if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate(milliseconds);
  },
});
