// A small client of the Chrome DevTools Protocol for Debian's Chromium, in plain Node: the
// browser is started with --remote-debugging-pipe and spoken to over two pipes, fd 3 for our
// commands and fd 4 for its replies, each message a JSON text ended by a NUL byte. Every page
// is a target reached through its own session on that one connection (flattened sessions: the
// session's id rides on each message). Only what the web test and benchmark need: pages in the
// default or a fresh browser context, load waits, script evaluation, mouse, keys, pictures,
// the page's console and errors. Chromium is always ended with this process, and a command
// Chromium never answers fails after a while instead of hanging.
'use strict';
const { spawn } = require('child_process');
const EventEmitter = require('events');
const fs = require('fs');

const COMMAND_SECONDS = 30;
const LOAD_SECONDS = 60;
const START_SECONDS = 30;
const CLOSE_SECONDS = 5;
const STDERR_KEPT = 4000;  // the tail of Chromium's own output, for messages when it fails

// Chromium's switches besides the ones the caller gives: no first-run pages, no background
// throttling of a page that is not in front (the game's loop runs on animation frames), the same
// colours everywhere, no scrollbars, no sound device, nothing else reaching out.
const QUIET_SWITCHES = [
  '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
  '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
  '--disable-renderer-backgrounding', '--disable-ipc-flooding-protection', '--disable-hang-monitor',
  '--disable-breakpad', '--disable-crash-reporter', '--disable-component-update', '--disable-default-apps',
  '--disable-extensions', '--disable-sync', '--disable-popup-blocking', '--disable-prompt-on-repost',
  '--disable-client-side-phishing-detection', '--disable-features=Translate,MediaRouter,OptimizationHints',
  '--metrics-recording-only', '--password-store=basic', '--use-mock-keychain', '--force-color-profile=srgb',
  '--hide-scrollbars', '--mute-audio',
];

// Key names as the tests give them: the DOM key, its code, and the Windows key code; printable
// keys also carry the text they type.
const KEYS = {
  Space: { key: ' ', code: 'Space', keyCode: 32, text: ' ' },
  Enter: { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' },
  Escape: { key: 'Escape', code: 'Escape', keyCode: 27 },
  Tab: { key: 'Tab', code: 'Tab', keyCode: 9 },
  Backspace: { key: 'Backspace', code: 'Backspace', keyCode: 8 },
  ArrowLeft: { key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37 },
  ArrowUp: { key: 'ArrowUp', code: 'ArrowUp', keyCode: 38 },
  ArrowRight: { key: 'ArrowRight', code: 'ArrowRight', keyCode: 39 },
  ArrowDown: { key: 'ArrowDown', code: 'ArrowDown', keyCode: 40 },
};
KEYS[' '] = KEYS.Space;
for (let n = 1; n <= 12; ++n) KEYS[`F${n}`] = { key: `F${n}`, code: `F${n}`, keyCode: 111 + n };
for (let c = 0; c < 26; ++c) {
  const lower = String.fromCharCode(97 + c);
  const upper = lower.toUpperCase();
  KEYS[lower] = KEYS[`Key${upper}`] = { key: lower, code: `Key${upper}`, keyCode: 65 + c, text: lower };
  KEYS[upper] = { key: upper, code: `Key${upper}`, keyCode: 65 + c, text: upper };
}
for (let d = 0; d < 10; ++d) {
  KEYS[String(d)] = KEYS[`Digit${d}`] = { key: String(d), code: `Digit${d}`, keyCode: 48 + d, text: String(d) };
}

function keyFor(name) {
  const key = KEYS[name];
  if (!key) {
    const known = 'Space, Enter, Escape, Tab, Backspace, arrows, F1-F12, letters, digits';
    throw new Error(`no key named "${name}" (known: ${known})`);
  }
  return key;
}

// The one connection to the browser: commands with their replies, and events by session.
class Connection extends EventEmitter {
  constructor(child) {
    super();
    this.child = child;
    this.out = child.stdio[3];
    this.nextId = 1;
    this.waiting = new Map();  // id -> { resolve, reject, timer, method }
    this.sessions = new Map();  // session id -> Page
    this.closed = null;  // why the connection is gone, once it is
    let pending = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      let end;
      while ((end = pending.indexOf(0)) >= 0) {
        const text = pending.subarray(0, end).toString('utf8');
        pending = pending.subarray(end + 1);
        this.receive(text);
      }
    });
    this.out.on('error', () => {});  // a write after Chromium ended: the exit handler reports it
  }

  receive(text) {
    let message;
    try {
      message = JSON.parse(text);
    } catch (e) {
      return;
    }
    if (message.id !== undefined) {
      const call = this.waiting.get(message.id);
      if (!call) return;
      this.waiting.delete(message.id);
      clearTimeout(call.timer);
      if (message.error) {
        const { message: text, data } = message.error;
        call.reject(new Error(`${call.method}: ${text}${data ? ` (${data})` : ''}`));
      } else {
        call.resolve(message.result || {});
      }
      return;
    }
    if (message.sessionId) {
      const page = this.sessions.get(message.sessionId);
      if (page) page.emit(message.method, message.params || {});
    } else {
      this.emit(message.method, message.params || {});
    }
  }

  send(method, params = {}, sessionId = undefined, seconds = COMMAND_SECONDS) {
    if (this.closed) return Promise.reject(new Error(`${method}: ${this.closed}`));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(`Chromium gave no reply to ${method} within ${seconds} s`));
      }, seconds * 1000);
      this.waiting.set(id, { resolve, reject, timer, method });
      this.out.write(JSON.stringify(message) + '\0');
    });
  }

  // Every command still waiting fails with the reason.
  close(reason) {
    if (this.closed) return;
    this.closed = reason;
    for (const call of this.waiting.values()) {
      clearTimeout(call.timer);
      call.reject(new Error(`${call.method}: ${reason}`));
    }
    this.waiting.clear();
    this.emit('closed', reason);
  }
}

// Resolves with the first event of that name that passes the check, or fails after the time.
function waitForEvent(emitter, name, seconds, what, check = () => true) {
  return new Promise((resolve, reject) => {
    const done = (error, value) => {
      clearTimeout(timer);
      emitter.off(name, listener);
      emitter.off('closed', gone);
      if (error) reject(error);
      else resolve(value);
    };
    const listener = (params) => { if (check(params)) done(null, params); };
    const gone = (reason) => done(new Error(`${what}: ${reason}`));
    const timer = setTimeout(() => done(new Error(`${what} did not happen within ${seconds} s`)), seconds * 1000);
    emitter.on(name, listener);
    emitter.on('closed', gone);
  });
}

class Mouse {
  constructor(page) {
    this.page = page;
    this.x = 0;
    this.y = 0;
    this.pressed = false;
  }

  event(type, extra = {}) {
    return this.page.send('Input.dispatchMouseEvent', { type, x: this.x, y: this.y, modifiers: 0, ...extra });
  }

  async move(x, y) {
    this.x = x;
    this.y = y;
    await this.event('mouseMoved', this.pressed ? { button: 'left', buttons: 1 } : { button: 'none', buttons: 0 });
  }

  async down() {
    this.pressed = true;
    await this.event('mousePressed', { button: 'left', buttons: 1, clickCount: 1 });
  }

  async up() {
    this.pressed = false;
    await this.event('mouseReleased', { button: 'left', buttons: 0, clickCount: 1 });
  }
}

class Keyboard {
  constructor(page) { this.page = page; }

  async down(name) {
    const k = keyFor(name);
    await this.page.send('Input.dispatchKeyEvent', {
      type: k.text ? 'keyDown' : 'rawKeyDown', key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode,
      nativeVirtualKeyCode: k.keyCode, ...(k.text ? { text: k.text, unmodifiedText: k.text } : {}),
    });
  }

  async up(name) {
    const k = keyFor(name);
    await this.page.send('Input.dispatchKeyEvent', {
      type: 'keyUp', key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode,
    });
  }
}

// One tab, through its session. Emits 'console' ({ type, text }) and 'pageerror' (an Error).
class Page extends EventEmitter {
  constructor(connection, targetId, sessionId) {
    super();
    this.connection = connection;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.mouse = new Mouse(this);
    this.keyboard = new Keyboard(this);
    connection.on('closed', (reason) => this.emit('closed', reason));
    this.on('Runtime.consoleAPICalled', (e) => {
      const show = (a) => (a.value !== undefined ? String(a.value) : a.unserializableValue || a.description || a.type);
      const text = (e.args || []).map(show).join(' ');
      this.emit('console', { type: e.type, text });
    });
    this.on('Runtime.exceptionThrown', ({ exceptionDetails: d }) => {
      const description = (d.exception && d.exception.description) || d.text || 'an exception';
      const error = new Error(description.split('\n')[0].replace(/^Uncaught /, ''));
      error.stack = description;
      this.emit('pageerror', error);
    });
  }

  send(method, params = {}, seconds = COMMAND_SECONDS) {
    return this.connection.send(method, params, this.sessionId, seconds);
  }

  async setUp(width, height) {
    await Promise.all([
      this.send('Page.enable'), this.send('Runtime.enable'),
      this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false }),
    ]);
  }

  // Runs an action that loads a document and waits for that document's load event.
  async loading(what, action) {
    const loaded = waitForEvent(this, 'Page.loadEventFired', LOAD_SECONDS, what);
    loaded.catch(() => {});  // a failing action is reported first
    await action();
    await loaded;
  }

  async goto(url) {
    await this.loading(`loading ${url}`, async () => {
      const result = await this.send('Page.navigate', { url });
      if (result.errorText) throw new Error(`cannot load ${url}: ${result.errorText}`);
    });
  }

  async reload() {
    await this.loading('the reload', () => this.send('Page.reload'));
  }

  // A function and its arguments (sent as JSON), or an expression; returns the value, awaited.
  async evaluate(fn, ...args) {
    const expression =
      typeof fn === 'function' ? `(${fn})(${args.map((a) => JSON.stringify(a)).join(', ')})` : String(fn);
    const reply =
      await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, userGesture: true });
    if (reply.exceptionDetails) {
      const d = reply.exceptionDetails;
      throw new Error(`the page's script failed: ${(d.exception && d.exception.description) || d.text}`);
    }
    return reply.result ? reply.result.value : undefined;
  }

  async title() { return this.evaluate(() => document.title); }

  // A PNG of the view, or of the part of it given as { x, y, width, height }, into the file.
  async screenshot({ path, clip } = {}) {
    const params = { format: 'png' };
    if (clip) {
      const x = Math.round(clip.x);
      const y = Math.round(clip.y);
      const width = Math.round(clip.width + clip.x - x);
      const height = Math.round(clip.height + clip.y - y);
      params.clip = { x, y, width, height, scale: 1 };
    }
    const { data } = await this.send('Page.captureScreenshot', params);
    const bytes = Buffer.from(data, 'base64');
    if (path) fs.writeFileSync(path, bytes);
    return bytes;
  }

  async close() {
    this.connection.sessions.delete(this.sessionId);
    await this.connection.send('Target.closeTarget', { targetId: this.targetId }).catch(() => {});
  }
}

// A browser context of its own: a profile in memory, with its own storage.
class BrowserContext {
  constructor(browser, id) {
    this.browser = browser;
    this.id = id;
  }

  newPage() { return this.browser.newPage(this.id); }

  async close() {
    await this.browser.connection.send('Target.disposeBrowserContext', { browserContextId: this.id });
  }
}

class Browser {
  constructor(child, connection, width, height) {
    this.child = child;
    this.connection = connection;
    this.width = width;
    this.height = height;
  }

  process() { return this.child; }

  async newPage(browserContextId = undefined) {
    const { targetId } = await this.connection.send('Target.createTarget', {
      url: 'about:blank', ...(browserContextId ? { browserContextId } : {}),
    });
    const { sessionId } = await this.connection.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this.connection, targetId, sessionId);
    this.connection.sessions.set(sessionId, page);
    await page.setUp(this.width, this.height);
    return page;
  }

  async createBrowserContext() {
    const { browserContextId } = await this.connection.send('Target.createBrowserContext', { disposeOnDetach: true });
    return new BrowserContext(this, browserContextId);
  }

  // Asks Chromium to close, and ends all its processes if it has not within a few seconds.
  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      await this.connection.send('Browser.close', {}, undefined, CLOSE_SECONDS).catch(() => {});
      const late = new Promise((resolve) => setTimeout(resolve, CLOSE_SECONDS * 1000, 'late'));
      if ((await Promise.race([exited, late])) === 'late') killGroup(this.child);
    }
    killGroup(this.child);  // helpers that outlived the browser process
    this.connection.close('the browser was closed');
  }
}

// Chromium runs in a process group of its own: all of it ends together.
function killGroup(child) {
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch (e) { /* already gone */ }
}

const running = new Set();
let exitHooked = false;

// Whichever way this process ends, no Chromium is left behind.
function hookExit() {
  if (exitHooked) return;
  exitHooked = true;
  process.on('exit', () => { for (const child of running) killGroup(child); });
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.on(signal, () => {
      for (const child of running) killGroup(child);
      process.exit(128 + { SIGHUP: 1, SIGINT: 2, SIGTERM: 15 }[signal]);
    });
  }
}

// Starts Chromium headless with a profile folder and a view of width x height; the switches
// given are added to the usual ones.
async function launch({ executable, profileDir, width, height, args = [] }) {
  hookExit();
  const switches = [
    '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profileDir}`, ...QUIET_SWITCHES, ...args,
    'about:blank',
  ];
  const child = spawn(executable, switches, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
  running.add(child);
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr = (stderr + chunk.toString()).slice(-STDERR_KEPT); });
  const connection = new Connection(child);
  child.on('error', (e) => connection.close(`cannot start ${executable}: ${e.message}`));
  child.on('exit', (code, signal) => {
    running.delete(child);
    const said = stderr.trim() ? `; it said:\n${stderr.trim()}` : '';
    connection.close(`Chromium ended (${signal || `exit code ${code}`})${said}`);
  });
  const browser = new Browser(child, connection, width, height);
  try {
    await connection.send('Browser.getVersion', {}, undefined, START_SECONDS);
  } catch (e) {
    killGroup(child);
    throw new Error(`Chromium did not start: ${e.message}`);
  }
  return browser;
}

module.exports = { launch, KEYS };
