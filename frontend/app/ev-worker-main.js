// The EV worker's script, the entry of a bundle of its own: one answer
// { id, values } per request, in the order asked. The advantage engine's
// document is loaded into the worker's scope before it (ev-channel.js).
import { computeExactEVs } from './ev-compute.js';

self.onmessage = function answer(event) {
  const request = event.data;
  self.postMessage({ id: request.id, values: computeExactEVs(self.QuorvelAdvantage, request) });
};
