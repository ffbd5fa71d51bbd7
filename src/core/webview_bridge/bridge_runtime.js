// The page side of the client bridge: window.JSBridge. Installed at the start
// of every document (and again at each navigation step; a second run leaves
// the first installation, with its pending calls and listeners, in place).
(function () {
  'use strict';
  if (window.JSBridge && window.JSBridge.__installed) {
    return;
  }

  // Keyed by texts the page and the client choose: without a prototype, a
  // call id or event name such as "constructor" is just a key.
  var pending = Object.create(null);
  var listeners = Object.create(null);
  var sequence = 0;

  // The longest message the client takes (longer ones never leave the page).
  var LIMIT = __QEL_MESSAGE_LIMIT__;

  // null when posted, else the failure the call is rejected with.
  function post(message) {
    var channel = window.QuintrelBridge;
    if (!channel || typeof channel.postMessage !== 'function') {
      return { code: 500, msg: 'native bridge unavailable' };
    }
    try {
      var text = JSON.stringify(message);
      if (text.length > LIMIT) {
        return { code: 1001, msg: 'message too large' };
      }
      channel.postMessage(text);
      return null;
    } catch (e) {
      return { code: 500, msg: 'native bridge unavailable' };
    }
  }

  function call(method, params) {
    return new Promise(function (resolve, reject) {
      sequence += 1;
      var callId = 'c_' + Date.now() + '_' + sequence;
      pending[callId] = { resolve: resolve, reject: reject };
      var failure = post({ callId: callId, method: method, params: params || {} });
      if (failure) {
        delete pending[callId];
        reject(failure);
      }
    });
  }

  function on(event, fn) {
    (listeners[event] = listeners[event] || []).push(fn);
    return function off() {
      var list = listeners[event];
      if (list) {
        listeners[event] = list.filter(function (f) { return f !== fn; });
      }
    };
  }

  function emit(event, data) {
    return call('event.emit', { event: event, data: data });
  }

  function onNative(payload) {
    var message = payload;
    if (typeof payload === 'string') {
      try {
        message = JSON.parse(payload);
      } catch (e) {
        return;
      }
    }
    if (!message) {
      return;
    }
    if (message.callId) {
      var entry = pending[message.callId];
      if (!entry) {
        return;
      }
      delete pending[message.callId];
      if (message.code === 0) {
        entry.resolve(message.data);
      } else {
        entry.reject({ code: message.code, msg: message.msg, data: message.data });
      }
      return;
    }
    if (message.type === 'event' && message.event) {
      var list = listeners[message.event];
      if (!list) {
        return;
      }
      list.slice().forEach(function (fn) {
        try {
          fn(message.data);
        } catch (e) {
          // One failing listener does not keep the others from hearing.
        }
      });
    }
  }

  window.JSBridge = {
    __installed: true,
    version: '1.0',
    call: call,
    on: on,
    emit: emit,
    _onNative: onNative
  };
  window.__BRIDGE_INSTALLED__ = true;
  try {
    window.dispatchEvent(new Event('JSBridgeReady'));
  } catch (e) {
    // A page without DOM events still has the bridge.
  }
})();
