// The centre's journal on the instructor's page: the trips of every station
// with their filters, a trainee's history as plots over the trips, and one trip
// with its report and its graphs against the distance, drawn here from the
// trip record's bytes as the graphs viewer draws them. It asks the classroom
// service's /api/journal/… (README, "The centre's journal").
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const NS = 'http://www.w3.org/2000/svg';
  // What the tests read: the series of the history plots and the points of the graphs.
  window.ladorJournal = { history: null, graph: null, list: null };

  const ENDING = {
    done: 'выполнено', esc: 'прервана', backing: 'откат', collision: 'столкновение', disk: 'нет места',
    recorderror: 'сбой записи', clock: '25 часов', incomplete: 'не завершена',
  };
  const KINDS = [
    ['limits', 'ограничения', '#f2c14e'], ['signals', 'светофоры', '#f0514f'], ['backing', 'осаживания', '#d77be6'],
    ['overspeed', 'превышения скорости', '#ff9f43'], ['tensile', 'растягивающие', '#4aa3ff'],
    ['compressive', 'сжимающие', '#5ad4e6'],
  ];
  const PAGE = 100;
  let filter = {};
  let offset = 0;
  let total = 0;

  const fix = (v, d) => (v == null || isNaN(v) ? '—' : Number(v).toFixed(d));
  const el = (tag, attrs, text) => {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
    if (text != null) e.textContent = text;
    return e;
  };
  const svg = (tag, attrs) => {
    const e = document.createElementNS(NS, tag);
    for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
    return e;
  };
  const query = (o) => Object.entries(o).filter(([, v]) => v !== '' && v != null)
    .map(([k, v]) => `${k}=${encodeURIComponent(v)}`).join('&');
  function status(text) { $('j-status').textContent = text || ''; }

  async function ask(path) {
    const r = await fetch(path, { credentials: 'same-origin', cache: 'no-store' });
    if (r.status === 401) { location.reload(); throw new Error('login'); }
    const type = r.headers.get('Content-Type') || '';
    const body = type.startsWith('application/json') ? await r.json() : await r.arrayBuffer();
    if (!r.ok) {
      const why = body && body.error === 'unreachable' ? 'Журнал центра недоступен: ' + (body.message || '')
        : body && body.error === 'damaged' ? 'Запись поездки в журнале центра повреждена'
          : body && body.error === 'missing' ? 'В журнале центра нет записи этой поездки'
            : 'Журнал центра: ' + ((body && (body.message || body.error)) || r.status);
      throw new Error(why);
    }
    return body;
  }
  // The slowest reaction of a trip, and whether a fault that asked for one went
  // unanswered (one that never came, or asked for none, is no fault of the driver).
  function reaction(t) {
    let slowest = null, none = false;
    for (const f of t.faults || []) {
      if (f.seconds == null) none = none || f.asked !== false;
      else if (slowest == null || f.seconds > slowest) slowest = f.seconds;
    }
    return { slowest, none };
  }
  function markcell(t) {
    if (t.mark === 'pass') return el('td', { class: 'j-pass' }, 'зачет');
    if (t.mark === 'fail') return el('td', { class: 'j-fail', title: (t.unmet || []).join('\n') }, 'незачет');
    return el('td', {}, '—');
  }

  // ---- Showing one of the three views --------------------------------------------
  function show(view, crumb) {
    for (const v of ['j-list', 'j-history', 'j-trip']) $(v).hidden = v !== view;
    $('j-crumb').textContent = crumb ? ' › ' + crumb : '';
  }
  function openjournal() {
    $('wall').hidden = true;
    $('close').hidden = true;
    $('journal').hidden = false;
    show('j-list');
    choices();
    list();
  }
  $('j-back').addEventListener('click', () => { $('journal').hidden = true; $('wall').hidden = false; });
  $('journal-open').addEventListener('click', openjournal);
  $('j-to-list').addEventListener('click', (e) => { e.preventDefault(); show('j-list'); });

  // ---- The list -------------------------------------------------------------------
  async function choices() {
    try {
      const c = await ask('/api/journal/choices');
      $('jf-names').replaceChildren(...c.names.map((n) => el('option', { value: n })));
      const task = $('jf-task').value, station = $('jf-station').value;
      $('jf-task').replaceChildren(el('option', { value: '' }, 'все'),
        ...c.tasks.map((t) => el('option', { value: t.task }, `${t.task}. ${t.name}`)));
      $('jf-station').replaceChildren(el('option', { value: '' }, 'все'),
        ...c.stations.map((s) => el('option', { value: s }, s)));
      $('jf-task').value = task;
      $('jf-station').value = station;
    } catch (e) { status(e.message); }
  }
  function readfilter() {
    return { name: $('jf-name').value.trim(), task: $('jf-task').value, station: $('jf-station').value,
      from: $('jf-from').value, to: $('jf-to').value };
  }
  async function list() {
    const q = query({ ...filter, offset, limit: PAGE });
    $('jf-csv').href = '/api/journal/trips.csv?' + query(filter);
    try {
      const r = await ask('/api/journal/trips?' + q);
      status('');
      total = r.total;
      window.ladorJournal.list = r;
      $('j-count').textContent = total ? `Поездок: ${total}; показаны ${offset + 1}–${offset + r.trips.length}` : 'Поездок нет';
      $('j-rows').replaceChildren(...r.trips.map(row));
      $('j-prev').disabled = offset === 0;
      $('j-next').disabled = offset + r.trips.length >= total;
    } catch (e) { status(e.message); }
  }
  function row(t) {
    const tr = el('tr', { 'data-id': t.id });
    const trip = el('a', { 'data-trip': t.id }, t.started);
    trip.addEventListener('click', () => opentrip(t.id));
    const who = el('a', { 'data-name': t.name }, t.name);
    who.addEventListener('click', () => history(t.name));
    const counts = t.results ? KINDS.map(([k]) => t[k]).join(' / ') : '—';
    const r = reaction(t);
    const cells = [el('td', {}, t.id), el('td'), el('td', {}, t.station), el('td'),
      el('td', { title: t.task_name }, t.task), el('td', {}, t.results ? fix(t.distance / 1000, 1) : '—'),
      el('td', {}, ENDING[t.ending] || t.ending), el('td', {}, counts), el('td', {}, fix(t.energy_tkm, 1)),
      el('td', {}, r.none ? 'нет реакции' : fix(r.slowest, 1)), markcell(t)];
    cells[1].append(trip);
    cells[3].append(who);
    tr.append(...cells);
    return tr;
  }
  $('j-filter').addEventListener('submit', (e) => { e.preventDefault(); filter = readfilter(); offset = 0; list(); });
  $('j-prev').addEventListener('click', () => { offset = Math.max(0, offset - PAGE); list(); });
  $('j-next').addEventListener('click', () => { offset += PAGE; list(); });

  // ---- Plots over a trainee's trips ------------------------------------------------
  const W = 600, H = 230, L = 44, R = 12, T = 10, B = 28;
  function axes(box, n, ymax, ticks, fmt) {
    box.setAttribute('viewBox', `0 0 ${W} ${H}`);
    box.replaceChildren();
    const x = (i) => L + (n <= 1 ? (W - L - R) / 2 : (i * (W - L - R)) / (n - 1));
    const y = (v) => T + (H - T - B) * (1 - v / ymax);
    for (let k = 0; k <= ticks; ++k) {
      const v = (ymax * k) / ticks;
      box.append(svg('line', { x1: L, x2: W - R, y1: y(v), y2: y(v), stroke: '#26313e' }));
      const t = svg('text', { x: L - 6, y: y(v) + 4, 'text-anchor': 'end' });
      t.textContent = fmt(v);
      box.append(t);
    }
    const step = Math.max(1, Math.ceil(n / 12));
    for (let i = 0; i < n; i += step) {
      const t = svg('text', { x: x(i), y: H - 10, 'text-anchor': 'middle' });
      t.textContent = String(i + 1);
      box.append(t);
    }
    return { x, y };
  }
  function nice(v) {
    if (!(v > 0)) return 1;
    const p = 10 ** Math.floor(Math.log10(v));
    for (const m of [1, 2, 2.5, 5, 10]) if (m * p >= v) return m * p;
    return 10 * p;
  }
  function series(box, xy, values, colour, title) {
    const pts = values.map((v, i) => (v == null ? null : [xy.x(i), xy.y(v)]));
    let d = '';
    pts.forEach((p, i) => { if (p) d += (d && pts[i - 1] ? 'L' : 'M') + p[0].toFixed(1) + ' ' + p[1].toFixed(1); });
    if (d) box.append(svg('path', { d, fill: 'none', stroke: colour, 'stroke-width': 1.6 }));
    pts.forEach((p, i) => {
      if (!p) return;
      const c = svg('circle', { cx: p[0], cy: p[1], r: 3, fill: colour });
      const tt = svg('title');
      tt.textContent = `${title[i]}: ${values[i]}`;
      c.append(tt);
      box.append(c);
    });
  }
  async function history(name) {
    show('j-history', name);
    $('jh-name').textContent = name;
    $('jh-csv').href = '/api/journal/history.csv?' + query({ name });
    try {
      const r = await ask('/api/journal/history?' + query({ name }));
      status('');
      drawhistory(r.trips);
    } catch (e) { status(e.message); }
  }
  function drawhistory(trips) {
    const n = trips.length;
    $('jh-count').textContent = `Поездок: ${n}`;
    const titles = trips.map((t) => `${t.started}, задание ${t.task}`);
    const h = { trips: trips.map((t) => t.id), violations: {}, reactions: [], unanswered: [], energy: [], marks: [] };
    // Violations of each kind.
    let most = 0;
    for (const [k] of KINDS) {
      h.violations[k] = trips.map((t) => (t.results ? t[k] : null));
      for (const v of h.violations[k]) if (v > most) most = v;
    }
    const vbox = $('jh-violations');
    const vy = axes(vbox, n, Math.max(5, Math.ceil(most / 5) * 5), 5, (v) => v.toFixed(0));
    for (const [k, , colour] of KINDS) series(vbox, vy, h.violations[k], colour, titles);
    $('jh-legend').replaceChildren(...KINDS.flatMap(([k, word]) =>
      [el('i', { class: 'k-' + k }), document.createTextNode(word)]));
    // Reaction times: the slowest of each trip; a fault without one marked on the axis.
    for (const t of trips) {
      const r = reaction(t);
      h.reactions.push(r.slowest);
      h.unanswered.push(r.none);
    }
    const rbox = $('jh-reactions');
    const rmax = nice(Math.max(...h.reactions.filter((v) => v != null), 5));
    const ry = axes(rbox, n, rmax, 5, (v) => v.toFixed(rmax < 5 ? 1 : 0));
    series(rbox, ry, h.reactions, '#5ad4e6', titles);
    h.unanswered.forEach((none, i) => {
      if (none) rbox.append(svg('rect', { x: ry.x(i) - 4, y: ry.y(rmax) - 2, width: 8, height: 8, fill: '#f0514f' }));
    });
    // Energy per tonne-kilometre.
    h.energy = trips.map((t) => (t.energy_tkm == null ? null : Number(t.energy_tkm.toFixed(2))));
    const ebox = $('jh-energy');
    const emax = nice(Math.max(...h.energy.filter((v) => v != null), 1));
    const ey = axes(ebox, n, emax, 5, (v) => v.toFixed(emax < 5 ? 1 : 0));
    series(ebox, ey, h.energy, '#3ccf7a', titles);
    // Passed or not: one cell a trip.
    h.marks = trips.map((t) => t.mark);
    const mbox = $('jh-marks');
    mbox.setAttribute('viewBox', `0 0 ${W} 70`);
    mbox.replaceChildren();
    const cw = (W - L - R) / Math.max(n, 1);
    trips.forEach((t, i) => {
      const fill = t.mark === 'pass' ? '#3ccf7a' : t.mark === 'fail' ? '#f0514f' : '#3a4656';
      const c = svg('rect', { x: L + i * cw + 1, y: 12, width: Math.max(cw - 2, 1), height: 30, fill, 'data-mark': t.mark || '' });
      const tt = svg('title');
      tt.textContent = `${titles[i]}: ${t.mark === 'pass' ? 'зачет' : t.mark === 'fail' ? 'незачет: ' + t.unmet.join('; ') : 'без норм'}`;
      c.append(tt);
      c.addEventListener('click', () => opentrip(t.id));
      mbox.append(c);
    });
    window.ladorJournal.history = h;
  }

  // ---- One trip: the graphs from its record, as the graphs viewer draws them --------
  // The viewer's bands (pixel rows and value ranges) of the 640 × 350 screen.
  const BANDS = {
    1: { name: 'ктр', nameY: 320, upper: 292, lower: 327, min: 0, max: 35 },
    2: { name: 'Pур', nameY: 281, upper: 245, lower: 286, min: 0, max: 6 },
    3: { name: 'Vлк', nameY: 233, upper: 120, lower: 241, min: 0, max: 130 },
    4: { name: 'Ток', nameY: 110, upper: 55, lower: 115, min: 0, max: 1500 },
    5: { name: 'к.с.', nameY: 45, upper: 15, lower: 50, min: 22, max: 28 },
  };
  const EGA = { 2: '#00aa00', 4: '#aa0000', 14: '#ffff55', 11: '#55ffff', 9: '#5555ff', 13: '#ff55ff', 3: '#00aaaa',
    12: '#ff5555', 10: '#55ff55', 8: '#555555', 7: '#aaaaaa', 1: '#0000aa' };
  const f32 = Math.fround;
  const trunc = (v) => (isNaN(v) ? 0 : Math.trunc(v));
  // The samples of a record, each as the viewer reads it; the data ends at a
  // coordinate not above 0.1, or at the first sample cut short.
  function samples(buffer) {
    const v = new DataView(buffer);
    const out = [];
    if (buffer.byteLength < 66) return { out, startKm: 0, endKm: 0 };
    for (let at = 66; at + 42 <= buffer.byteLength; at += 42) {
      const coordinate = v.getFloat32(at, true);
      if (!(coordinate > 0.1)) break;
      out.push({
        coordinate, time: f32(v.getFloat64(at + 4, true)), speed: f32(v.getFloat32(at + 12, true) * 3.6),
        aspect: v.getInt16(at + 16, true) & 0xff, pressure: f32(f32(v.getInt16(at + 20, true)) / 3000),
        controller: v.getInt16(at + 22, true), field: v.getInt16(at + 24, true), electric: v.getInt16(at + 26, true),
        current: v.getInt16(at + 28, true), slipping: v.getInt16(at + 30, true), voltage: v.getFloat32(at + 38, true),
      });
    }
    return { out, startKm: v.getInt32(38, true), endKm: v.getInt32(42, true) };
  }
  function xof(p, x0) {
    const x = trunc(f32(31 + f32(f32(f32(p - x0) * 607) / 5000)));
    return x < 31 ? 31 : x > 638 ? 638 : x;
  }
  function bandy(c, value) {
    const b = BANDS[c];
    const v = f32(value);
    if (!(v >= b.min)) return b.lower;
    if (v > b.max) return b.upper;
    return trunc(f32(b.lower - f32(f32(f32(v - b.min) * (b.lower - b.upper)) / (b.max - b.min))));
  }
  function yof(c, s) {
    if (c === 1) return 327 - s.controller;
    return bandy(c, [0, 0, s.pressure, s.speed, s.current, s.voltage][c]);
  }
  function colour(c, s) {
    if (c === 1) return s.field ? 14 : 2;
    if (c === 2) return 4;
    if (c === 3) return s.slipping ? 14 : 13;
    if (c === 4) return s.electric ? 9 : 11;
    return 3;
  }
  let trip = null;   // {samples, startKm, endKm, first}
  function drawgraph(first) {
    const box = $('jt-graph');
    box.replaceChildren();
    const all = trip.samples;
    const g = { first, last: first - 1, x0: 0, channels: {}, colours: {} };
    for (let c = 1; c <= 5; ++c) { g.channels[c] = []; g.colours[c] = []; }
    const line = (x1, y1, x2, y2, ega, w) =>
      box.append(svg('line', { x1: x1 + 0.5, y1: y1 + 0.5, x2: x2 + 0.5, y2: y2 + 0.5, stroke: EGA[ega], 'stroke-width': w || 1 }));
    const text = (x, y, s, ega) => {
      const t = svg('text', { x, y: y + 8, fill: EGA[ega] });
      t.textContent = s;
      box.append(t);
    };
    // The frame, the kilometre axis and the bands' names and lower lines.
    box.append(svg('rect', { x: 30.5, y: 0.5, width: 609, height: 338, fill: 'none', stroke: EGA[9] }));
    line(30, 328, 639, 328, 9);
    for (let c = 5; c >= 1; --c) { text(0, BANDS[c].nameY, BANDS[c].name, 3); line(31, BANDS[c].lower, 638, BANDS[c].lower, 8); }
    text(0, 1, 'АЛС', 3);
    line(31, 10, 638, 10, 8);
    if (first >= all.length) {
      text(200, 160, 'В записи поездки нет ни одного отсчета', 7);
      window.ladorJournal.graph = g;
      return;
    }
    const x0 = all[first].coordinate;
    g.x0 = x0;
    // Kilometre posts of the line within the page.
    const dir = trip.endKm > trip.startKm ? 1 : -1;
    for (let m = Math.ceil(x0 / 1000) * 1000; m <= x0 + 5000; m += 1000) {
      const x = xof(m, x0);
      line(x, 328, x, 2, 8);
      text(x - 8, 330, String(trip.startKm + dir * Math.round(m / 1000)), 7);
    }
    let a = all[first];
    for (let c = 1; c <= 5; ++c) g.channels[c].push([xof(a.coordinate, x0), yof(c, a)]);
    let i = first + 1;
    for (; i < all.length && all[i].coordinate <= x0 + 5000; ++i) {
      const b = all[i];
      const xa = xof(a.coordinate, x0), xb = xof(b.coordinate, x0);
      for (let c = 1; c <= 5; ++c) {
        line(xa, yof(c, a), xb, yof(c, b), colour(c, b), 1.4);
        g.channels[c].push([xb, yof(c, b)]);
        g.colours[c].push(colour(c, b));
      }
      // The cab signal strip.
      const strip = (y1, y2, ega) => box.append(svg('rect', { x: xa, y: y1, width: Math.max(xb - xa, 1), height: y2 - y1 + 1, fill: EGA[ega] || '#000' }));
      if (b.aspect === 99) { strip(4, 7, 4); strip(8, 10, 14); } else strip(4, 10, b.aspect);
      a = b;
    }
    g.last = i - 1;
    window.ladorJournal.graph = g;
  }
  async function opentrip(id) {
    show('j-trip', 'поездка ' + id);
    $('jt-report').textContent = '';
    $('jt-notes').textContent = '';
    $('jt-graph').replaceChildren();
    window.ladorJournal.graph = null;
    try {
      const t = await ask('/api/journal/trip?' + query({ id }));
      status('');
      $('jt-title').textContent = `${t.name}, задание ${t.task} (${t.task_name})`;
      $('jt-sub').textContent = `${t.started} — ${t.ended || 'без окончания'}, станция ${t.station}` +
        (t.mark ? `, ${t.mark === 'pass' ? 'зачет' : 'незачет'}` : '');
      $('jt-report').textContent = t.report || 'Справки нет: запись поездки не разобрана.';
      const notes = [];
      if (t.damaged.length) notes.push('повреждены в журнале центра: ' + t.damaged.join(', '));
      if (t.missing.length) notes.push('нет в журнале центра: ' + t.missing.join(', '));
      $('jt-notes').textContent = notes.join('; ');
      const bytes = await ask('/api/journal/record?' + query({ id }));
      const s = samples(bytes);
      trip = { samples: s.out, startKm: s.startKm, endKm: s.endKm };
      drawgraph(0);
    } catch (e) {
      status(e.message);
      $('jt-notes').textContent = [$('jt-notes').textContent, e.message].filter(Boolean).join('; ');
    }
  }
  $('jt-home').addEventListener('click', () => { if (trip) drawgraph(0); });
  $('jt-more').addEventListener('click', () => {
    const g = window.ladorJournal.graph;
    // The next page starts at the last sample of this one, as in the graphs viewer.
    if (trip && g && g.last > g.first) drawgraph(g.last);
  });

  // The journal's button once the page is logged in and the service has a journal.
  const ready = setInterval(async () => {
    if ($('app').hidden) return;
    clearInterval(ready);
    try {
      const r = await fetch('/api/journal/choices', { credentials: 'same-origin', cache: 'no-store' });
      $('journal-open').hidden = r.status === 404;
    } catch (e) { /* no service: nothing to show */ }
  }, 300);
  window.ladorJournal.open = openjournal;
  window.ladorJournal.history_ = history;
  window.ladorJournal.trip = opentrip;
})();
