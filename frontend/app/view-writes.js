// How the views write into the page: every render works out the whole view
// from the session, and these write only what differs from what an element
// shows. An element left as it was costs the engine no style, layout or paint
// work, and from one tap to the next most of the view stays as it was.

export function writeText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

export function writeClass(element, className) {
  if (element.className !== className) element.className = className;
}

export function writeHidden(element, hidden) {
  if (element.hidden !== hidden) element.hidden = hidden;
}

// Whether the container's children are exactly one element per item ({ text,
// className }), in order.
function showsItems(container, items) {
  if (container.childElementCount !== items.length || container.childNodes.length !== items.length) return false;
  let child = container.firstElementChild;
  for (const item of items) {
    if (child.className !== item.className || child.textContent !== item.text) return false;
    child = child.nextElementSibling;
  }
  return true;
}

// The container's children become one `tag` element per item ({ text,
// className }), made afresh, unless they show exactly those items already.
export function writeItems(container, tag, items) {
  if (showsItems(container, items)) return;
  container.replaceChildren(...items.map((item) => {
    const element = document.createElement(tag);
    element.className = item.className;
    element.textContent = item.text;
    return element;
  }));
}
