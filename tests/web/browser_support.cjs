// What the page's browser tests share: the checks they print, reading the game's dump, and listening
// to what the page plays.
const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

// The game's dump once the page's runtime is up; null before (or while the page reloads).
const DUMP_WHEN_READY = '(() => { try { return window.Module && Module._bs_web_dump ? window.bandstage.dump() : null; } catch (e) { return null; } })()';
function nodes(dump) { return (dump.scenes || []).flatMap((s) => s.nodes); }  // "{}" until the game has started
function findPath(dump, path) { return nodes(dump).find((n) => n.path === path); }
function findCharacter(dump, type) {
  return nodes(dump).find((n) => n.components.some((c) => c.type === 'CharacterBase' && c.fields.CharacterType === type));
}
// A node's world position in window pixels: the main camera shows 10 world units top to bottom.
function toWindow(node, width, height) {
  const perUnit = height / 10;
  return { x: node.position[0] * perUnit + width / 2, y: height / 2 - node.position[1] * perUnit };
}

// Listens to what the page plays: whatever feeds the speakers also feeds an analyser (for
// page.evaluateOnNewDocument).
const LISTEN_TO_SOUND = () => {
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode && !(this instanceof AnalyserNode)) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 8192;
      connect.call(this, analyser);
      window.__bandstageAnalyser = analyser;
    }
    return connect.call(this, target, ...rest);
  };
  window.__bandstageLoudness = () => {
    const a = window.__bandstageAnalyser;
    if (!a) return -1;
    const samples = new Float32Array(a.fftSize);
    a.getFloatTimeDomainData(samples);
    let sum = 0;
    for (const v of samples) sum += v * v;
    return Math.sqrt(sum / samples.length);
  };
};

module.exports = { failures, check, DUMP_WHEN_READY, nodes, findPath, findCharacter, toWindow, LISTEN_TO_SOUND };
