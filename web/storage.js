// The player's settings and progress live in a file the game writes with SQLite. In the page that
// file sits in an IndexedDB-backed folder: it is read back before the game starts and written out
// after each save of the store and whenever the page is hidden (a phone may end a hidden tab
// without warning).
(function () {
  var storeDir = '/home/web_user/.local/share/podium';
  var syncing = false, again = false;

  Module.podiumStore = { saves: 0, lastError: null, idle: true };

  Module.podiumSyncStore = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    Module.podiumStore.idle = false;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        Module.podiumStore.lastError = String(err);
        console.error('cannot save the progress in the browser: ' + err);
      } else {
        Module.podiumStore.saves++;
      }
      if (again) { again = false; Module.podiumSyncStore(); return; }
      Module.podiumStore.idle = true;
    });
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree(storeDir);
    FS.mount(IDBFS, {}, storeDir);
    addRunDependency('podium-store');
    FS.syncfs(true, function (err) {
      // Without IndexedDB (private modes of some browsers) the game still runs; progress lasts
      // until the page closes.
      if (err) console.error('cannot read the saved progress: ' + err);
      removeRunDependency('podium-store');
    });
  });

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState !== 'hidden' || !Module.calledRun) return;
    Module._PodiumFlushStore();
    Module.podiumSyncStore();
  });
})();
