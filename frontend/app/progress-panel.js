// The drills' progress: for each count drill the last runs as a small chart
// (accuracy and speed over the runs) with the last run in words, and the
// index plays missed most often. Drawn from the stored runs whenever the view
// is opened.
import { drillKindChoices } from './catalog.js';
import { deviations } from './deviations.js';
import { chartPoints, lastRuns, mostMissedPlays } from './drill-history.js';
import { drillRuns } from './drill-view.js';
import { formatDecimal, formatOneDecimal } from './format.js';

const SVG = 'http://www.w3.org/2000/svg';
const CHART = Object.freeze({ width: 300, height: 90, pad: 6, runs: 20 });
const MISSED_SHOWN = 5;

// How each drill's speed reads.
const speedTexts = Object.freeze({
  running: (speed) => `${Math.round(speed)} cards per minute`,
  true: (speed) => `${formatDecimal(speed, 1)} s per answer`,
  index: (speed) => `${formatDecimal(speed, 1)} s per answer`,
});

export function lastRunText(kind, run) {
  if (!run) return 'No runs yet.';
  return `Last run: accuracy ${formatOneDecimal(run.accuracy)}% · ${speedTexts[kind](run.speed)}`;
}

function svgElement(name, attributes) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
  return element;
}

function series(values, low, high, className) {
  const points = chartPoints(values, CHART.width - 2 * CHART.pad, CHART.height - 2 * CHART.pad, low, high)
    .map(([x, y]) => [x + CHART.pad, y + CHART.pad]);
  const group = svgElement('g', { class: className });
  group.append(svgElement('polyline', { points: points.map((p) => p.join(',')).join(' '), fill: 'none' }));
  for (const [cx, cy] of points) group.append(svgElement('circle', { cx, cy, r: 3 }));
  return group;
}

// Accuracy on a fixed 0-100 % scale; speed on its own scale from 0 to the
// highest of the runs shown.
function chart(kind, runs) {
  const svg = svgElement('svg', {
    class: 'progress-chart', viewBox: `0 0 ${CHART.width} ${CHART.height}`, width: CHART.width, height: CHART.height, role: 'img',
  });
  const title = svgElement('title', {});
  title.textContent = `Accuracy and speed over the last ${runs.length} runs`;
  svg.append(title, svgElement('rect', { class: 'chart-frame', x: 0.5, y: 0.5, width: CHART.width - 1, height: CHART.height - 1, rx: 4 }));
  const topSpeed = Math.max(...runs.map((run) => run.speed), 0);
  svg.append(series(runs.map((run) => run.speed), 0, topSpeed > 0 ? topSpeed : 1, 'chart-speed'));
  svg.append(series(runs.map((run) => run.accuracy), 0, 100, 'chart-accuracy'));
  svg.dataset.kind = kind;
  return svg;
}

function drillSection(kind, text, runs) {
  const section = document.createElement('section');
  section.className = 'progress-drill';
  section.dataset.kind = kind;
  const heading = document.createElement('h4');
  heading.className = 'progress-heading';
  heading.textContent = text;
  const last = document.createElement('div');
  last.className = 'progress-last';
  last.textContent = lastRunText(kind, runs[runs.length - 1]);
  section.append(heading);
  if (runs.length > 0) {
    const legend = document.createElement('div');
    legend.className = 'progress-legend';
    const accuracy = document.createElement('span');
    accuracy.className = 'legend-accuracy';
    accuracy.textContent = 'accuracy';
    const speed = document.createElement('span');
    speed.className = 'legend-speed';
    speed.textContent = kind === 'running' ? 'cards per minute' : 'seconds per answer';
    legend.append(accuracy, speed);
    section.append(chart(kind, runs), legend);
  }
  section.append(last);
  return section;
}

export function renderProgress() {
  const runs = drillRuns();
  const sections = drillKindChoices.filter((choice) => choice.value !== 'basic')
    .map((choice) => drillSection(choice.value, choice.text, lastRuns(runs, choice.value, CHART.runs)));
  document.getElementById('drillProgressList').replaceChildren(...sections);
  const missed = mostMissedPlays(runs, deviations.map((dev) => dev.id), MISSED_SHOWN).map(({ id, times }) => {
    const dev = deviations.find((row) => row.id === id);
    const entry = document.createElement('li');
    entry.textContent = `${dev ? dev.hand : id} — missed in ${times === 1 ? '1 run' : `${times} runs`}`;
    return entry;
  });
  if (missed.length === 0) {
    const none = document.createElement('li');
    none.className = 'progress-none';
    none.textContent = 'None missed yet.';
    missed.push(none);
  }
  document.getElementById('progressMissedList').replaceChildren(...missed);
}
