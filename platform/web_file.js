// The browser side of dos_file.cpp's waiting read: a movie that the page
// is still receiving is a file of the player's own file system that the
// page appends to as its bytes come. The page gives Module.fileArrival(node)
// (the file's node in that file system): for such a file a promise that
// settles once more bytes have come (true) or once the file is whole
// (false); for any other file null, and its end is its end.
mergeInto(LibraryManager.library, {
  // While the program waits the runtime must stay (kept alive), and its
  // end inside the woken program (exit) is the runtime's to handle.
  WebFileWait__deps: ['$FS', '$callUserCallback', '$runtimeKeepalivePush', '$runtimeKeepalivePop'],
  WebFileWait: function (fd) {
    return Asyncify.handleSleep(function (wakeUp) {
      var stream = FS.getStream(fd);
      var arrival = stream && Module['fileArrival'] ? Module['fileArrival'](stream.node) : null;
      if (!arrival) {
        wakeUp(0);
        return;
      }
      runtimeKeepalivePush();
      arrival.then(function (more) {
        runtimeKeepalivePop();
        callUserCallback(function () {
          wakeUp(more ? 1 : 0);
        });
      });
    });
  },
});
