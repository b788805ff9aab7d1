'use strict';
// Start-up of the main controller: runs once, after every engine document has
// loaded and every element of the markup exists. Skipped where there is no
// document (the controller's pure functions are also evaluated by node tests).
if (typeof document !== 'undefined') {
  document.documentElement.dataset.ready = 'true';
}
