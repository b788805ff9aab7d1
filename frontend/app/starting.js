// Runs in the document's head, before the body is parsed. Until the page's
// own script has built what the first screen shows, the body is left out of
// layout (see base.css): a layout of the half-built page, which the engine
// may do while the document still arrives, would be thrown away at once and
// costs as much as the real one. The page's entry removes the mark when its
// start-up has run, whether or not it succeeded.
document.documentElement.setAttribute('data-starting', '');
