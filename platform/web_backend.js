// The browser side of web_backend.cpp: the canvas, the pointer, the title
// and full screen. The page hands its canvas over as Module.canvas (the
// element with id "screen" otherwise) and may give Module.toggleFullScreen,
// which the page's own full-screen button uses too; it may call
// Module.zoom(steps) for zoom buttons of its own.
mergeInto(LibraryManager.library, {
  // width and height: the screen's, as the program gives them (pc_machine.h).
  $webPicture: { canvas: null, context: null, image: null, pixels: 0, width: 0, height: 0 },

  // The program's sleeps. A short one's timer is set from a message
  // handler, never from the previous timer's callback: timers set in a
  // chain from timer callbacks are held to 4 ms at least, which would make a
  // 2 ms sleep take twice as long and cost the player frames. Longer ones
  // set their timer at once, which saves the browser a task. WebWakeUp ends
  // a sleep early (new input), once the browser's event handler has returned.
  $webSleep: { channel: null, sleep: 0, milliseconds: 0, timer: 0, wake: null },

  // While the program sleeps the runtime must stay (kept alive), and its
  // end inside the woken program (exit) is the runtime's to handle.
  WebSleep__deps: [
    '$webSleep',
    '$callUserCallback',
    '$runtimeKeepalivePush',
    '$runtimeKeepalivePop',
  ],
  WebSleep: function (milliseconds) {
    Asyncify.handleSleep(function (wakeUp) {
      runtimeKeepalivePush();
      webSleep.sleep += 1;
      webSleep.milliseconds = milliseconds;
      webSleep.wake = function () {
        webSleep.wake = null;
        clearTimeout(webSleep.timer);
        runtimeKeepalivePop();
        callUserCallback(wakeUp);
      };
      if (milliseconds >= 4) {
        webSleep.timer = setTimeout(webSleep.wake, milliseconds);
        return;
      }
      if (!webSleep.channel) {
        webSleep.channel = new MessageChannel();
        webSleep.channel.port1.onmessage = function (event) {
          // Only for the sleep that sent it: an earlier one may have ended early.
          if (webSleep.wake && event.data === webSleep.sleep) {
            webSleep.timer = setTimeout(webSleep.wake, webSleep.milliseconds);
          }
        };
      }
      webSleep.channel.port2.postMessage(webSleep.sleep);
    });
  },

  WebWakeUp__deps: ['$webSleep'],
  WebWakeUp: function () {
    if (webSleep.wake)
      queueMicrotask(function () {
        if (webSleep.wake) webSleep.wake();
      });
  },

  WebPreparePicture__deps: ['$webPicture'],
  WebPreparePicture: function (width, height) {
    webPicture.width = width;
    webPicture.height = height;
    var canvas = Module['canvas'] || document.getElementById('screen');
    Module['canvas'] = canvas;
    webPicture.canvas = canvas;
    webPicture.context = canvas.getContext('2d', { alpha: false });
    // The right button works the map; the browser's menu would be in the way.
    canvas.oncontextmenu = function (event) {
      event.preventDefault();
    };
    // For the page's zoom buttons: steps in (positive) or out (negative),
    // as the player's own '+' and '-' keys.
    Module['zoom'] = function (steps) {
      Module['_WebZoom'](steps | 0);
    };
  },

  WebShowPicture__deps: ['$webPicture'],
  WebShowPicture: function (shown) {
    webPicture.canvas.style.visibility = shown ? 'visible' : 'hidden';
  },

  // Of the screen's RGBA pixels at the given address of the program's
  // memory, the rectangle given (the rest is on the canvas already). The
  // image is made anew only when the memory has grown (a new buffer).
  WebDrawPicture__deps: ['$webPicture'],
  WebDrawPicture: function (pixels, x, y, width, height) {
    if (
      !webPicture.image ||
      webPicture.image.data.buffer !== HEAPU8.buffer ||
      webPicture.pixels !== pixels
    ) {
      webPicture.image = new ImageData(
        new Uint8ClampedArray(HEAPU8.buffer, pixels, webPicture.width * webPicture.height * 4),
        webPicture.width,
        webPicture.height,
      );
      webPicture.pixels = pixels;
    }
    webPicture.context.putImageData(webPicture.image, 0, 0, x, y, width, height);
  },

  WebShowPointer__deps: ['$webPicture'],
  WebShowPointer: function (shown) {
    webPicture.canvas.style.cursor = shown ? 'default' : 'none';
  },

  // Inside the key handler, so that the browser grants full screen.
  WebToggleFullScreen__deps: ['$webPicture'],
  WebToggleFullScreen: function () {
    if (Module['toggleFullScreen']) {
      Module['toggleFullScreen']();
    } else if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      webPicture.canvas.requestFullscreen();
    }
  },

  // The picture pixel (column, row) under a position in the page; outside
  // the picture beyond its edges.
  WebPicturePixel__deps: ['$webPicture'],
  WebPicturePixel: function (clientX, clientY, column, row) {
    var rect = webPicture.canvas.getBoundingClientRect();
    var x =
      rect.width > 0 ? Math.floor(((clientX - rect.left) * webPicture.width) / rect.width) : 0;
    var y =
      rect.height > 0 ? Math.floor(((clientY - rect.top) * webPicture.height) / rect.height) : 0;
    HEAP32[column >> 2] = x;
    HEAP32[row >> 2] = y;
  },

  // Counts the program's retrace waits, one for each pass while it
  // animates, as Module.retraceWaits: the page draws only the pictures that
  // changed, so its drawing alone does not tell the program's frame rate.
  WebRetraceWaited: function () {
    Module['retraceWaits'] = (Module['retraceWaits'] || 0) + 1;
  },

  WebSetTitle: function (title) {
    document.title = UTF8ToString(title);
  },
});
