// window.QuintrelBridge for the main frame: postMessage(text) hands one text
// to the client over the web channel. The channel connects a moment after
// the document starts; texts posted before that wait and go in order.
// The client runs this function with the web channel's client library
// inside one closure, so neither adds names to the page.
(function (QWebChannel) {
  'use strict';
  if (window.QuintrelBridge || typeof qt === 'undefined' || !qt.webChannelTransport) {
    return;
  }
  var queue = [];
  var target = null;
  window.QuintrelBridge = {
    postMessage: function (text) {
      text = String(text);
      if (target) {
        target.postMessage(text);
      } else {
        queue.push(text);
      }
    }
  };
  var channel = new QWebChannel(qt.webChannelTransport, function (channel) {
    target = channel.objects.QuintrelBridge;
    var waiting = queue;
    queue = [];
    waiting.forEach(function (text) { target.postMessage(text); });
  });
  // A reply to a call the document before a reload made can arrive in this
  // one, where nobody waits for it: drop it instead of throwing in the page.
  var handleResponse = channel.handleResponse;
  channel.handleResponse = function (message) {
    if (message && typeof channel.execCallbacks[message.id] === 'function') {
      handleResponse(message);
    }
  };
})
