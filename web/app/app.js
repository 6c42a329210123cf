// Starts the game in the page: shows the game's own loading picture with a progress bar a child can
// follow (no numbers), fetches the code and the first package (and the stage the address names, if
// any) at once, then starts the game and hands the stages to packages.js to fetch behind the menu.
// While the game waits for a stage's package, the same bar shows over the game's loading cover.
(function () {
  'use strict';
  var build = window.bandstageBuild;
  var app = window.bandstageApp;
  var names = build.names;
  Module.locateFile = function (name) { return names[name] || name; };
  // The runtime's own status words ("Running...") are not for a child: only problems are shown (the
  // shell's bandstageProblem shows its box again).
  Module.setStatus = function () {};
  document.getElementById('status').style.display = 'none';

  var style = document.createElement('style');
  style.textContent = [
    '#bs-loading { position: fixed; inset: 0; z-index: 5; display: flex; align-items: flex-end;',
    '  justify-content: center; background: ' + build.colour + ' center / cover no-repeat;',
    '  transition: opacity 0.4s; pointer-events: none; }',
    '#bs-waiting { position: fixed; inset: 0; z-index: 5; display: none; align-items: flex-end;',
    '  justify-content: center; pointer-events: none; }',
    '#bs-loading.bs-gone { opacity: 0; }',
    '.bs-track { position: relative; width: min(60vw, 640px); height: max(3.2vh, 18px); margin-bottom: 9vh;',
    '  border-radius: 999px; background: rgba(255,255,255,0.6); border: max(0.5vh, 3px) solid #fff;',
    '  box-shadow: 0 0.6vh 1.5vh rgba(0,0,0,0.35); }',
    '.bs-fill { position: absolute; left: 0; top: 0; bottom: 0; width: 0; border-radius: 999px;',
    '  background: linear-gradient(#6fdcff, #1f7cff); transition: width 0.25s; }',
    '.bs-dot { position: absolute; top: 50%; width: max(5vh, 28px); height: max(5vh, 28px);',
    '  margin: calc(max(5vh, 28px) / -2) 0 0 calc(max(5vh, 28px) / -2); border-radius: 50%;',
    '  background: radial-gradient(circle at 35% 35%, #fff, #ffd23f 45%, #f08c00);',
    '  box-shadow: 0 0.4vh 1vh rgba(0,0,0,0.4); left: 0; transition: left 0.25s;',
    '  animation: bs-bounce 0.6s ease-in-out infinite alternate; }',
    '@keyframes bs-bounce { from { transform: translateY(-35%); } to { transform: translateY(35%); } }',
    '#status { z-index: 6; }',
  ].join('\n');
  document.head.appendChild(style);

  function makeBar(overGame) {
    var box = document.createElement('div');
    box.id = overGame ? 'bs-waiting' : 'bs-loading';
    box.innerHTML = '<div class="bs-track"><div class="bs-fill"></div><div class="bs-dot"></div></div>';
    box.setAttribute('role', 'progressbar');
    box.setAttribute('aria-label', 'Loading');
    document.body.appendChild(box);
    var fill = box.querySelector('.bs-fill'), dot = box.querySelector('.bs-dot');
    return {
      box: box,
      show: function (fraction) {
        var pct = Math.max(0, Math.min(1, fraction)) * 100;
        fill.style.width = pct + '%';
        dot.style.left = pct + '%';
        box.setAttribute('aria-valuenow', Math.round(pct));
      },
    };
  }
  var loading = makeBar(false);
  // The loading picture is fetched once: shown here, and handed to the game's file system as its
  // loader's cover (the first package leaves it out).
  var picture = retrying(function () { return app.fetchBytes(names['loading.png'], function () {}); }).then(function (bytes) {
    loading.box.style.backgroundImage = 'url("' + URL.createObjectURL(new Blob([bytes], { type: 'image/png' })) + '")';
    loading.box.dataset.picture = names['loading.png'];
    return bytes;
  });
  var problem = window.bandstageProblem;
  window.bandstageProblem = function (text) {
    loading.box.style.display = 'none';
    problem(text);
  };

  var first = ['core'];
  var asked = new URLSearchParams(location.search).get('scene');
  if (asked && build.scenes[asked]) first = first.concat(build.scenes[asked]);
  var wasmUrl = names['bandstage.wasm'];
  var wasmLoaded = 0, wasmTotal = build.sizes[wasmUrl];

  function retrying(what) {
    return what().catch(function (e) {
      console.warn(e.message + ' (trying again)');
      return new Promise(function (r) { setTimeout(r, 3000); }).then(function () { return retrying(what); });
    });
  }
  // The code compiles while it downloads; the bytes also go to this version's cache.
  var wasmModule = retrying(function () {
    return fetch(wasmUrl).then(function (response) {
      if (!response.ok) throw new Error(wasmUrl + ': HTTP ' + response.status);
      if (!response.body || !WebAssembly.compileStreaming) {
        return response.arrayBuffer().then(function (bytes) {
          wasmLoaded = bytes.byteLength;
          app.store(wasmUrl, bytes, 'application/wasm');
          return WebAssembly.compile(bytes);
        });
      }
      var branches = response.body.tee();
      var counted = new Response(branches[0]).body.getReader();
      var chunks = [];
      (function pump() {
        counted.read().then(function (r) {
          if (r.done) {
            new Blob(chunks).arrayBuffer().then(function (b) { app.store(wasmUrl, b, 'application/wasm'); });
            return;
          }
          chunks.push(r.value);
          wasmLoaded += r.value.length;
          pump();
        });
      })();
      return WebAssembly.compileStreaming(new Response(branches[1], { headers: { 'Content-Type': 'application/wasm' } }));
    });
  }).then(function (m) {
    performance.mark('bandstage:code-compiled');
    return m;
  });
  Module.instantiateWasm = function (imports, done) {
    wasmModule.then(function (m) { return WebAssembly.instantiate(m, imports); })
      .then(function (instance) { done(instance, null); })
      .catch(function (e) { window.bandstageProblem('The game could not start: ' + e.message); });
    return {};
  };
  first.forEach(app.fetchPackage);

  var started = false;
  function firstProgress() {
    var total = wasmTotal, loaded = Math.min(wasmLoaded, wasmTotal);
    first.forEach(function (n) {
      var size = build.sizes[build.packages[n].data];
      total += size;
      loaded += app.progress([n]) * size;
    });
    return total ? loaded / total : 1;
  }
  (function step() {
    if (started) return;
    loading.show(firstProgress());
    requestAnimationFrame(step);
  })();

  var before = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    performance.mark('bandstage:runtime-ready');
    if (before) before();
    started = true;
    loading.show(1);
    loading.box.classList.add('bs-gone');
    setTimeout(function () { loading.box.style.display = 'none'; }, 450);
    // The stages follow once the intro has handed over (the menu is up, or a stage the address names).
    var menuUp = setInterval(function () {
      var scene = Module._bs_web_active_scene ? UTF8ToString(Module._bs_web_active_scene()) : 'MainMenu';
      if (scene === '' || scene === 'Intro') return;
      clearInterval(menuUp);
      app.startBackground();
    }, 100);
    watchWaiting();
  };

  app.scriptText(names['bandstage.js']);
  Promise.all([wasmModule, picture].concat(first.map(function (n) {
    return new Promise(function (r) { app.whenReady(n, r); });
  }))).then(function (got) {
    performance.mark('bandstage:first-download-done');
    Module.preRun.push(function () {
      var path = build.loadingPicture;
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, new Uint8Array(got[1]));
    });
    return retrying(function () { return app.loadScript(names['bandstage.js']); });
  });

  // A stage the game waits for: the bar over the game's loading cover until its package is in.
  function watchWaiting() {
    var bar = makeBar(true);
    setInterval(function () {
      var packages = app.waitingFor();
      bar.box.style.display = packages ? 'flex' : 'none';
      if (packages) bar.show(app.progress(packages));
    }, 100);
  }
})();
