// Before the game starts: the save folder is an IndexedDB mount, filled from the browser's storage
// first, so the game reads the progress of earlier visits.
Module.preRun = (Module.preRun || []).concat(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('saves');
  FS.syncfs(true, function (error) {
    if (error) err('rollpath: saved progress could not be read from the browser: ' + error);
    removeRunDependency('saves');
  });
});
