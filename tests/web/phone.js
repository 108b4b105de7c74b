// phone.js: the web build in the system's Chromium as a phone shows it (390 by 844 points at
// three pixels a point, touch only), driven by taps where a player taps: the buttons' and
// cells' rectangles come from the game's own snapshot, as the desktop's scripts read them.
//   node phone.js online URL PROFILE SHOTS   first visit: the tutorial played through by taps,
//                                            each cell seen filled; a reload keeps the progress
//   node phone.js offline URL PROFILE SHOTS  the same profile, after the browser was killed, with
//                                            the server gone: the game starts from the offline
//                                            copy, the progress kept
// Prints what it checked; exits 1 on the first failure.
"use strict";
const path = require("path");
const fs = require("fs");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");

const [phase, url, profile, shots] = process.argv.slice(2);
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try { return execFileSync("sh", ["-c", "command -v " + name]).toString().trim(); } catch (_) {}
  }
  throw new Error("no chromium on PATH (set CHROMIUM)");
}

function fail(message) {
  console.error("FAILED: " + message);
  process.exit(1);
}
const t0 = Date.now();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const args = ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-first-run", "--disable-quic", "--disable-features=Translate"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // Chromium will not start as root otherwise
  const browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args, userDataDir: profile });
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.setViewport(PHONE);
  // What came over the network for this page, compressed as it came (the DevTools protocol's
  // encoded lengths: the resource timeline leaves out some entries, the wasm's among them).
  const net = { bytes: 0, files: {} };
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  const urls = new Map();
  cdp.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
  cdp.on("Network.loadingFinished", (e) => {
    net.bytes += e.encodedDataLength;
    const name = (urls.get(e.requestId) || "?").replace(/^.*\//, "") || "/";
    net.files[name] = (net.files[name] || 0) + e.encodedDataLength;
  });

  const snapshot = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._web_snapshot())));
  // Time for the game to answer a tap or finish a transition, as a player waits (what comes
  // next is waited for by its own sign in the snapshot; the tutorial's hints animate on, so
  // the frames never stop while it shows).
  const settled = () => sleep(400);
  async function until(what, test, timeout = 30000) {
    const end = Date.now() + timeout;
    let s;
    while (Date.now() < end) {
      try { s = await snapshot(); if (test(s)) return s; } catch (_) {}
      await sleep(100);
    }
    fail(what + " (waited " + timeout + " ms)" + (s ? "; tutorial " + JSON.stringify(s.tutorial) : ""));
  }
  // A tap at the centre of a tap target on show, once a tap there reaches it.
  // `name`: the button's path or its last parts.
  const named = (name) => (b) => (b.path === name || b.path.endsWith("/" + name)) && b.reachable;
  async function tap(name) {
    if (process.env.PHONE_TRACE) console.log((Date.now() - t0) + " ms: tap " + name);
    const s = await until("'" + name + "' on show and reachable", (s) => s.screen.buttons.some(named(name)));
    const b = s.screen.buttons.find(named(name));
    const [x, y, w, h] = b.rect;
    const box = await page.evaluate(() => {
      const r = canvas.getBoundingClientRect();
      return { left: r.left, top: r.top, sx: r.width / canvas.width, sy: r.height / canvas.height };
    });
    await page.touchscreen.tap(box.left + (x + w / 2) * box.sx, box.top + (y + h / 2) * box.sy);
    // A player's next tap comes after the game has answered this one.
    await settled();
  }
  async function shot(name) {
    await sleep(1200);
    await page.screenshot({ path: path.join(shots, name + ".png") });
  }
  async function open() {
    await page.goto(url, { waitUntil: "load", timeout: 60000 });
    await page.waitForFunction(() => Module.page && Module.page.started, { timeout: 60000 });
  }

  // The page's own timeline: when the first picture reached the canvas.
  const firstPicture = async () => {
    await page.waitForFunction(() => performance.getEntriesByName("first-picture").length > 0, { timeout: 60000 });
    return page.evaluate(() => performance.getEntriesByName("first-picture")[0].startTime);
  };
  const figures = {};

  // Once a board stands where it is drawn (it moves into place as it opens).
  async function boardStill(what, also = () => true) {
    let last = null;
    return until(what + " on show, standing still", (s) => {
      const still = last && s.cellPixels.length > 0 && JSON.stringify(s.cellPixels) === JSON.stringify(last.cellPixels);
      last = s;
      return still && s.board.type.length > 0 && also(s);
    });
  }

  const atHome = (s) => s.screen.buttons.some((b) => b.path.includes("UIHome") && b.reachable);

  if (phase === "online") {
    await open();
    figures.cold = await firstPicture();
    const canvas = await page.evaluate(() => [canvas.width, canvas.height]);
    if (canvas[0] !== 390 * 3 || canvas[1] !== 844 * 3) fail("the canvas is not at device pixels: " + canvas);
    console.log("ok: the canvas fills the phone at 3x (" + canvas.join("x") + ")");
    await until("the welcome panel", (s) => s.tutorial && s.tutorial.open &&
      s.screen.buttons.some((b) => b.path.endsWith("/Start") && b.reachable));
    await shot("1-welcome");
    await tap("Start");
    // The mode buttons take a tap once the tutorial asks for them.
    const fillMode = async () => { await until("the fill button asked for", (s) => s.tutorial.btnCanClickRight); await tap("BtnRight"); };
    const crossMode = async () => { await until("the cross button asked for", (s) => s.tutorial.btnCanClickWrong); await tap("BtnWrong"); };
    await fillMode();
    const cell = (i) => "Canvas/UIGuide/Board/Row" + Math.floor(i / 5) + "/Cell" + (i % 5);
    const marked = (s) => s.tutorial.filled.length + s.tutorial.crossed.length;
    const stages = [[0, 1, 2, 3, 4], [6, 7, 8], [10, 11, 13, 14], [15, 17, 18, 19], "cross",
                    [9, 12, 16, 20, 21, 23, 24], "fill", [22]];
    let first = true;
    for (const stage of stages) {
      if (stage === "cross") { await crossMode(); continue; }
      if (stage === "fill") { await fillMode(); continue; }
      for (const i of stage) {
        const before = marked(await until("cell " + i + " open to a tap", (s) => s.tutorial.clickable.includes(i)));
        await tap(cell(i));
        await until("cell " + i + " marked after its tap", (s) => marked(s) > before);
        if (first) { console.log("ok: a tapped cell fills"); await shot("2-first-cell"); first = false; }
      }
    }
    await shot("3-picture");
    await tap("GotIt");
    await tap("btnComplete");
    const home = await until("the tutorial closed", (s) => s.tutorial && !s.tutorial.open);
    // The first visit's download: everything the page fetched up to home (what the service
    // worker caches for itself on install is the same files again, revalidated by nginx).
    figures.bytes = net.bytes;
    console.log("first visit's files (bytes as they came): " + JSON.stringify(net.files));
    await shot("4-home");
    console.log("ok: the tutorial played through by taps");
    await until("the store committed", (s) => s.storage.saving);
    const keys = Object.keys(home.prefs).sort();

    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => Module.page && Module.page.started, { timeout: 60000 });
    figures.warm = await firstPicture();
    const again = await until("the home screen after the reload", atHome, 60000);
    if (again.tutorial && again.tutorial.open) fail("the welcome panel shows again after a reload");
    const lost = keys.filter((k) => !(k in again.prefs));
    if (lost.length) fail("a reload lost stored keys: " + lost.join(", "));
    console.log("ok: a reload keeps the progress (" + keys.length + " stored keys)");
    const controlled = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return !!navigator.serviceWorker.controller;
    });
    if (!controlled) fail("no service worker controls the page after the first visit");
    console.log("ok: the service worker took the page");
    await shot("5-reloaded");

    // The back key (the browser's history back) closes the menu and keeps the page.
    await tap("BtnNewGame");
    await until("the new-game menu", (s) => s.dialogs.includes("UIMenu"));
    await page.evaluate(() => history.back());
    await until("the menu closed by the back key", (s) => !s.dialogs.includes("UIMenu") && atHome(s));
    console.log("ok: the back key closes the menu and the page stays");

    // The journey: the difficulty menu, Easy, the board solved by taps on its filled cells, the
    // level-complete screen and the next board.
    await tap("BtnNewGame");
    await until("the difficulty menu", (s) => s.dialogs.includes("UIMenu"));
    await shot("5a-menu");
    await tap("Track1");
    const board = await boardStill("the Easy board");
    if (!board.screens.UIGame || !/Easy/.test(JSON.stringify(board.screens.UIGame)))
      console.log("note: the board's screen does not name Easy: " + JSON.stringify(board.screens.UIGame));
    const toFill = [];
    board.board.solution.forEach((row, r) => row.forEach((v, c) => {
      if (v === 2 && board.board.type[r][c] === 0) toFill.push([r, c]);  // 2: filled, as type reads
    }));
    if (!toFill.length) fail("the board has no empty cell to fill");
    console.log("ok: an Easy board of " + board.board.type.length + "x" + board.board.type[0].length + ", " +
                toFill.length + " cells to fill");
    const box = await page.evaluate(() => {
      const b = canvas.getBoundingClientRect();
      return { left: b.left, top: b.top, s: b.width / canvas.width };
    });
    const tapCell = ([r, c]) => {
      const [px, py] = board.cellPixels[r][c];
      return page.touchscreen.tap(box.left + px * box.s, box.top + py * box.s);
    };
    // The first tap is timed: the main thread's work for it (the input and every frame the game
    // runs until the picture settles), from the page's measure spans.
    await page.evaluate(() => { Module.page.timeFrames = true; performance.clearMeasures(); });
    const tapAt = await page.evaluate(() => performance.now());
    await tapCell(toFill[0]);
    const [r0, c0] = toFill[0];
    const filled = await until("board cell " + r0 + "," + c0 + " changed by its tap", (s) => s.board.type[r0][c0] !== 0);
    if (filled.board.type[r0][c0] !== 2 || filled.board.life !== board.board.life)
      fail("the tap on cell " + r0 + "," + c0 + " did not fill it (type " + filled.board.type[r0][c0] + ", lives " +
           board.board.life + " -> " + filled.board.life + "): it reached another cell");
    // Settled: no frame has drawn for half a second (the game's own timers still wake it for
    // frames that draw nothing).
    await page.waitForFunction(() => {
      const f = performance.getEntriesByName("frame");
      const last = f.length ? f[f.length - 1] : null;
      return !last || performance.now() - (last.startTime + last.duration) > 500;
    }, { timeout: 5000, polling: 50 }).catch(() => {});
    figures.tap = await page.evaluate((from) => {
      // Every span from the tap to the last frame that drew, idle frames between included.
      const measures = performance.getEntriesByType("measure").filter((e) => e.startTime >= from);
      const all = measures.filter((e) => e.name !== "store-commit");  // inside frames: counted there
      const drawn = all.filter((e) => e.name === "frame");
      const end = drawn.length ? drawn[drawn.length - 1].startTime : from;
      const spans = all.filter((e) => e.startTime <= end);
      Module.page.timeFrames = false;
      const frames = spans.filter((e) => e.name !== "input"), input = spans.filter((e) => e.name === "input");
      const sum = (list) => list.reduce((total, e) => total + e.duration, 0);
      const last = spans.length ? spans[spans.length - 1] : null;
      return { ms: sum(spans), frames: frames.length, input: sum(input), first: frames.length ? frames[0].duration : 0,
               longest: Math.max(0, ...spans.map((e) => e.duration)),
               over: last ? last.startTime + last.duration - from : 0,
               commits: measures.filter((e) => e.name === "store-commit" && e.startTime <= end)
                 .map((e) => e.duration.toFixed(1) + " ms/" + Math.round(e.detail.bytes / 1000) + " kB").join(", "),
               each: frames.map((e) => e.duration.toFixed(1) + (e.detail && e.detail.pixels ?
                 "/" + Math.round(e.detail.pixels / 1000) + "k px" : "")).join(" + ") };
    }, tapAt);
    console.log("ok: a board cell fills on its tap");
    await shot("5b-board");
    for (const [r, c] of toFill.slice(1)) {
      if (r === toFill[toFill.length - 1][0] && c === toFill[toFill.length - 1][1]) await shot("5c-one-cell-left");
      await tapCell([r, c]);
      const s = await until("board cell " + r + "," + c + " filled by its tap",
                            (s) => !s.board.type.length || s.board.type[r][c] !== 0 || s.dialogs.includes("UILevelComplete"));
      if (s.board.type.length && s.board.type[r][c] !== 2) fail("the tap on cell " + r + "," + c + " did not fill it");
      if (s.board.life !== board.board.life) fail("a life was lost on cell " + r + "," + c);
    }
    await until("the level-complete screen", (s) => s.dialogs.includes("UILevelComplete"), 30000);
    await shot("5d-complete");
    // The game may ask for a rating over the level-complete screen (it opens as the screen
    // does, the shot's wait covers it): a player closes it.
    const rateClose = (b) => b.path.includes("UITipRate") && b.path.endsWith("/Close") && b.reachable;
    const rate = (await snapshot()).screen.buttons.find(rateClose);
    if (rate) {
      await tap(rate.path);
      await until("the rating prompt closed", (s) => !s.screen.buttons.some(rateClose));
      console.log("ok: the rating prompt over the level-complete screen closed by its tap");
      await shot("5d-complete-unprompted");
    }
    const done = await until("the level-complete screen's next button", (s) => s.screen.buttons.some(named("btnplay")));
    console.log("ok: the board solved by taps, the level-complete screen shows (" +
                JSON.stringify(done.screens.UILevelComplete || {}) + ")");
    await tap("btnplay");
    const next = await boardStill("the next board", (s) => !s.dialogs.includes("UILevelComplete") &&
      JSON.stringify(s.board.solution) !== JSON.stringify(board.board.solution));
    // Easy boards start with a few empty cells crossed for the player; nothing filled.
    if (next.board.type.some((row, r) => row.some((v, c) => v === 2 || (v === 1 && next.board.solution[r][c] !== 1))))
      fail("the next board does not start fresh: " + JSON.stringify(next.board));
    console.log("ok: the next board shows, nothing filled (dialogs " + JSON.stringify(next.dialogs) + ")");
    await shot("5e-next-board");
    // The interstitial the next button asks for has no ad to show here (no ad server): its
    // waiting screen gives up by itself and leaves the board.
    const playable = await until("the ad's waiting screen gone from the next board", (s) =>
      !s.dialogs.includes("UILoadingAds") && s.dialogs.includes("UIGame"), 60000);
    console.log("ok: the next board is left to play (dialogs " + JSON.stringify(playable.dialogs) + ")");
    await shot("5f-next-board-playable");
    // The back key on the board goes home, the board kept there to continue.
    await page.evaluate(() => history.back());
    await until("home with the board to continue", (s) => atHome(s) && s.screens.UIHome && s.screens.UIHome.continueGame);
    console.log("ok: the back key on the board goes home with the board to continue");
  } else if (phase === "offline") {
    await open();
    const s = await until("the home screen with the server gone", atHome, 60000);
    if (s.tutorial && s.tutorial.open) fail("offline, the progress is gone (the welcome panel shows)");
    console.log("ok: offline, the game starts from its offline copy with the progress kept");
    await shot("6-offline");
  } else {
    fail("usage: phone.js online|offline URL PROFILE SHOTS");
  }
  if (errors.length) fail("the page threw: " + errors.join("; "));
  if (phase === "online") {
    console.log("web figures: first picture warm " + Math.round(figures.warm) + " ms, cold " + Math.round(figures.cold) +
                " ms; reveal tap " + figures.tap.ms.toFixed(2) + " ms main thread (input " + figures.tap.input.toFixed(2) +
                " ms, first frame " + figures.tap.first.toFixed(2) + " ms, " + figures.tap.frames + " frames (" + figures.tap.each + " ms) over " +
                Math.round(figures.tap.over) + " ms, longest " + figures.tap.longest.toFixed(2) + " ms; store commits in them: " +
                (figures.tap.commits || "none") + "); first visit " +
                Math.round(figures.bytes / 1024) + " kB");
    // Killed, not closed: what the store committed must already be on disk for the next
    // phase (which opens this profile) to find.
    await until("the store's commits done", (s) => s.storage.saving);
    await sleep(500);
    browser.process().kill("SIGKILL");
    await sleep(500);
    console.log("ok: the browser killed after the last commit");
    return;
  }
  await browser.close();
}

fs.mkdirSync(shots, { recursive: true });
main().catch((e) => fail(e.stack || String(e)));
