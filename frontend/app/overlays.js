'use strict';
// The full-window overlays: the notice, the start screen, the settings and the
// help. Each opens and closes only through its own buttons. While one is open
// the main view behind it is inert (nothing there can be focused or clicked),
// and focus returns to the control that had it when the last overlay closes.

const overlayIds = Object.freeze(['disclaimerGate', 'startOverlay', 'settingsOverlay', 'helpOverlay']);

let focusBeforeOverlay = null;

function openOverlayCount() {
  return overlayIds.filter((id) => !document.getElementById(id).hidden).length;
}

function syncMainViewInert() {
  document.getElementById('mainGameView').inert = openOverlayCount() > 0;
}

// The box inside the overlay takes focus, so the keyboard scrolls it and the
// next Tab reaches its first control.
function showOverlay(id) {
  const overlay = document.getElementById(id);
  if (openOverlayCount() === 0) focusBeforeOverlay = document.activeElement;
  overlay.hidden = false;
  syncMainViewInert();
  const box = overlay.querySelector('[data-overlay-box]');
  if (box) box.focus({ preventScroll: true });
}

function hideOverlay(id) {
  document.getElementById(id).hidden = true;
  syncMainViewInert();
  if (openOverlayCount() > 0) return;
  const previous = focusBeforeOverlay;
  focusBeforeOverlay = null;
  if (previous && previous !== document.body && previous.isConnected && !previous.closest('[hidden]')) {
    previous.focus({ preventScroll: true });
  }
}
