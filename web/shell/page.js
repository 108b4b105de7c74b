// page.js: the page's half of the browser back end (src/backends/web/WebBackend.cpp calls it
// as Module.page): the canvas at the device's pixel ratio, one finger's touches, the back key
// as the browser's history back, the preference store in IndexedDB, fetch, Web Audio, links
// and notifications. Loaded before nonogram.js, which reads `Module`.
"use strict";

var Module = (function () {
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const ctx2d = canvas.getContext("2d", { alpha: false });
  const M = {
    canvas: canvas,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    preRun: [],
  };

  // ---- The frame loop: a frame when something is due, none while the game idles.
  // With `page.timeFrames` set (a test or a curious maker, from the console), each frame's and
  // input's work is a performance.measure span ("frame" for a frame that put pixels on the
  // canvas, "idle-frame" for one that did not, "input"); off, nothing piles up in the timeline
  // over a long game.
  let raf = 0, timer = 0, started = false, drew = false, drewPixels = 0;
  function timed(name, work) {
    if (!page.timeFrames) return work();
    const start = performance.now();
    drew = false;
    drewPixels = 0;
    work();
    performance.measure(typeof name === "function" ? name() : name,
                        { start: start, end: performance.now(), detail: { pixels: drewPixels } });
  }
  function frame() { timed(() => (drew ? "frame" : "idle-frame"), () => M._web_frame()); }
  function wake() {
    if (timer) { clearTimeout(timer); timer = 0; }
    if (!raf && started) raf = requestAnimationFrame(() => { raf = 0; frame(); });
  }
  function frameNow() { if (started) frame(); }

  // ---- The canvas at device pixels.
  let image = null, shownFirst = false;
  function fit() {
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(box.width * ratio)), h = Math.max(1, Math.round(box.height * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      image = null;
      if (started) M._web_event(6, 0, 0, 0, 0);
      wake();
    }
  }
  fit();
  if (window.ResizeObserver) new ResizeObserver(fit).observe(canvas);
  window.addEventListener("resize", fit);

  // ---- One finger (or the mouse): the first pointer down owns the press until it lifts.
  let active = null;
  function at(e) {
    const box = canvas.getBoundingClientRect();
    const x = (e.clientX - box.left) * (canvas.width / Math.max(1, box.width));
    const y = (e.clientY - box.top) * (canvas.height / Math.max(1, box.height));
    return [x, canvas.height - y];  // the engine's origin is bottom-left
  }
  // `crosses`: a press that crosses cells whatever the board's mode (the right mouse button,
  // or the left one with Shift held), as on the desktop.
  function send(type, e, crosses) {
    const [x, y] = at(e);
    timed("input", () => M._web_event(type, x, y, e.pointerType === "mouse" ? 0 : 1, crosses ? 1 : 0));
    wake();
  }
  canvas.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    page.unlockAudio();
    if (active !== null || !started) return;
    if (e.pointerType === "mouse" && e.button !== 0 && e.button !== 2) return;
    active = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (_) {}
    send(0, e, e.pointerType === "mouse" && (e.button === 2 || e.shiftKey));
  });
  canvas.addEventListener("pointermove", (e) => { if (e.pointerId === active) send(1, e); });
  function lift(e) {
    if (e.pointerId !== active) return;
    active = null;
    send(2, e);
    page.askNotifications();
  }
  canvas.addEventListener("pointerup", lift);
  canvas.addEventListener("pointercancel", lift);
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  // No pinch-zoom, double-tap zoom or pull-to-refresh over the game.
  for (const t of ["touchstart", "touchmove", "touchend", "gesturestart"])
    document.addEventListener(t, (e) => { if (e.cancelable) e.preventDefault(); }, { passive: false });

  const keys = { " ": 0, a: 1, A: 1, Escape: 2, Enter: 3, Backspace: 4, ArrowUp: 5, ArrowDown: 6,
                 ArrowLeft: 7, ArrowRight: 8, x: 9, X: 9, Tab: 10 };
  function key(type, e) {
    if (!(e.key in keys) || !started) return;
    e.preventDefault();
    M._web_event(type, 0, 0, 0, keys[e.key]);
    wake();
  }
  window.addEventListener("keydown", (e) => { if (!e.repeat || e.key.startsWith("Arrow")) key(7, e); });
  window.addEventListener("keyup", (e) => key(8, e));

  // ---- The back key: a guard entry in the history; going back from it is the game's back
  // key, and the page leaves only when the game says so (back on its home screen).
  let leaving = false;
  function guard() { history.pushState({ nonogram: true }, ""); }
  window.addEventListener("popstate", () => {
    if (leaving || !started) return;
    M._web_event(3, 0, 0, 0, 0);
    wake();
  });

  // ---- Going to the background: a frame at once (animation frames stop in a hidden page)
  // so the game pauses and commits what it holds.
  document.addEventListener("visibilitychange", () => {
    if (!started) return;
    M._web_event(document.hidden ? 4 : 5, 0, 0, 0, 0);
    frameNow();
    wake();
  });
  window.addEventListener("pagehide", () => { if (started) { M._web_event(4, 0, 0, 0, 0); frameNow(); } });

  // ---- The preference store: read whole before start-up, written a frame's changes at a time.
  const DB = "nonogram", STORE = "prefs", LOCAL = "nonogram.prefs";
  let db = null, useLocal = false;
  function storageState(why) {
    if (!started) return;
    const p = M.stringToNewUTF8 ? M.stringToNewUTF8(why) : allocateUTF8(why);
    M._web_storage_state(p);
    M._free(p);
  }
  function openStore() {
    return new Promise((resolve) => {
      let req;
      try { req = indexedDB.open(DB, 1); } catch (e) { return resolve(false); }
      req.onupgradeneeded = () => req.result.createObjectStore(STORE);
      req.onerror = () => resolve(false);
      req.onsuccess = () => {
        db = req.result;
        const out = [];
        const tx = db.transaction(STORE, "readonly");
        const cur = tx.objectStore(STORE).openCursor();
        cur.onsuccess = () => {
          const c = cur.result;
          if (!c) return;
          const v = c.value;
          if (typeof c.key === "string" && Array.isArray(v) && v.length === 2) out.push([c.key, v[0], v[1]]);
          c.continue();
        };
        tx.oncomplete = () => { page.storedPrefs = JSON.stringify(out); resolve(true); };
        tx.onerror = () => resolve(false);
      };
    }).then((ok) => {
      if (ok) return;
      // No IndexedDB (some private modes): localStorage, written the same way.
      useLocal = true;
      try {
        const o = JSON.parse(localStorage.getItem(LOCAL) || "{}");
        page.storedPrefs = JSON.stringify(Object.keys(o).map((k) => [k, o[k][0], o[k][1]]));
      } catch (e) { page.storedPrefs = "[]"; }
    });
  }
  // Timed on its own ("store-commit", inside its frame's span) along with the frames.
  function commitPrefs(text) {
    if (!page.timeFrames) return writePrefs(text);
    const start = performance.now();
    writePrefs(text);
    performance.measure("store-commit", { start: start, end: performance.now(), detail: { bytes: text.length } });
  }
  function writePrefs(text) {
    const c = JSON.parse(text);
    if (useLocal) {
      try {
        const o = c.clear ? {} : JSON.parse(localStorage.getItem(LOCAL) || "{}");
        for (const [k, kind, v] of c.put) o[k] = [kind, v];
        for (const k of c.del) delete o[k];
        localStorage.setItem(LOCAL, JSON.stringify(o));
        storageState("");
      } catch (e) { storageState("the browser's storage cannot be written: " + e.message); }
      return;
    }
    let tx;
    try { tx = db.transaction(STORE, "readwrite", { durability: "strict" }); }
    catch (e) { storageState("the browser's storage cannot be written: " + e.message); return; }
    const s = tx.objectStore(STORE);
    if (c.clear) s.clear();
    for (const [k, kind, v] of c.put) s.put([kind, v], k);
    for (const k of c.del) s.delete(k);
    // Sent at once, not when this task ends: a commit made as the page goes away (pagehide)
    // would otherwise be dropped with the page.
    if (tx.commit) tx.commit();
    tx.oncomplete = () => { page.commits = (page.commits || 0) + 1; storageState(""); };
    tx.onerror = tx.onabort = () => storageState("the browser's storage cannot be written: " +
                                                 (tx.error ? tx.error.message : "aborted"));
  }
  M.preRun.push(() => {
    addRunDependency("prefs");
    openStore().then(() => removeRunDependency("prefs"));
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  });

  // ---- HTTP.
  const requests = new Map();
  function bytesInto(bytes) {
    const p = M._malloc(Math.max(1, bytes.length));
    HEAPU8.set(bytes, p);
    return p;
  }
  function done(id, state, status, text, body, error) {
    if (!requests.has(id)) return;
    const r = requests.get(id);
    requests.delete(id);
    clearTimeout(r.connect);
    clearTimeout(r.total);
    const enc = new TextEncoder();
    const tp = bytesInto(enc.encode((text || "") + "\0"));
    const ep = bytesInto(enc.encode((error || "") + "\0"));
    const bp = bytesInto(body || new Uint8Array(0));
    M._web_http_done(id, state, status, tp, bp, body ? body.length : 0, ep);
    M._free(tp); M._free(ep); M._free(bp);
    wake();
  }
  function doFetch(id, url, method, body, type, connectMs, totalMs, maxBytes) {
    const ctl = new AbortController();
    const r = { ctl: ctl, why: null };
    requests.set(id, r);
    r.connect = setTimeout(() => { r.why = [3, "no answer within " + connectMs + " ms"]; ctl.abort(); }, connectMs);
    r.total = setTimeout(() => { r.why = [4, "not done within " + totalMs + " ms"]; ctl.abort(); }, totalMs);
    const init = { method: method, signal: ctl.signal, credentials: "same-origin", cache: "no-cache" };
    if (method === "POST") { init.body = body; init.headers = { "Content-Type": type }; }
    fetch(url, init).then(async (res) => {
      clearTimeout(r.connect);
      const reader = res.body ? res.body.getReader() : null;
      const parts = [];
      let size = 0;
      while (reader) {
        const { done: end, value } = await reader.read();
        if (end) break;
        size += value.length;
        if (size > maxBytes) { ctl.abort(); return done(id, 1, 0, "", null, "the answer is larger than " + maxBytes + " bytes"); }
        parts.push(value);
      }
      const all = new Uint8Array(size);
      let o = 0;
      for (const p of parts) { all.set(p, o); o += p.length; }
      done(id, 0, res.status, res.statusText, all, "");
    }).catch((e) => {
      const why = r.why || [1, e && e.message ? e.message : "failed"];
      done(id, why[0], 0, "", null, why[1]);
    });
  }
  function abort(id) {
    const r = requests.get(id);
    if (!r) return;
    requests.delete(id);
    clearTimeout(r.connect);
    clearTimeout(r.total);
    r.ctl.abort();
  }

  // ---- Sound: Web Audio once the player first touches the page (browsers allow no sound
  // before that).
  let audio = null, musicGain = null, musicWanted = null, musicSource = null, musicVolume = 1;
  let musicPaused = false, musicStartedAt = 0, musicOffset = 0;
  const soundBytes = new Map(), decoded = new Map(), decoding = new Map();
  function decode(key) {
    if (decoded.has(key)) return Promise.resolve(decoded.get(key));
    if (decoding.has(key)) return decoding.get(key);
    const bytes = soundBytes.get(key);
    if (!bytes || !audio) return Promise.resolve(null);
    const p = audio.decodeAudioData(bytes.slice().buffer).then((b) => { decoded.set(key, b); return b; },
                                                               () => null);
    decoding.set(key, p);
    return p;
  }
  function startMusic() {
    if (!audio || !musicWanted || musicPaused) return;
    const want = musicWanted;
    decode(want.key).then((buf) => {
      if (!buf || musicWanted !== want || musicPaused || musicSource) return;
      const s = audio.createBufferSource();
      s.buffer = buf;
      s.loop = want.loop;
      s.connect(musicGain);
      const offset = musicOffset % buf.duration;
      s.start(0, offset);
      musicStartedAt = audio.currentTime - offset;
      s.onended = () => { if (musicSource === s) musicSource = null; };
      musicSource = s;
    });
  }
  function stopSource() {
    if (!musicSource) return;
    try { musicSource.stop(); } catch (_) {}
    musicSource = null;
  }

  // ---- Notifications: asked for at a tap after the game first schedules a reminder.
  let wantsNotifications = false;

  const page = {
    get started() { return started; },
    storedPrefs: "[]",
    commits: 0,
    timeFrames: false,
    pixelWidth: () => canvas.width,
    pixelHeight: () => canvas.height,
    blit: (ptr, w, h, x0, y0, x1, y1) => {
      if (canvas.width !== w || canvas.height !== h) return;  // resized: a whole frame follows
      if (!image || image.data.buffer !== HEAPU8.buffer || image.ptr !== ptr) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h);
        image.ptr = ptr;
      }
      ctx2d.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
      drew = true;
      drewPixels += (x1 - x0) * (y1 - y0);
      // "first-picture": when the player first sees the game, on the page's own timeline.
      if (!shownFirst) { shownFirst = true; status.style.display = "none"; performance.mark("first-picture"); }
    },
    schedule: (sleeps, wakeIn) => {
      if (!started) { started = true; guard(); }
      if (timer) { clearTimeout(timer); timer = 0; }
      if (!sleeps) wake();
      else if (wakeIn >= 0) timer = setTimeout(wake, Math.max(0, wakeIn * 1000));
      page.sleeping = sleeps && wakeIn < 0;
    },
    backSettled: (movedToBack) => {
      if (movedToBack) { leaving = true; history.back(); }
      else guard();
    },
    commitPrefs: commitPrefs,
    fetch: doFetch,
    abort: abort,
    soundKnown: (key) => soundBytes.has(key),
    soundBytes: (key, bytes) => { soundBytes.set(key, bytes); if (audio) decode(key); },
    effect: (key, volume) => {
      if (!audio || audio.state !== "running") return;
      decode(key).then((buf) => {
        if (!buf) return;
        const s = audio.createBufferSource(), g = audio.createGain();
        g.gain.value = Math.max(0, Math.min(1, volume));
        s.buffer = buf;
        s.connect(g).connect(audio.destination);
        s.start();
      });
    },
    music: (key, loop) => { stopSource(); musicOffset = 0; musicPaused = false; musicWanted = { key, loop }; startMusic(); },
    musicStop: () => { musicWanted = null; stopSource(); },
    musicPause: (paused) => {
      if (paused === musicPaused) return;
      musicPaused = paused;
      if (paused) { if (musicSource && audio) musicOffset = audio.currentTime - musicStartedAt; stopSource(); }
      else startMusic();
    },
    musicVolume: (v) => { musicVolume = Math.max(0, Math.min(1, v)); if (musicGain) musicGain.gain.value = musicVolume; },
    unlockAudio: () => {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      if (!audio) {
        audio = new AC();
        musicGain = audio.createGain();
        musicGain.gain.value = musicVolume;
        musicGain.connect(audio.destination);
        for (const k of soundBytes.keys()) decode(k);
      }
      if (audio.state === "suspended") audio.resume().then(startMusic);
      else startMusic();
    },
    openUrl: (url) => {
      if (!/^https?:\/\//i.test(url)) return false;
      const w = window.open(url, "_blank", "noopener,noreferrer");
      return w !== undefined;
    },
    notify: (title, text) => {
      if (!("Notification" in window) || Notification.permission !== "granted") return false;
      // Phones show notifications through the service worker only.
      if (navigator.serviceWorker && navigator.serviceWorker.controller) {
        navigator.serviceWorker.ready.then((r) => r.showNotification(title, { body: text, icon: "icons/nonogram-192.png" }));
        return true;
      }
      try { new Notification(title, { body: text, icon: "icons/nonogram-192.png" }); return true; }
      catch (e) { return false; }
    },
    wantNotifications: () => { wantsNotifications = true; },
    askNotifications: () => {
      if (!wantsNotifications || !("Notification" in window) || Notification.permission !== "default") return;
      wantsNotifications = false;
      Notification.requestPermission().catch(() => {});
    },
    failed: (message) => { status.style.display = "flex"; status.textContent = "The game could not start: " + message; },
    sleeping: false,
  };
  M.page = page;

  if ("serviceWorker" in navigator && location.protocol !== "file:")
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("no offline copy: " + e.message));
  return M;
})();
