// A sync of a file (fsync) waits until the browser's storage holds it, and
// fails (EIO) when the storage refused it, so a save that the storage did not
// keep is told as a failed save.
mergeInto(LibraryManager.library, {
  fd_sync: function (fd) {
    return Asyncify.handleSleep(function (wakeUp) {
      var stream = FS.getStream(fd);
      if (!stream) {
        wakeUp(8); // EBADF
        return;
      }
      Module.mk52.storage.synced(stream.path).then(function (ok) { wakeUp(ok ? 0 : 29); }, // EIO
                                                   function () { wakeUp(29); });
    });
  },
});
