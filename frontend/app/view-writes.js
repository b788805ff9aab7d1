// How the views write into the page: every render works out the whole view
// from the session, and these write only what differs from what an element
// shows. An element left as it was costs the engine no style, layout or paint
// work, and from one tap to the next most of the view stays as it was.

// An element showing one text node has that node's characters replaced: no
// node is made or dropped, and reading them back builds no string.
export function writeText(element, text) {
  const node = element.firstChild;
  if (node !== null && node === element.lastChild && node.nodeType === Node.TEXT_NODE) {
    if (node.data !== text) node.data = text;
  } else if (element.textContent !== text) {
    element.textContent = text;
  }
}

export function writeClass(element, className) {
  if (element.className !== className) element.className = className;
}

export function writeHidden(element, hidden) {
  if (element.hidden !== hidden) element.hidden = hidden;
}

function makeItem(tag, item) {
  const element = document.createElement(tag);
  element.className = item.className;
  element.textContent = item.text;
  return element;
}

// The items each container was last given, to see a list that moved along.
const writtenItems = new WeakMap();

const sameItem = (a, b) => a.text === b.text && a.className === b.className;

// How many items dropped off the front of a list that otherwise reads on as
// before (the last ten cards, after one more card): 0 when the list is to be
// written in place.
function droppedFromFront(before, items) {
  for (let i = 0; i < before.length && i < items.length; i += 1) {
    if (!sameItem(before[i], items[i])) {
      for (let shift = 1; shift < before.length; shift += 1) {
        let same = true;
        for (let j = shift; j < before.length && j - shift < items.length && same; j += 1) {
          same = sameItem(before[j], items[j - shift]);
        }
        if (same) return shift;
      }
      return 0;
    }
  }
  return 0;
}

// The container's children become one `tag` element per item ({ text,
// className }), in order. The elements it holds already are kept and only
// what differs in them is written; missing ones are added at the end and
// extra ones dropped, so a card added to a list adds one element, and a list
// that moved along by one drops its first element and adds one at the end.
export function writeItems(container, tag, items) {
  const upperTag = tag.toUpperCase();
  const before = writtenItems.get(container);
  writtenItems.set(container, items);
  if (before !== undefined && container.childElementCount === before.length &&
      container.childNodes.length === before.length) {
    for (let shift = droppedFromFront(before, items); shift > 0; shift -= 1) container.firstChild.remove();
  }
  let child = container.firstChild;
  const added = [];
  for (const item of items) {
    if (child !== null && child.nodeName !== upperTag) {
      // Not one of ours (text from the markup, another kind of element):
      // everything from here on is made afresh.
      while (child !== null) {
        const next = child.nextSibling;
        child.remove();
        child = next;
      }
    }
    if (child === null) {
      added.push(makeItem(tag, item));
    } else {
      writeClass(child, item.className);
      writeText(child, item.text);
      child = child.nextSibling;
    }
  }
  while (child !== null) {
    const next = child.nextSibling;
    child.remove();
    child = next;
  }
  if (added.length > 0) container.append(...added);
}
