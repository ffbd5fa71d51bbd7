// The bridge world's end of the channel (main frame only). This world shares
// the document with the page but none of its script objects, and only here is
// the web channel's transport: whatever the page does, a text reaches the
// client through these checks. A text longer than `limit` never leaves the
// page's process (the client would spend seconds on one message). With each
// text goes the time of the last real input in the page, while the page has
// the user's activation, else 0: methods that open something outside ask
// for it. Texts posted before the channel connects wait and go in order.
// The client runs this function with the web channel's client library
// inside one closure, so neither adds names to the world.
(function (QWebChannel, limit) {
  'use strict';
  if (window.__qelBridgeChannel || typeof qt === 'undefined' || !qt.webChannelTransport) {
    return;
  }
  window.__qelBridgeChannel = true;
  var gestureAt = 0;
  ['mousedown', 'pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (e.isTrusted) {
        gestureAt = performance.timeOrigin + e.timeStamp;
      }
    }, true);
  });
  var queue = [];
  var target = null;
  document.addEventListener('qel-bridge-post', function (e) {
    var text = e.detail;
    if (typeof text !== 'string' || text.length > limit) {
      return;
    }
    var active = navigator.userActivation && navigator.userActivation.isActive;
    var gesture = active ? gestureAt : 0;
    if (target) {
      target.postMessage(text, gesture);
    } else {
      queue.push([text, gesture]);
    }
  });
  var channel = new QWebChannel(qt.webChannelTransport, function (channel) {
    target = channel.objects.QuintrelBridge;
    var waiting = queue;
    queue = [];
    waiting.forEach(function (entry) { target.postMessage(entry[0], entry[1]); });
  });
  // A reply to a call the document before a reload made can arrive in this
  // one, where nobody waits for it: drop it instead of throwing.
  var handleResponse = channel.handleResponse;
  channel.handleResponse = function (message) {
    if (message && typeof channel.execCallbacks[message.id] === 'function') {
      handleResponse(message);
    }
  };
})
