"use strict";
// The files in the browser's storage (IndexedDB), one record per file, so
// that several tabs of the page never write over each other's files: every
// stored change is a write or a delete of the one file it concerns, and the
// ППЗУ image is patched with just the bytes this tab changed. Each change is
// told to the other tabs, which read that file again. Nothing counts as
// stored before the storage has confirmed it; meanwhile the page asks the
// browser not to close it.
//
// The records keep the layout of the page's earlier builds (database "/mk52",
// store FILE_DATA, key the file's path), so files they stored are found.
(function () {
  const page = window.mk52;
  const DB_NAME = "/mk52", STORE = "FILE_DATA", VERSION = 21;
  const FILE_MODE = 0o100666;
  let db = null;
  let reason = "";          // why nothing is stored ("" while storage works)
  const stored = new Map(); // name -> the bytes storage holds, as this tab knows them
  const storedAt = new Map(); // name -> when its record was written (ms), as read at opening
  const unsaved = new Set(); // names whose last write failed
  let pending = 0;
  const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("mk52-files") : null;

  function FS() { return window.Module.FS; }
  function pathOf(name) { return page.FILES + "/" + name; }

  function same(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  function describe(e) {
    if (!e) return "ошибка хранилища";
    return (e.name ? e.name + ": " : "") + (e.message || String(e));
  }
  function tell(e) {
    page.notice("Файлы не сохраняются: " + describe(e) +
                ". Скачайте нужные файлы по ссылкам в списке.");
  }

  // One transaction on the store: work(store, fail) issues the requests and
  // gives what the transaction's completion resolves with (a function: its
  // value then). A request's handler that fails calls fail(error), which
  // ends the transaction with that error.
  function transaction(mode, work) {
    return new Promise((resolve, reject) => {
      let t, result, failure = null;
      const fail = (e) => {
        failure = e;
        try { t.abort(); } catch (ignored) { /* already over */ }
      };
      try {
        t = db.transaction([STORE], mode);
        result = work(t.objectStore(STORE), fail);
      } catch (e) {
        reject(e);
        return;
      }
      t.oncomplete = () => resolve(typeof result === "function" ? result() : result);
      t.onerror = () => reject(failure || t.error);
      t.onabort = () => reject(failure || t.error || new Error("запись прервана"));
    });
  }

  function openDb() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) {
        reject(new Error("в браузере нет IndexedDB"));
        return;
      }
      let r;
      try {
        r = indexedDB.open(DB_NAME, VERSION);
      } catch (e) {
        reject(e);
        return;
      }
      r.onupgradeneeded = () => {
        const d = r.result;
        const s = d.objectStoreNames.contains(STORE) ? r.transaction.objectStore(STORE) : d.createObjectStore(STORE);
        if (!s.indexNames.contains("timestamp")) s.createIndex("timestamp", "timestamp", { unique: false });
      };
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
      r.onblocked = () => reject(new Error("хранилище занято другой версией страницы"));
    });
  }

  function isFileRecord(key, value) {
    return typeof key === "string" && key.startsWith(page.FILES + "/") && key.indexOf("/", page.FILES.length + 1) < 0 &&
           value && value.contents && (value.mode & 0o170000) === 0o100000;
  }

  function readAll() {
    const found = new Map();
    return transaction("readonly", (s) => {
      s.openCursor().onsuccess = (e) => {
        const c = e.target.result;
        if (!c) return;
        if (isFileRecord(c.key, c.value)) {
          const name = c.key.slice(page.FILES.length + 1);
          found.set(name, new Uint8Array(c.value.contents));
          storedAt.set(name, c.value.timestamp instanceof Date ? c.value.timestamp.getTime() : 0);
        }
        c.continue();
      };
      return found;
    });
  }

  function readOne(name) {
    let value;
    return transaction("readonly", (s) => {
      s.get(pathOf(name)).onsuccess = (e) => { value = e.target.result; };
      return () => (isFileRecord(pathOf(name), value) ? new Uint8Array(value.contents) : null);
    });
  }

  // Runs one change of one file's record; true once storage confirmed it.
  async function change(name, work) {
    pending++;
    try {
      if (!db) throw new Error(reason);
      const kept = await transaction("readwrite", work);
      if (kept === null) stored.delete(name);
      else stored.set(name, kept);
      unsaved.delete(name);
      if (channel) channel.postMessage(name);
      if (reason === "") page.notice("");
      return true;
    } catch (e) {
      unsaved.add(name);
      tell(e);
      return false;
    } finally {
      pending--;
    }
  }

  function record(bytes) { return { timestamp: new Date(), mode: FILE_MODE, contents: bytes }; }

  function put(name, bytes) {
    const copy = new Uint8Array(bytes);
    return change(name, (s) => { s.put(record(copy), pathOf(name)); return copy; });
  }

  function remove(name) {
    return change(name, (s) => { s.delete(pathOf(name)); return null; });
  }

  // The bytes that differ between what storage held and what this tab has
  // now, written into the record as it is now: another tab's bytes at other
  // addresses stay. This tab's copy then takes the merged image.
  function patch(name, old, now) {
    let merged = null;
    return change(name, (s, fail) => {
      s.get(pathOf(name)).onsuccess = (e) => {
        const v = e.target.result;
        merged = isFileRecord(pathOf(name), v) && v.contents.length === now.length ? new Uint8Array(v.contents)
                                                                                 : new Uint8Array(old);
        for (let i = 0; i < now.length; i++) if (now[i] !== old[i]) merged[i] = now[i];
        try {
          s.put(record(merged), pathOf(name));
        } catch (err) {
          fail(err);
        }
      };
      return () => merged;
    }).then((ok) => {
      if (ok && !same(merged, now)) FS().writeFile(pathOf(name), merged);
      return ok;
    });
  }

  function localNames() {
    const names = [];
    let all = [];
    try { all = FS().readdir(page.FILES); } catch (e) { all = []; }
    for (const n of all) {
      if (n === "." || n === "..") continue;
      try {
        if (FS().isFile(FS().stat(pathOf(n)).mode)) names.push(n);
      } catch (e) { /* gone meanwhile */ }
    }
    return names;
  }

  // Stores every file this tab changed since its last store: each one's own
  // record written or deleted. True when storage confirmed them all.
  async function commit() {
    const names = localNames();
    const jobs = [];
    for (const name of names) {
      const bytes = FS().readFile(pathOf(name));
      const old = stored.get(name);
      if (old && same(old, bytes)) continue;
      if (!db && unsaved.has(name)) continue; // already told: nothing can store it
      jobs.push(name === "PPZU.MKL" && old && old.length === bytes.length ? patch(name, old, bytes) : put(name, bytes));
    }
    for (const name of Array.from(stored.keys())) if (!names.includes(name)) jobs.push(remove(name));
    for (const name of Array.from(unsaved)) if (!names.includes(name)) unsaved.delete(name);
    const results = await Promise.all(jobs);
    page.filesChanged();
    return results.every(Boolean);
  }

  // The file at path has been written and is being synced. The save writes a
  // scratch copy NAME.tmp-XXXXXXXX (random letters) beside the file and renames it over NAME once the
  // sync succeeded: the bytes are NAME's. A failed write leaves them under
  // NAME in this tab for the visit (listed, with its download link), and the
  // sync fails, so the save tells the failure.
  async function synced(path) {
    if (!path.startsWith(page.FILES + "/")) return true;
    const name = path.slice(page.FILES.length + 1).replace(/\.tmp-[0-9A-Za-z]+$/, "");
    if (name.includes("/")) return true;
    const bytes = FS().readFile(path);
    const ok = await put(name, bytes);
    if (!ok && pathOf(name) !== path) FS().writeFile(pathOf(name), bytes);
    return ok;
  }

  async function open() {
    FS().mkdir(page.FILES);
    try {
      db = await openDb();
      for (const [name, bytes] of await readAll()) {
        FS().writeFile(pathOf(name), bytes);
        stored.set(name, bytes);
      }
      await replay();
    } catch (e) {
      db = null;
      reason = describe(e);
      tell(e);
    }
    page.filesChanged();
  }

  // Another tab stored or deleted a file: this tab takes it as it is now.
  if (channel) {
    channel.onmessage = async (m) => {
      const name = String(m.data);
      if (!db || name.includes("/")) return;
      try {
        const bytes = await readOne(name);
        if (bytes) {
          FS().writeFile(pathOf(name), bytes);
          stored.set(name, bytes);
        } else {
          stored.delete(name);
          try { FS().unlink(pathOf(name)); } catch (e) { /* not here either */ }
        }
        page.filesChanged();
      } catch (e) {
        tell(e);
      }
    };
  }

  window.addEventListener("beforeunload", (e) => {
    if (pending === 0) return;
    e.preventDefault();
    e.returnValue = "";
  });
  // A write still unconfirmed when the page goes is lost with the page:
  // Chromium drops the IndexedDB transactions still open on reload, on
  // navigation and on closing, and also those begun in pagehide. So pagehide
  // keeps what this tab has not stored yet in localStorage, which is written
  // at once, under a key of this tab's own; the next opening of the page
  // stores it, unless the storage got a newer copy of a file meanwhile.
  const JOURNAL = "mk52-unstored-";
  const journalKey = JOURNAL + Math.random().toString(36).slice(2, 10);

  function encode(bytes) {
    let s = "";
    for (let i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
    return btoa(s);
  }
  function decode(text) { return Uint8Array.from(atob(text), (c) => c.charCodeAt(0)); }

  // The files whose bytes storage has not confirmed: name -> { bytes, old }
  // (bytes null for a deleted file; old, for the ППЗУ image, what storage
  // held, so that only this tab's bytes are patched in). A save's scratch
  // copy NAME.tmp-XXXXXXXX holds NAME's bytes.
  function unstored() {
    const files = {};
    const names = localNames();
    const scratch = [];
    for (const name of names) {
      const m = /^(.*)\.tmp-[0-9A-Za-z]+$/.exec(name);
      if (m) {
        scratch.push([m[1], name]);
        continue;
      }
      const bytes = FS().readFile(pathOf(name));
      const old = stored.get(name);
      if (unsaved.has(name) || (old && same(old, bytes))) continue; // stored, or its failure already told
      files[name] = { bytes: encode(bytes) };
      if (old && name === "PPZU.MKL" && old.length === bytes.length) files[name].old = encode(old);
    }
    for (const [name, path] of scratch) files[name] = { bytes: encode(FS().readFile(pathOf(path))) };
    for (const name of stored.keys()) if (!names.includes(name) && !(name in files)) files[name] = { bytes: null };
    return files;
  }

  function keep() {
    try {
      if (!db || !window.Module || !window.Module.FS) return;
      const files = unstored();
      if (Object.keys(files).length === 0) localStorage.removeItem(journalKey);
      else localStorage.setItem(journalKey, JSON.stringify({ time: Date.now(), files: files }));
    } catch (e) { /* no localStorage, or full: nothing more can be done as the page goes */ }
  }

  // What earlier visits kept as they went, stored now; each key removed
  // once all of its files are stored.
  async function replay() {
    const keys = [];
    try {
      for (let i = 0; i < localStorage.length; i++)
        if (localStorage.key(i).startsWith(JOURNAL)) keys.push(localStorage.key(i));
    } catch (e) {
      return; // no localStorage: nothing was kept there
    }
    for (const key of keys) {
      let entry = null;
      try { entry = JSON.parse(localStorage.getItem(key)); } catch (e) { entry = null; }
      let ok = true;
      const files = entry && typeof entry.time === "number" && entry.files ? entry.files : {};
      for (const name of Object.keys(files)) {
        const f = files[name];
        if (name.includes("/") || name === "" || (storedAt.get(name) || 0) > entry.time) continue;
        try {
          if (f.bytes === null) {
            if (!stored.has(name)) continue;
            try { FS().unlink(pathOf(name)); } catch (e) { /* not here */ }
            ok = (await remove(name)) && ok;
            continue;
          }
          const now = decode(f.bytes);
          const old = typeof f.old === "string" ? decode(f.old) : null;
          FS().writeFile(pathOf(name), now);
          ok = (await (old && old.length === now.length ? patch(name, old, now) : put(name, now))) && ok;
        } catch (e) { /* a malformed entry: skipped, and its key removed with the rest */ }
      }
      if (ok) localStorage.removeItem(key);
    }
  }

  window.addEventListener("pagehide", keep);
  // Back from the back-forward cache: this tab goes on storing its files.
  window.addEventListener("pageshow", (e) => {
    if (!e.persisted) return;
    try { localStorage.removeItem(journalKey); } catch (err) { /* no localStorage */ }
    if (db) commit();
  });

  page.storage = {
    open: open,
    commit: commit,
    synced: synced,
    unsaved: (name) => unsaved.has(name),
    available: () => db !== null,
    pending: () => pending,
  };
})();
