// Starting an EV worker in the page (the EV row and the exact edge have one
// each). Its script is bundled apart from the page's (ev-worker-main.js) and
// reaches this module as text: the build bundles it first and hands its
// output in under the name imported here.
import evWorkerBundle from 'quorvel-ev-worker-bundle';
import { evWorkerScript } from './ev-channel.js';

// A dedicated worker made from a blob: address (the page's policy admits
// workers from nowhere else). The address is released once the worker has
// answered or failed: by then it has been read.
export function startEvWorker() {
  const blob = new Blob([evWorkerScript(evWorkerBundle)], { type: 'text/javascript' });
  const address = URL.createObjectURL(blob);
  let worker;
  try {
    worker = new Worker(address);
  } catch (error) {
    URL.revokeObjectURL(address);
    throw error;
  }
  const release = () => URL.revokeObjectURL(address);
  worker.addEventListener('message', release, { once: true });
  worker.addEventListener('error', release, { once: true });
  return worker;
}
