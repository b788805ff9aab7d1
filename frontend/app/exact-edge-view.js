// The exact edge beside the meter's title, drawn at every render while the
// EV row's switch is on. Its value comes from a worker of its own (the EV
// row's keeps answering taps meanwhile); a render only asks for it and shows
// what is known, so no tap waits for it. A shoe that comes EDGE_SETTLE_MS or
// more after the one before goes to the worker at once; within a burst the
// shoe is sent once the taps have paused for EDGE_SETTLE_MS, so a burst
// costs at most its first shoe's round and its last's, and leaves the
// machine's cores to the page meanwhile. An answer for a shoe that is no
// longer the current one is dropped. Browser only: node's tests take its
// decisions from exact-edge.js and ev-channel.js.
import { createEvChannel } from './ev-channel.js';
import { isEvRowShown } from './ev-row.js';
import { startEvWorker } from './ev-worker-start.js';
import { exactEdgeRequestFor, exactEdgeRequestKey, exactEdgeView } from './exact-edge.js';

let edgeChannel = null;
let edgeNextRequestId = 1;
// The shoe now: its request key and id, and its value once known (undefined
// until then).
let edgeCurrent = null;
// The value shown last, for whatever shoe; undefined before the first.
let edgeLastValue;
let edgeWorkerBroken = false;
// A human's taps come further apart than this; a keyboard's bursts do not.
const EDGE_SETTLE_MS = 30;
let edgeTimer = null;
// When the shoe last changed (performance.now()), -Infinity before.
let edgeChangedAt = -Infinity;

function edgeChannelNow() {
  if (edgeChannel === null) {
    edgeChannel = createEvChannel(startEvWorker, onEdgeAnswer, () => {
      edgeWorkerBroken = true;
      paintExactEdge();
    });
  }
  return edgeChannel;
}

function onEdgeAnswer(value, id) {
  if (edgeCurrent === null || edgeCurrent.id !== id) return;
  edgeCurrent.value = value;
  edgeLastValue = value;
  paintExactEdge();
}

// The element, looked up once, and what was last written into it.
let edgeElement = null;
const edgeWritten = { hidden: null, text: null, tone: null, pending: null };

function edgeDom() {
  if (edgeElement === null) edgeElement = document.getElementById('exactEdgeValue');
  return edgeElement;
}

function paintExactEdge() {
  const element = edgeDom();
  if (edgeCurrent === null) return;
  const value = edgeWorkerBroken && edgeCurrent.value === undefined ? null : edgeCurrent.value;
  const view = exactEdgeView(value, edgeLastValue);
  if (edgeWritten.text !== view.text) {
    element.textContent = view.text;
    edgeWritten.text = view.text;
  }
  if (edgeWritten.tone !== view.tone) {
    element.className = 'exact-edge tone-' + view.tone;
    edgeWritten.tone = view.tone;
    edgeWritten.pending = null;
  }
  if (edgeWritten.pending !== view.pending) {
    element.classList.toggle('exact-edge-pending', view.pending);
    element.setAttribute('aria-busy', view.pending ? 'true' : 'false');
    edgeWritten.pending = view.pending;
  }
}

// Part of the render cycle, beside the meter. Asks the worker only when the
// shoe or the rules have changed.
export function renderExactEdge(session) {
  const element = edgeDom();
  const shown = isEvRowShown();
  if (edgeWritten.hidden !== !shown) {
    element.hidden = !shown;
    edgeWritten.hidden = !shown;
  }
  if (!shown) {
    if (edgeChannel !== null) edgeChannel.cancel();
    clearTimeout(edgeTimer);
    edgeTimer = null;
    edgeCurrent = null;
    return;
  }
  const request = exactEdgeRequestFor(session);
  const key = exactEdgeRequestKey(request);
  if (edgeCurrent === null || edgeCurrent.key !== key) {
    const id = edgeNextRequestId;
    edgeNextRequestId += 1;
    request.id = id;
    edgeCurrent = { id, key, value: undefined };
    if (!edgeWorkerBroken) {
      // The answer to anything asked before is no longer wanted.
      if (edgeChannel !== null) edgeChannel.cancel();
      const now = performance.now();
      const paused = now - edgeChangedAt >= EDGE_SETTLE_MS;
      edgeChangedAt = now;
      if (edgeTimer !== null) clearTimeout(edgeTimer);
      if (paused) {
        edgeTimer = null;
        edgeChannelNow().request(request);
      } else {
        edgeTimer = setTimeout(() => {
          edgeTimer = null;
          edgeChannelNow().request(request);
        }, EDGE_SETTLE_MS);
      }
    }
  }
  paintExactEdge();
}
