// The game's files come as packages made by emscripten's file packager (web/app/publish.py): "core"
// before the game starts, then one package per stage, fetched one after the other behind the menu. A
// stage the child opens before its package is there is fetched next, and the game's scene loader waits
// for it behind its cover (engine/platform/WebSceneFiles asks sceneReady here). What is fetched is
// also stored in this version's cache, which the service worker keeps for starts without a network.
(function () {
  'use strict';
  var build = window.bandstageBuild;
  var CACHE = 'bandstage-' + build.build;
  var preloaded = {};   // site name -> ArrayBuffer, until the package's loader takes it
  var state = {};       // package -> 'fetching' | 'ready' | 'failed'
  var progress = {};    // package -> {loaded, total}
  var waiters = {};     // package -> [callbacks]
  var queue = [];       // stages still to fetch behind the menu
  var wanted = null;    // the stage the game waits for, if any
  var background = false;

  // The packager's loaders ask for their data by site name: hand over what was fetched here.
  Module.getPreloadedPackage = function (name) {
    var data = preloaded[name] || null;
    delete preloaded[name];
    return data;
  };

  function store(url, data, type) {
    if (!window.caches) return Promise.resolve();
    var href = new URL(url, location.href).href;
    return caches.open(CACHE).then(function (cache) {
      return cache.put(href, new Response(data, { headers: { 'Content-Type': type } }));
    }).catch(function (e) { console.warn('not kept for offline use: ' + url + ': ' + e); });
  }

  // Fetches a file whole, telling onBytes(loaded) as it comes (bytes after decoding, as sizes counts).
  function fetchBytes(url, onBytes) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      var total = build.sizes[url] || 0;
      if (!response.body || !response.body.getReader || !total) {
        return response.arrayBuffer().then(function (b) { onBytes(b.byteLength); return b; });
      }
      var reader = response.body.getReader();
      var buffer = new Uint8Array(total), loaded = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            // A file cut short (or grown) is not this version's: fetched again rather than used.
            if (loaded !== total) throw new Error(url + ': ' + loaded + ' bytes of ' + total);
            return buffer.buffer;
          }
          if (loaded + r.value.length <= total) buffer.set(r.value, loaded);
          loaded += r.value.length;
          onBytes(loaded);
          return pump();
        });
      }
      return pump();
    });
  }

  // A script's text is fetched at once (any number side by side, whatever the order they run in) and
  // run when asked: the first download then waits for no chain of requests.
  var scripts = {};
  function scriptText(url) {
    if (!scripts[url]) {
      scripts[url] = fetch(url).then(function (r) {
        if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
        return r.text();
      });
      scripts[url].catch(function () { delete scripts[url]; });
    }
    return scripts[url];
  }
  function loadScript(url) {
    return scriptText(url).then(function (text) {
      var s = document.createElement('script');
      s.textContent = text + '\n//# sourceURL=' + url;
      document.body.appendChild(s);  // runs now
    });
  }

  // Fetches a package's data; then its loader, which puts the files into the page's file system
  // (before the game runs for "core", at once afterwards).
  function fetchPackage(name) {
    if (state[name] === 'fetching' || state[name] === 'ready') return;
    var p = build.packages[name];
    state[name] = 'fetching';
    progress[name] = { loaded: 0, total: build.sizes[p.data] || 1 };
    var data;
    scriptText(p.loader);
    fetchBytes(p.data, function (n) { progress[name].loaded = n; })
      .then(function (bytes) {
        data = bytes;
        preloaded[p.data] = bytes;
        return loadScript(p.loader);
      })
      .then(function () {
        state[name] = 'ready';
        progress[name].loaded = progress[name].total;
        // Stored after the files are in: the stored copy is the one the game read.
        store(p.data, data, 'application/octet-stream');
        (waiters[name] || []).forEach(function (f) { f(); });
        delete waiters[name];
        // The browser's decoding ahead of need takes up the sounds this package has brought.
        if (window.Module && Module._bs_web_sounds_arrived) Module._bs_web_sounds_arrived();
        next();
      })
      .catch(function (e) {
        state[name] = 'failed';
        console.warn('package ' + name + ': ' + e.message);
        // Tried again a little later (a tablet that lost its network for a moment).
        setTimeout(function () {
          delete state[name];
          if (name === 'core' || wanted || background) fetchPackage(name);
        }, 3000);
      });
  }

  // One package at a time: the ones the game waits for, then the queue.
  function next() {
    if (!background) return;
    if (Object.keys(state).some(function (n) { return state[n] === 'fetching'; })) return;
    var missing = (wanted ? wanted.packages : []).concat(queue).filter(function (n) { return state[n] !== 'ready'; });
    queue = queue.filter(function (n) { return state[n] !== 'ready'; });
    if (missing.length) fetchPackage(missing[0]);
    else if (allReady()) keepForOffline();
  }

  function allReady() {
    return Object.keys(build.packages).every(function (n) { return state[n] === 'ready'; });
  }

  // Once every package is in (and stored), the service worker keeps this version.
  var registered = false;
  function keepForOffline() {
    if (registered || !navigator.serviceWorker) return;
    registered = true;
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('service worker: ' + e); });
  }

  window.bandstageApp = {
    fetchPackage: fetchPackage,
    store: store,
    fetchBytes: fetchBytes,
    loadScript: loadScript,
    scriptText: scriptText,
    whenReady: function (name, f) {
      if (state[name] === 'ready') f();
      else (waiters[name] = waiters[name] || []).push(f);
    },
    progress: function (names) {
      var loaded = 0, total = 0;
      names.forEach(function (n) {
        var p = progress[n];
        var size = build.sizes[build.packages[n].data] || 0;
        total += size;
        loaded += p ? Math.min(p.loaded, size) : 0;
      });
      return total ? loaded / total : 1;
    },
    // The menu is up: the stages come one after the other, the one the child opens first.
    startBackground: function () {
      background = true;
      // "band" (the musicians every stage shares) first, then the stages' own, in the menu's order.
      queue = build.order.filter(function (n) { return n !== 'core'; });
      next();
    },
    // Asked by the game before it opens a scene: true when its files are in the file system. A stage
    // whose package is missing is fetched now (ahead of the others) and shown as awaited.
    sceneReady: function (scene) {
      var missing = (build.scenes[scene] || []).filter(function (n) { return state[n] !== 'ready'; });
      if (!missing.length) {
        if (wanted && wanted.scene === scene) wanted = null;
        return true;
      }
      wanted = { scene: scene, packages: build.scenes[scene] };
      // One at a time still: the first missing one now, unless another of them is on its way.
      if (!missing.some(function (n) { return state[n] === 'fetching'; })) {
        queue = queue.filter(function (n) { return n !== missing[0]; });
        fetchPackage(missing[0]);
      }
      return false;
    },
    // The packages of the scene the game waits for (null when it waits for none).
    waitingFor: function () {
      if (!wanted) return null;
      var done = wanted.packages.every(function (n) { return state[n] === 'ready'; });
      return done ? null : wanted.packages;
    },
    state: function (name) { return state[name] || 'missing'; },
    allReady: allReady,
  };
})();
