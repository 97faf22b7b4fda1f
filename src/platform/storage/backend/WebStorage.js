// The browser build's persistent data directory (linked with --js-library).
//
// The directory the game resolves on its own (HOME/.local/share/housecat) is
// an IndexedDB-backed file system: before main() runs, what the browser kept
// is read back into it; after that the game reads and writes plain files.
// A file reaches IndexedDB when it is synced (fsync), and each sync stores
// every changed file of the directory in one IndexedDB transaction, so what
// the desktop makes durable with fsync is durable here at the same moment:
// the save file's write-then-rename and each settings commit are whole or
// absent after a reload, never half.
mergeInto(LibraryManager.library, {
  $HcStorage__deps: ['$FS', '$IDBFS'],
  $HcStorage__postset: 'addOnPreRun(function() { HcStorage.mount(); });',
  $HcStorage: {
    dir: '/home/web_user/.local/share/housecat',
    // The last time stamp given to a synced file, in milliseconds.
    lastStamp: 0,
    mount: function() {
      FS.mkdirTree(HcStorage.dir);
      FS.mount(IDBFS, {}, HcStorage.dir);
      addRunDependency('housecat-storage');
      FS.syncfs(true, function(error) {
        // Without IndexedDB (a private window that forbids it) the directory
        // still works for this visit; each save then reports it was not kept.
        if (error) err('housecat: the browser keeps no files here (' + error + '); progress lasts for this visit only');
        removeRunDependency('housecat-storage');
      });
    },
  },

  // fsync: wait until the directory is in IndexedDB. IndexedDB is told what
  // changed by the files' time stamps, which have millisecond steps: two
  // writes of one file within a millisecond would look unchanged to the
  // second sync, so the synced file gets a stamp of its own, later than any
  // given before.
  fd_sync__sig: 'ii',
  fd_sync__deps: ['$HcStorage', '$SYSCALLS', '$Asyncify'],
  fd_sync: function(fd) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    return Asyncify.handleSleep(function(wakeUp) {
      var mount = stream.node.mount;
      if (!mount.type.syncfs) {
        wakeUp(0);
        return;
      }
      HcStorage.lastStamp = Math.max(Date.now(), HcStorage.lastStamp + 1);
      stream.node.timestamp = HcStorage.lastStamp;
      mount.type.syncfs(mount, false, function(error) {
        wakeUp(error ? {{{ cDefine('EIO') }}} : 0);
      });
    });
  },
});
