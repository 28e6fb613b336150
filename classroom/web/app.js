// The instructor's page: the login, the wall of stations, one station close up
// and the commands. It talks to the classroom service over one WebSocket;
// docs/classroom.md describes the messages.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const measure = new URLSearchParams(location.search).has('measure');
  // For the benchmark and the tests: the time from a station's step to the page showing it.
  window.ladorStats = { latencies: [], states: 0, hello: 0 };

  const stations = new Map();   // id → station record
  let ws = null;
  let retry = 500;
  let watching = null;          // the station shown close up
  let brokerUp = true;
  let ticket = 0;
  const commands = [];          // {ticket, id, station, what, result, reason, at}
  const dirty = new Set();
  let frame = 0;

  // ---- Words ------------------------------------------------------------------------
  const RUN = { driving: 'в пути', paused: 'пауза', window: 'окно в кабине', start: 'начало', ended: 'окончена' };
  const REASON = {
    'not-available': 'станция старой версии не принимает неисправностей', 'not-started': 'поездка ещё не началась',
    ended: 'поездка окончена', 'already-paused': 'уже на паузе', 'not-paused': 'поездка не на паузе',
    busy: 'станция занята, повторите', 'bad-command': 'станция не поняла команду', station: 'нет такой станции',
    'no-broker': 'нет связи с брокером', command: 'неизвестная команда', malformed: 'ошибка в команде',
    'not-taken': 'поездка не приняла неисправность',
  };
  const ASPECT = { green: 'зелёный', yellow: 'жёлтый', redyellow: 'красно-жёлтый', red: 'красный', none: '—' };
  // What a tile says of it, in the few words its width holds.
  const VIOLATION_SHORT = {
    limit: 'Превышение ограничения', signal: 'Нарушение у светофора', overspeed: 'Превышение скорости',
    backing: 'Движение назад', tension: 'Растяжение поезда', compression: 'Сжатие поезда',
  };
  const VIOLATION = {
    limit: 'Превышение ограничения скорости', signal: 'Нарушение у светофора', overspeed: 'Превышение наибольшей скорости',
    backing: 'Движение назад', tension: 'Превышение растягивающего усилия', compression: 'Превышение сжимающего усилия',
  };
  const END = {
    done: 'Задание выполнено', esc: 'Поездка прервана машинистом', backing: 'Окончена: откат более 50 м',
    collision: 'Окончена: столкновение с поездом-лидером', disk: 'Окончена: нет места на диске',
    recorderror: 'Окончена: файл поездки не пишется', clock: 'Окончена: истекли 25 часов', fatal: 'Аварийный выход программы',
  };
  // The faults a station takes, with the figures and ranges of its fault line
  // (files/faultplan.h): [field, label, min, max, step, default, unit].
  const FAULTS = {
    leak: { name: 'Утечка из тормозной магистрали', short: 'утечка ТМ', fields: [['car', 'Вагон', 1, 150, 1, 10, ''], ['rate', 'Темп, ат/мин', 0.1, 30, 0.1, 0.5, ' ат/мин']] },
    rupture: { name: 'Разрыв тормозной магистрали', short: 'разрыв ТМ', fields: [['car', 'Вагон', 1, 150, 1, 10, '']] },
    stuck: { name: 'Неотпуск тормоза вагонов', short: 'тормоз зажат', fields: [['car', 'Вагон', 1, 150, 1, 10, ''], ['pressure', 'Давление, ат', 0.1, 4, 0.1, 2, ' ат']] },
    cutout: { name: 'Выключенный тормоз вагонов', short: 'тормоз выкл.', fields: [['car', 'Вагон', 1, 150, 1, 10, '']] },
    traction: { name: 'Отказ тяги секции', short: 'нет тяги', fields: [['section', 'Секция', 1, 4, 1, 2, '']] },
    catenary: { name: 'Снятие напряжения в контактной сети', short: 'нет напряжения', fields: [] },
    signal: { name: 'Светофор не открывается', short: 'сигнал закрыт', fields: [['signal', 'Светофор №', 1, 199, 1, 5, '']] },
    slippery: { name: 'Скользкие рельсы', short: 'скользко', fields: [['factor', 'Сцепление ×', 0.3, 1, 0.05, 0.6, '']] },
  };
  const FIELD = { car: 'вагон', section: 'секция', signal: 'светофор', rate: '', pressure: '', factor: 'сцепление ×' };
  // A fault in words: its kind, where, its figure and how it ends.
  function faultText(f) {
    const k = FAULTS[f.type];
    if (!k) return f.type;
    const parts = [k.name];
    for (const [key, , , , , , unit] of k.fields)
      if (f[key] != null) parts.push(`${FIELD[key] ? FIELD[key] + ' ' : ''}${f[key]}${unit}`);
    if (f.duration > 0) parts.push(`на ${f.duration} с`);
    else if (f.until_km != null) parts.push(`до км ${f.until_km}`);
    return parts.join(', ');
  }
  const ATTENTION_MS = 60000;

  const two = (n) => String(n).padStart(2, '0');
  const hms = (t) => { t = Math.max(0, Math.floor(t)); return `${two(Math.floor(t / 3600))}:${two(Math.floor(t / 60) % 60)}:${two(t % 60)}`; };
  const clockOf = (ms) => { const d = new Date(ms); return `${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`; };
  const kmm = (km, m) => `${km}+${String(Math.abs(m)).padStart(3, '0')}`;
  const fix = (v, d) => (v == null || isNaN(v) ? '—' : Number(v).toFixed(d));
  const label = (id) => (/^st\d+$/.test(id) ? id.slice(2) : id);
  // The task's title, with its number unless the title begins with it.
  const taskText = (st) => (st.title && st.title.startsWith(`Задание ${st.task}`) ? st.title
    : `Задание ${st.task}${st.title ? ' · ' + st.title : ''}`);

  function eventText(e) {
    switch (e.event) {
      case 'box': return { text: `Сообщение в кабине: «${[e.lines[0], e.lines[1]].filter(Boolean).join(' ')}»`, kind: 'note' };
      case 'violation': return { text: `${VIOLATION[e.what] || e.what} (км ${kmm(e.at_km, e.at_m)})`, kind: 'bad', attention: VIOLATION_SHORT[e.what] };
      case 'trip': return { text: e.what === 'burnout' ? 'ГВ отключён: сгорел двигатель' : 'ГВ отключён защитой: перегрузка', kind: 'bad', attention: 'Срабатывание ГВ' };
      case 'signal': return { text: `Проезд запрещающего сигнала (${ASPECT[e.what] || e.what})`, kind: 'bad', attention: 'Проезд запрещающего' };
      case 'fault': return { text: `Неисправность: ${faultText(e.fault)}`, kind: 'note' };
      case 'start': return { text: 'Поездка началась', kind: '' };
      case 'pause': return { text: 'Пауза по команде инструктора', kind: 'note' };
      case 'resume': return { text: 'Поездка продолжена', kind: 'note' };
      case 'read': return { text: 'Машинист закрыл сообщение', kind: 'note' };
      case 'end': {
        const bad = ['collision', 'backing', 'fatal'].includes(e.what);
        return { text: END[e.what] || 'Поездка окончена', kind: bad ? 'bad' : '', attention: bad ? END[e.what] : null };
      }
      default: return { text: e.event, kind: '' };
    }
  }

  // ---- The login --------------------------------------------------------------------
  async function session() {
    try { return (await fetch('/api/session', { credentials: 'same-origin', cache: 'no-store' })).ok; }
    catch (e) { return null; }  // the service cannot be reached: nobody can tell
  }
  function showLogin(message) {
    $('app').hidden = true;
    $('login').hidden = false;
    $('login-error').textContent = message || '';
    $('password').value = '';
    $('password').focus();
    if (ws) { ws.onclose = null; ws.close(); ws = null; }
  }
  $('login-form').addEventListener('submit', async (ev) => {
    ev.preventDefault();
    const button = ev.target.querySelector('button');
    button.disabled = true;
    $('login-error').textContent = '';
    try {
      const r = await fetch('/api/login', {
        method: 'POST', credentials: 'same-origin', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ password: $('password').value }),
      });
      if (r.ok) { start(); return; }
      $('login-error').textContent = r.status === 429 ? 'Слишком много попыток. Подождите минуту.' : 'Неверный пароль.';
    } catch (e) {
      $('login-error').textContent = 'Сервер класса не отвечает.';
    } finally { button.disabled = false; }
  });
  $('logout').addEventListener('click', async () => {
    try { await fetch('/api/logout', { method: 'POST', credentials: 'same-origin' }); } catch (e) { /* gone anyway */ }
    showLogin('');
  });

  // ---- The socket -------------------------------------------------------------------
  function send(obj) { if (ws && ws.readyState === 1) ws.send(JSON.stringify(obj)); }
  function banner(text) { $('banner').hidden = !text; $('banner').textContent = text || ''; }
  function setLink(up) { $('link').className = 'link-state ' + (up ? 'up' : 'down'); }

  function connect() {
    ws = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws');
    ws.onopen = () => {
      retry = 500;
      setLink(true);
      banner(brokerUp ? null : 'Сервер класса не связан с брокером: станции не видны.');
      if (watching) send({ op: 'watch', station: watching });
    };
    ws.onmessage = (e) => { try { handle(JSON.parse(e.data)); } catch (err) { console.error(err); } };
    ws.onclose = async () => {
      setLink(false);
      ws = null;
      const s = await session();
      if (s === false) { showLogin('Сеанс окончен: войдите снова.'); return; }
      banner('Нет связи с сервером класса — подключаюсь снова…');
      setTimeout(connect, retry);
      retry = Math.min(retry * 2, 4000);
    };
  }

  function station(id) {
    let s = stations.get(id);
    if (!s) {
      s = { id, presence: 'unknown', since: 0, state: null, events: [], attention: null, tile: null };
      stations.set(id, s);
      buildTile(s);
      placeTiles();
    }
    return s;
  }

  function handle(m) {
    switch (m.op) {
      case 'hello': {
        window.ladorStats.hello++;
        brokerUp = m.broker;
        for (const x of m.stations) {
          const s = station(x.station);
          s.presence = x.presence; s.since = x.since;
          if (x.state) s.state = x.state;
          s.events = x.events || [];
          for (const e of s.events) noteAttention(s, e, true);
          dirty.add(s.id);
        }
        banner(brokerUp ? null : 'Сервер класса не связан с брокером: станции не видны.');
        break;
      }
      case 'state': {
        const s = station(m.station);
        s.state = m.state;
        window.ladorStats.states++;
        if (measure && m.state.run === 'driving') s.pendingWall = m.state.wall;
        if (m.station === watching) { closeState(s); addTrace(m.state); }
        dirty.add(s.id);
        break;
      }
      case 'presence': {
        const s = station(m.station);
        s.presence = m.presence; s.since = m.since;
        dirty.add(s.id);
        break;
      }
      case 'event': {
        const s = station(m.station);
        if (m.event.event === 'start') { s.events = []; if (m.station === watching) { trace = []; } }
        s.events.push(m.event);
        if (s.events.length > 200) s.events.shift();
        noteAttention(s, m.event, false);
        if (m.station === watching) renderEvents(s);
        dirty.add(s.id);
        break;
      }
      case 'watch': {
        if (m.station !== watching) break;
        const s = station(m.station);
        s.presence = m.presence; s.since = m.since;
        if (m.state) s.state = m.state;
        s.events = m.events || [];
        trace = m.trace || [];
        closeState(s);
        renderEvents(s);
        break;
      }
      case 'sent': {
        // This page's own command, or one another page sent.
        let c = commands.find((x) => (m.ticket && x.ticket === m.ticket) || x.id === m.id);
        if (!c) { c = { ticket: null, station: m.station, what: commandWhat(m), result: null, at: Date.now() }; commands.push(c); }
        c.id = m.id;
        renderCommands();
        break;
      }
      case 'reply': {
        const c = commands.find((x) => (m.id && x.id === m.id) || (m.ticket && x.ticket === m.ticket));
        if (c) { c.result = m.result; c.reason = m.reason; c.why = m.why; }
        renderCommands();
        break;
      }
      case 'broker':
        brokerUp = m.connected;
        banner(brokerUp ? null : 'Сервер класса не связан с брокером: станции не видны.');
        break;
      default: break;
    }
    if (dirty.size && !frame) frame = requestAnimationFrame(paint);
  }

  function noteAttention(s, e, old) {
    const t = eventText(e);
    if (!t.attention) return;
    const until = (old ? e.wall : Date.now()) + ATTENTION_MS;
    if (until > Date.now()) s.attention = { why: t.attention, until };
  }

  // ---- The wall ---------------------------------------------------------------------
  const wall = $('wall');

  function el(tag, cls, parent, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text != null) e.textContent = text;
    if (parent) parent.appendChild(e);
    return e;
  }
  function pair(parent, key, unit) {
    const span = el('span', null, parent);
    span.append(key + ' ');
    const b = el('b', null, span);
    if (unit) span.append(' ' + unit);
    return b;
  }

  function buildTile(s) {
    const t = el('div', 'tile unknown');
    t.dataset.station = s.id;
    const inner = el('div', 'tile-in', t);
    const head = el('div', 't-head', inner);
    const d = {};
    d.id = el('span', 't-id', head, label(s.id));
    d.chip = el('span', 't-chip', head, 'нет данных');
    d.name = el('div', 't-name', inner, '—');
    d.task = el('div', 't-task', inner, '');
    const sp = el('div', 't-speed', inner);
    d.v = el('span', 't-v', sp, '—');
    el('span', 't-vu', sp, 'км/ч');
    d.lim = el('span', 't-lim', sp, '');
    d.sig = el('span', 't-sig', sp);
    const bar = el('div', 't-bar', inner);
    d.fill = el('div', 't-fill', bar);
    d.limit = el('div', 't-limit', bar);
    const line = el('div', 't-line', inner);
    d.from = el('span', null, line);
    const track = el('div', 't-track', line);
    d.train = el('div', 't-train', track);
    d.to = el('span', null, line);
    const r1 = el('div', 't-row', inner);
    const place = el('span', null, r1);
    place.append('км ');
    d.km = el('b', null, place);
    d.time = el('b', null, el('span', null, r1));
    const r2 = el('div', 't-row', inner);
    d.tm = pair(r2, 'ТМ'); d.ur = pair(r2, 'УР'); d.tc = pair(r2, 'ТЦ');
    const r3 = el('div', 't-row', inner);
    d.cur = pair(r3, 'I', 'А'); d.volt = pair(r3, 'U', 'кВ');
    const foot = el('div', 't-foot', inner);
    d.gv = el('span', 't-flag', foot, 'ГВ');
    d.slip = el('span', 't-flag off', foot, 'БОКС');
    d.faults = el('span', 't-fault', foot);
    d.viol = el('span', 't-viol', foot);
    d.why = el('div', 't-why', t);
    d.why.hidden = true;
    t.addEventListener('click', () => { location.hash = s.id; });
    s.tile = t;
    s.dom = d;
  }

  function placeTiles() {
    const ids = [...stations.keys()].sort((a, b) => a.localeCompare(b, 'en', { numeric: true }));
    ids.forEach((id) => wall.appendChild(stations.get(id).tile));
    layout();
  }

  // As many columns as give the tiles the largest text: the text grows with a
  // tile's width and its height alike (style.css: min(7cqw, 5.9cqh)).
  function layout() {
    const n = Math.max(stations.size, 1);
    const gap = 8, W = wall.clientWidth || window.innerWidth, H = wall.clientHeight || window.innerHeight - 44;
    let best = { c: 1, r: n, s: 0 };
    for (let c = 1; c <= n; c++) {
      const r = Math.ceil(n / c);
      const w = (W - gap * (c + 1)) / c, h = (H - gap * (r + 1)) / r;
      const s = Math.min(w * 0.07, h * 0.059);
      if (s > best.s + 0.05) best = { c, r, s };
    }
    wall.style.setProperty('--cols', best.c);
    wall.style.setProperty('--rows', best.r);
  }
  window.addEventListener('resize', () => { layout(); if (watching) drawCharts(); });

  function status(s) {
    if (s.presence === 'offline') return { cls: 'offline', text: 'нет связи' };
    if (s.presence === 'unknown' || !s.state) return { cls: 'unknown', text: 'нет данных' };
    if (s.presence === 'idle') return { cls: s.state && s.state.run === 'ended' ? 'ended' : 'idle', text: s.state && s.state.run === 'ended' ? 'окончена' : 'свободна' };
    return { cls: s.state.run, text: RUN[s.state.run] || s.state.run };
  }

  function paintTile(s) {
    const d = s.dom, st = s.state, now = Date.now();
    const sts = status(s);
    if (s.attention && s.attention.until < now) s.attention = null;
    let cls = 'tile ' + sts.cls;
    if (s.attention) cls += ' attention';
    if (s.id === watching) cls += ' watched';
    if (s.tile.className !== cls) s.tile.className = cls;
    const chip = sts.cls === 'offline' && s.since ? `нет связи с ${clockOf(s.since)}` : sts.text;
    if (d.chip.textContent !== chip) d.chip.textContent = chip;
    d.why.hidden = !s.attention;
    if (s.attention && d.why.textContent !== s.attention.why) d.why.textContent = s.attention.why;
    if (!st) return;
    d.name.textContent = st.trainee || '—';
    d.task.textContent = taskText(st);
    d.v.textContent = Math.round(Math.abs(st.speed));
    d.lim.textContent = st.limit ? `огр. ${Math.round(st.limit)}` : '';
    d.sig.className = 't-sig sig-' + st.signal;
    d.sig.title = 'АЛСН: ' + (ASPECT[st.signal] || '—');
    const scale = Math.max(st.limit || 0, Math.abs(st.speed), 40) * 1.2;
    d.fill.style.width = Math.min(100, Math.abs(st.speed) / scale * 100) + '%';
    d.limit.style.left = (st.limit ? st.limit / scale * 100 : 100) + '%';
    d.limit.hidden = !st.limit;
    const v = Math.abs(st.speed);
    d.fill.className = 't-fill' + (st.limit && v > st.limit ? ' over' : st.limit && v > st.limit - 5 ? ' near' : '');
    // Where the head is between the task's start and end.
    const here = st.km + (st.km < 0 ? -st.m : st.m) / 1000;
    const part = st.to !== st.from ? (here - st.from) / (st.to - st.from) : 0;
    d.train.style.left = Math.max(0, Math.min(1, part)) * 100 + '%';
    d.from.textContent = Math.round(st.from);
    d.to.textContent = Math.round(st.to);
    d.train.title = `км ${kmm(st.km, st.m)}: ${Math.round(Math.max(0, Math.min(1, part)) * 100)} % пути`;
    d.km.textContent = kmm(st.km, st.m);
    d.time.textContent = hms(st.time);
    d.tm.textContent = fix(st.tm, 1); d.ur.textContent = fix(st.ur, 1); d.tc.textContent = fix(st.tc, 1);
    d.cur.textContent = Math.round(st.current); d.volt.textContent = fix(st.voltage, 1);
    d.gv.className = 't-flag ' + (st.mainswitch ? 'on' : 'bad');
    d.gv.title = st.mainswitch ? 'Главный выключатель включён' : 'Главный выключатель отключён';
    d.slip.className = 't-flag ' + (st.slip > 0 ? 'bad' : 'off');
    d.slip.title = st.slip > 0 ? `Боксование: ${st.slip} оси` : 'Боксования нет';
    const faults = (st.faults || []).map((f) => (FAULTS[f.type] || {}).short || f.type);
    d.faults.textContent = faults.join(', ');
    d.faults.hidden = !faults.length;
    const c = st.counts || {};
    const total = (c.limit || 0) + (c.signal || 0) + (c.overspeed || 0) + (c.backing || 0) + (c.tension || 0) + (c.compression || 0);
    d.viol.textContent = total ? `нарушений ${total}` : 'без нарушений';
    d.viol.className = 't-viol' + (total ? ' some' : '');
  }

  function paintSummary() {
    let driving = 0, paused = 0, idle = 0, offline = 0, attention = 0;
    for (const s of stations.values()) {
      const c = status(s).cls;
      if (c === 'driving') driving++;
      else if (c === 'paused') paused++;
      else if (c === 'offline' || c === 'unknown') offline++;
      else idle++;
      if (s.attention) attention++;
    }
    const sum = $('summary');
    sum.replaceChildren();
    const part = (n, text, cls) => { const e = el('span', cls, sum); el('b', null, e, n); e.append(text); };
    part(driving, 'в пути');
    part(paused, 'на паузе');
    part(idle, 'ожидают');
    part(offline, 'нет связи');
    part(attention, 'требуют внимания', attention ? 's-attn' : null);
  }

  function paint() {
    frame = 0;
    for (const id of dirty) {
      const s = stations.get(id);
      if (!s) continue;
      paintTile(s);
      if (s.pendingWall) { window.ladorStats.latencies.push(Date.now() - s.pendingWall); s.pendingWall = 0; }
      if (id === watching) closeHead(s);
    }
    dirty.clear();
    paintSummary();
  }

  // Attention fades by itself; the clock ticks.
  setInterval(() => {
    $('clock').textContent = clockOf(Date.now());
    for (const s of stations.values()) if (s.attention && s.attention.until < Date.now()) dirty.add(s.id);
    if (dirty.size && !frame) frame = requestAnimationFrame(paint);
  }, 1000);

  // ---- One station close up ---------------------------------------------------------
  let trace = [];
  const FIGS = [
    ['speed', 'Скорость', 'км/ч', 'big'], ['limit', 'Ограничение', 'км/ч', 'big'],
    ['place', 'Положение', '', 'wide'], ['time', 'Время поездки', ''], ['signal', 'АЛСН', ''],
    ['controller', 'Позиция', ''], ['handle', 'Главная рукоятка', ''], ['reverser', 'Реверсор', ''],
    ['switch', 'ГВ', ''], ['valve', 'Кран машиниста', ''], ['direct', 'Вспом. тормоз', ''],
    ['tm', 'ТМ', 'ат'], ['ur', 'УР', 'ат'], ['tc', 'ТЦ', 'ат'], ['sand', 'Песок', ''],
    ['current', 'Ток ТЭД', 'А'], ['voltage', 'Напряжение', 'кВ'], ['force', 'Наиб. усилие', 'тс'],
    ['slip', 'Боксование', ''], ['counts', 'Нарушения', '', 'wide'], ['faults', 'Неисправности', '', 'wide'],
  ];
  const HANDLE = ['АП', 'РП', 'ФП', 'ФВ', 'РВ', 'АВ', '0', 'БВ'].reverse();
  const REVERSER = ['Н', '0', 'ПП', 'ОП1', 'ОП2', 'ОП3'];
  const VALVE = ['I', 'II', 'III', 'IV', 'V', 'VI'];
  const figs = {};
  (() => {
    const box = $('c-figures');
    for (const [key, name, unit, cls] of FIGS) {
      const f = el('div', 'fig' + (cls ? ' ' + cls : ''), box);
      el('div', 'fig-k', f, name);
      const v = el('div', 'fig-v', f, '—');
      figs[key] = { v, unit };
    }
  })();
  function setFig(key, text, cls) {
    const f = figs[key];
    f.v.textContent = text;
    if (f.unit) el('small', null, f.v, f.unit);
    f.v.className = 'fig-v' + (cls ? ' ' + cls : '');
  }

  function closeHead(s) {
    const st = s.state, sts = status(s);
    $('c-id').textContent = label(s.id);
    $('c-trainee').textContent = st ? st.trainee || '—' : '—';
    $('c-task').textContent = st ? taskText(st) : '';
    const chip = $('c-status');
    chip.textContent = s.attention ? `${sts.text} · ${s.attention.why}` : sts.text;
    chip.className = 'chip ' + (s.attention ? 'attention' : sts.cls);
  }

  function closeState(s) {
    closeHead(s);
    const st = s.state;
    if (!st) return;
    const v = Math.abs(st.speed);
    setFig('speed', fix(v, 1), st.limit && v > st.limit ? 'over' : st.limit && v > st.limit - 5 ? 'near' : '');
    setFig('limit', st.limit ? String(Math.round(st.limit)) : '—');
    setFig('place', 'км ' + kmm(st.km, st.m));
    setFig('time', hms(st.time));
    setFig('signal', ASPECT[st.signal] || '—');
    const lamp = el('span', 't-sig sig-' + st.signal, figs.signal.v);
    lamp.title = st.signal;
    setFig('controller', String(st.controller));
    setFig('handle', HANDLE[st.handle] || String(st.handle));
    setFig('reverser', REVERSER[st.reverser] || String(st.reverser));
    setFig('switch', st.mainswitch ? 'включён' : 'отключён', st.mainswitch ? '' : 'over');
    setFig('valve', VALVE[st.valve - 1] || '—');
    setFig('direct', VALVE[st.direct - 1] || '—');
    setFig('tm', fix(st.tm, 2)); setFig('ur', fix(st.ur, 2)); setFig('tc', fix(st.tc, 2));
    setFig('sand', st.sanding ? 'подаётся' : 'нет');
    setFig('current', String(Math.round(st.current)), st.current >= 1200 ? 'near' : '');
    setFig('voltage', fix(st.voltage, 2));
    setFig('force', (st.force > 0 ? '+' : '') + fix(st.force, 0));
    setFig('slip', st.slip > 0 ? `${st.slip} оси` : 'нет', st.slip > 0 ? 'over' : '');
    const c = st.counts || {};
    const parts = [['огр.', c.limit], ['сигн.', c.signal], ['макс.', c.overspeed], ['назад', c.backing], ['раст.', c.tension], ['сжат.', c.compression]]
      .filter(([, n]) => n).map(([k, n]) => `${k} ${n}`);
    setFig('counts', parts.length ? parts.join(' · ') : 'нет', parts.length ? 'over' : '');
    const faults = (st.faults || []).map(faultText);
    setFig('faults', faults.length ? faults.join('\n') : 'нет', faults.length ? 'list fault' : '');
    drawCharts();
  }

  function addTrace(st) {
    if (st.run !== 'driving') return;
    const x = st.km * 1000 + (st.km < 0 ? -st.m : st.m);
    const last = trace[trace.length - 1];
    if (!last || Math.abs(last[0] - x) >= 2 || last[1] !== st.speed) trace.push([x, st.speed, st.limit]);
  }

  function canvas(id) {
    const c = $(id), r = window.devicePixelRatio || 1;
    const w = Math.max(10, c.clientWidth), h = Math.max(10, c.clientHeight);
    if (c.width !== Math.round(w * r) || c.height !== Math.round(h * r)) { c.width = Math.round(w * r); c.height = Math.round(h * r); }
    const g = c.getContext('2d');
    g.setTransform(r, 0, 0, r, 0, 0);
    g.clearRect(0, 0, w, h);
    g.font = '11px "DejaVu Sans", sans-serif';
    return { g, w, h };
  }
  const css = (name) => getComputedStyle(document.documentElement).getPropertyValue(name).trim();

  function drawCharts() {
    if (!watching) return;
    const s = stations.get(watching);
    drawPlot(s);
    drawForces(s);
    drawCylinders(s);
  }

  // Speed and limit against the line's kilometres, the last 10 km of the trip.
  function drawPlot(s) {
    const { g, w, h } = canvas('c-plot');
    const L = 44, R = 12, T = 10, B = 24;
    const pts = trace;
    const st = s && s.state;
    const dir = pts.length > 1 && pts[pts.length - 1][0] < pts[0][0] ? -1 : 1;
    const xnow = st ? st.km * 1000 + (st.km < 0 ? -st.m : st.m) : 0;
    const span = 10000;
    let x0 = pts.length ? pts[0][0] : xnow;
    if (dir * (xnow - x0) > span) x0 = xnow - dir * span;
    let x1 = x0 + dir * Math.max(2000, Math.min(span, dir * (xnow - x0) * 1.08 + 200));
    let vmax = 40;
    for (const p of pts) vmax = Math.max(vmax, Math.abs(p[1]), p[2] || 0);
    vmax = Math.ceil(vmax * 1.1 / 20) * 20;
    const X = (x) => L + (x - x0) / (x1 - x0) * (w - L - R);
    const Y = (v) => T + (1 - v / vmax) * (h - T - B);
    g.strokeStyle = '#243040'; g.fillStyle = css('--dim'); g.lineWidth = 1;
    for (let v = 0; v <= vmax; v += 20) {
      g.beginPath(); g.moveTo(L, Y(v) + 0.5); g.lineTo(w - R, Y(v) + 0.5); g.stroke();
      g.fillText(String(v), 8, Y(v) + 4);
    }
    const stepKm = Math.abs(x1 - x0) > 6000 ? 1000 : 500;
    const first = Math.ceil(Math.min(x0, x1) / stepKm) * stepKm;
    for (let x = first; x <= Math.max(x0, x1); x += stepKm) {
      const px = X(x);
      g.beginPath(); g.moveTo(px + 0.5, T); g.lineTo(px + 0.5, h - B); g.stroke();
      if (x % 1000 === 0) g.fillText(`км ${Math.round(x / 1000)}`, px - 14, h - 6);
    }
    const visible = pts.filter((p) => dir * (p[0] - x0) >= -50);
    // The limit as steps, the speed as a line.
    g.strokeStyle = css('--red'); g.lineWidth = 2; g.beginPath();
    visible.forEach((p, i) => { const y = Y(p[2] || 0); if (i === 0) g.moveTo(X(p[0]), y); else { g.lineTo(X(p[0]), Y(visible[i - 1][2] || 0)); g.lineTo(X(p[0]), y); } });
    g.stroke();
    g.strokeStyle = css('--cyan'); g.lineWidth = 2; g.beginPath();
    visible.forEach((p, i) => { const px = X(p[0]), py = Y(Math.abs(p[1])); if (i === 0) g.moveTo(px, py); else g.lineTo(px, py); });
    g.stroke();
    if (st) {
      g.fillStyle = '#fff';
      g.beginPath(); g.arc(X(xnow), Y(Math.abs(st.speed)), 4, 0, Math.PI * 2); g.fill();
    }
    if (!visible.length) { g.fillStyle = css('--faint'); g.fillText('график появится, когда поезд тронется', L + 12, T + 20); }
  }

  function bars(id, values, lo, hi, colour, negColour) {
    const { g, w, h } = canvas(id);
    const L = 34, R = 8, T = 8, B = 18;
    const n = Math.max(values.length, 1);
    const Y = (v) => T + (hi - v) / (hi - lo) * (h - T - B);
    g.strokeStyle = '#243040'; g.fillStyle = css('--dim'); g.lineWidth = 1;
    const step = [0.5, 1, 2, 5, 10, 20, 25, 50, 100, 200, 500].find((x) => (hi - lo) / x <= 6) || 1000;
    for (let v = Math.ceil(lo / step) * step; v <= hi + 1e-9; v += step) {
      g.beginPath(); g.moveTo(L, Y(v) + 0.5); g.lineTo(w - R, Y(v) + 0.5); g.stroke();
      g.fillText(String(Math.round(v * 10) / 10), 2, Y(v) + 4);
    }
    const bw = (w - L - R) / n;
    values.forEach((v, i) => {
      const x = L + i * bw + Math.min(1, bw * 0.15);
      const y0 = Y(Math.max(lo, Math.min(0, hi))), y1 = Y(Math.max(lo, Math.min(hi, v)));
      g.fillStyle = v < 0 ? negColour : colour;
      g.fillRect(x, Math.min(y0, y1), Math.max(1, bw - Math.min(2, bw * 0.3)), Math.max(1, Math.abs(y1 - y0)));
    });
    g.fillStyle = css('--faint');
    g.fillText('голова', L, h - 4);
    g.fillText('хвост', w - R - 30, h - 4);
    if (!values.length) g.fillText('нет данных', L + 10, T + 16);
  }

  function drawForces(s) {
    const v = (s && s.state && s.state.couplers) || [];
    let m = 50;
    for (const x of v) m = Math.max(m, Math.abs(x) * 1.2);
    m = Math.ceil(m / 25) * 25;
    bars('c-forces', v, -m, m, css('--blue'), css('--amber'));
  }
  function drawCylinders(s) {
    const v = (s && s.state && s.state.cylinders) || [];
    let m = 5;
    for (const x of v) m = Math.max(m, x * 1.2);
    bars('c-cylinders', v, 0, Math.ceil(m), css('--magenta'), css('--magenta'));
  }

  function renderEvents(s) {
    const list = $('c-events');
    list.replaceChildren();
    for (let i = s.events.length - 1; i >= 0; i--) {
      const e = s.events[i], t = eventText(e);
      const li = el('li', t.kind, list);
      el('span', 'e-t', li, hms(e.time));
      el('span', 'e-x', li, t.text);
      el('span', 'e-w', li, `км ${kmm(e.km, e.m)} · ${clockOf(e.wall)}`);
    }
    if (!s.events.length) el('li', null, list, 'Событий пока нет');
  }

  function commandWhat(c) {
    if (c.command === 'pause') return 'Пауза';
    if (c.command === 'resume') return 'Продолжить';
    if (c.command === 'message') return `Сообщение: «${c.text || ''}»`;
    if (c.command === 'fault') return `Неисправность: ${c.fault ? faultText(c.fault) : ''}`;
    return c.command;
  }
  function renderCommands() {
    const list = $('c-commands');
    list.replaceChildren();
    const mine = commands.filter((c) => c.station === watching).slice(-20).reverse();
    for (const c of mine) {
      const li = el('li', null, list);
      el('span', 'c-what', li, commandWhat(c)).title = commandWhat(c);
      const res = c.result === 'done' ? 'выполнено' : c.result === 'timeout' ? 'нет ответа'
        : c.result ? `отказ: ${c.why || REASON[c.reason] || c.reason || c.result}` : 'ждёт ответа…';
      el('span', 'c-res ' + (c.result || ''), li, res);
    }
  }

  // Tickets name this page's commands among every page's.
  const page = Math.random().toString(36).slice(2, 10);
  function command(obj) {
    if (!watching) return;
    const t = `${page}-${++ticket}`;
    commands.push({ ticket: t, id: null, station: watching, what: commandWhat(obj), ...obj, result: null, at: Date.now() });
    renderCommands();
    if (!ws || ws.readyState !== 1) {
      const c = commands[commands.length - 1];
      c.result = 'failed'; c.reason = 'no-broker';
      renderCommands();
      return;
    }
    send({ op: 'command', station: watching, ticket: t, ...obj });
  }
  $('cmd-pause').addEventListener('click', () => command({ command: 'pause' }));
  $('cmd-resume').addEventListener('click', () => command({ command: 'resume' }));
  $('cmd-message').addEventListener('submit', (ev) => {
    ev.preventDefault();
    const text = $('msg-text').value.trim();
    if (!text) return;
    command({ command: 'message', text });
    $('msg-text').value = '';
  });
  (() => {
    const sel = $('f-type');
    for (const [type, f] of Object.entries(FAULTS)) { const o = el('option', null, sel, f.name); o.value = type; }
    const fields = () => {
      const box = $('f-fields');
      box.replaceChildren();
      for (const [key, name, min, max, step, value] of FAULTS[sel.value].fields) {
        const l = el('label', null, box, name);
        const i = el('input', null, l);
        Object.assign(i, { type: 'number', min, max, step, value, id: 'f-' + key, required: true });
      }
    };
    sel.addEventListener('change', fields);
    fields();
    // How it ends: never, after its time, or at a kilometre of the line.
    const end = $('f-end'), at = $('f-end-at');
    const ends = () => {
      at.disabled = end.value === 'never';
      if (end.value === 'duration') Object.assign(at, { min: 0.1, max: 90000, step: 0.1, value: 60 });
      if (end.value === 'km') Object.assign(at, { min: -2147483, max: 2147483, step: 0.001, value: '' });
      $('f-end-label').firstChild.textContent = end.value === 'km' ? 'Километр' : 'Секунд';
    };
    end.addEventListener('change', ends);
    ends();
  })();
  $('cmd-fault').addEventListener('submit', (ev) => {
    ev.preventDefault();
    const type = $('f-type').value;
    const fault = { type };
    for (const [key] of FAULTS[type].fields) fault[key] = Number($('f-' + key).value);
    const end = $('f-end').value, at = $('f-end-at').value;
    if (end === 'duration') fault.duration = Number(at);
    if (end === 'km') { if (at === '') { $('f-end-at').focus(); return; } fault.until_km = Number(at); }
    command({ command: 'fault', fault });
  });

  function open(id) {
    if (!stations.has(id)) { location.hash = ''; return; }
    watching = id;
    const s = stations.get(id);
    s.attention = null;
    trace = [];
    $('close').hidden = false;
    closeState(s);
    renderEvents(s);
    renderCommands();
    send({ op: 'watch', station: id });
    dirty.add(id);
    if (!frame) frame = requestAnimationFrame(paint);
  }
  function shut() {
    const was = watching;
    watching = null;
    $('close').hidden = true;
    send({ op: 'watch', station: null });
    if (was) { dirty.add(was); if (!frame) frame = requestAnimationFrame(paint); }
  }
  function route() {
    const id = decodeURIComponent(location.hash.slice(1));
    if (id) open(id); else if (watching) shut();
  }
  window.addEventListener('hashchange', route);
  $('back').addEventListener('click', () => { location.hash = ''; });
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && watching && !['INPUT', 'TEXTAREA', 'SELECT'].includes(document.activeElement.tagName)) location.hash = '';
  });

  // ---- Start ------------------------------------------------------------------------
  function start() {
    $('login').hidden = true;
    $('app').hidden = false;
    $('clock').textContent = clockOf(Date.now());
    layout();
    connect();
    route();
  }
  (async () => {
    const s = await session();
    if (s) start(); else showLogin(s === null ? 'Сервер класса не отвечает.' : '');
  })();
})();
