// window.QuintrelBridge for the page's scripts in the main frame:
// postMessage(text) hands one text to the bridge world's end of the channel
// (bridge_channel.js) as an event on the document, the one thing both worlds
// share.
(function () {
  'use strict';
  if (window.QuintrelBridge) {
    return;
  }
  window.QuintrelBridge = {
    postMessage: function (text) {
      document.dispatchEvent(new CustomEvent('qel-bridge-post', { detail: String(text) }));
    }
  };
})();
