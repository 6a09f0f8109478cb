// One tab keeps the game's store, as one desktop copy keeps its data folder: a second tab of
// the same site is told so and starts no game (so it never loads, and never saves over, the
// first one's progress) until the first tab has closed.
//
// The store is held with the Web Locks API for the whole life of the tab; the browser lets go
// of it when the tab closes or crashes. A browser without Web Locks asks the other tabs over a
// BroadcastChannel instead.
'use strict';

window.wingbeatSingleTab = (() => {
  const kStoreName = 'wingbeat-store';
  // How long a tab waits for a holder to answer on the BroadcastChannel, milliseconds.
  const kHolderAnswerMs = 300;

  const forever = () => new Promise(() => {});

  function holdWithLocks(onWaiting) {
    return new Promise((resolve) => {
      navigator.locks.request(kStoreName, { ifAvailable: true }, (lock) => {
        if (lock) {
          resolve();
          return forever();
        }
        onWaiting();
        navigator.locks.request(kStoreName, () => {
          resolve();
          return forever();
        });
        return undefined;
      });
    });
  }

  function holdWithChannel(onWaiting) {
    const channel = new BroadcastChannel(kStoreName);
    let holding = false;
    channel.addEventListener('message', (event) => {
      if (holding && event.data === 'who-holds') channel.postMessage('held');
    });
    return new Promise((resolve) => {
      let waiting = false;
      const ask = () => {
        let answered = false;
        const listen = (event) => {
          if (event.data === 'held') answered = true;
        };
        channel.addEventListener('message', listen);
        channel.postMessage('who-holds');
        setTimeout(() => {
          channel.removeEventListener('message', listen);
          if (answered) {
            if (!waiting) onWaiting();
            waiting = true;
            return;
          }
          holding = true;
          window.addEventListener('pagehide', () => channel.postMessage('released'));
          resolve();
        }, kHolderAnswerMs);
      };
      channel.addEventListener('message', (event) => {
        if (!holding && waiting && event.data === 'released') ask();
      });
      ask();
    });
  }

  // Resolves once this tab holds the store; calls onWaiting() first when another tab holds it.
  // Without either API (a very old browser) the tab takes the store unasked.
  function holdStore(onWaiting) {
    if (navigator.locks && navigator.locks.request) return holdWithLocks(onWaiting);
    if (window.BroadcastChannel) return holdWithChannel(onWaiting);
    return Promise.resolve();
  }

  return { holdStore };
})();
