"use strict";
// The file list beside the face: each .MKC file with its download link, its
// "Ссылка" (the page's address with the program in it) and its deletion;
// .MKC files dropped on the page or picked; the ППЗУ image's download.
(function () {
  const page = window.mk52;
  const list = document.getElementById("mk52-file-list");
  const MAX_DROPPED = 64 * 1024; // a program file is 262 bytes

  function FS() { return window.Module.FS; }
  function pathOf(name) { return page.FILES + "/" + name; }

  let urls = [];
  function fileUrl(name) {
    const data = FS().readFile(pathOf(name));
    const url = URL.createObjectURL(new Blob([data], { type: "application/octet-stream" }));
    urls.push(url);
    return url;
  }

  function programNames() {
    let names = [];
    try { names = FS().readdir(page.FILES); } catch (e) { names = []; }
    return names.filter((n) => /\.mkc$/i.test(n)).sort();
  }

  function button(text, label, action) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = text;
    b.setAttribute("aria-label", label);
    b.addEventListener("click", action);
    return b;
  }

  async function removeFile(name) {
    if (!window.confirm("Удалить файл " + name + "?")) return;
    try { FS().unlink(pathOf(name)); } catch (e) { /* already gone */ }
    await page.storage.commit();
    page.filesChanged();
  }

  async function copyLink(name, b) {
    const link = page.programLink(FS().readFile(pathOf(name)));
    try {
      await navigator.clipboard.writeText(link);
      b.textContent = "Скопирована";
    } catch (e) {
      // No clipboard for this page (file://, no permission): the link is
      // shown where it can be copied by hand.
      page.stdout(link + "\n");
      b.textContent = "В выводе";
    }
    setTimeout(() => { b.textContent = "Ссылка"; }, 1500);
  }

  page.filesChanged = function () {
    urls.forEach((u) => URL.revokeObjectURL(u));
    urls = [];
    const names = programNames();
    list.textContent = "";
    for (const name of names) {
      const li = document.createElement("li");
      const a = document.createElement("a");
      a.textContent = name;
      a.download = name;
      a.href = fileUrl(name);
      li.appendChild(a);
      if (page.storage && page.storage.unsaved(name)) {
        const note = document.createElement("span");
        note.className = "note";
        note.textContent = " (не сохранён)";
        li.appendChild(note);
      }
      const link = button("Ссылка", "Ссылка на " + name, () => copyLink(name, link));
      li.append(" ", link, " ", button("✕", "Удалить " + name, () => removeFile(name)));
      list.appendChild(li);
    }
    if (names.length === 0) {
      const li = document.createElement("li");
      li.className = "note";
      li.textContent = "нет файлов (F3 сохраняет программу)";
      list.appendChild(li);
    }
  };

  document.getElementById("mk52-ppzu").addEventListener("click", (e) => {
    const a = e.currentTarget;
    try {
      a.href = fileUrl("PPZU.MKL");
    } catch (err) {
      e.preventDefault();
      page.stdout("PPZU.MKL ещё не создан\n");
    }
  });

  // A dropped or picked file is stored under the upper-case name the F4
  // field types, replacing a file whose name differs only in letter case.
  async function addFiles(files) {
    for (const f of files) {
      if (!/\.mkc$/i.test(f.name) || f.name.includes("/") || f.name.startsWith(".")) {
        page.stdout("не файл программы: " + f.name + "\n");
        continue;
      }
      if (f.size > MAX_DROPPED) {
        page.stdout("слишком большой для файла программы (больше 64 КБ): " + f.name + "\n");
        continue;
      }
      const name = f.name.toUpperCase();
      const bytes = new Uint8Array(await f.arrayBuffer());
      for (const old of programNames())
        if (old !== name && old.toUpperCase() === name) FS().unlink(pathOf(old));
      FS().writeFile(pathOf(name), bytes);
    }
    await page.storage.commit();
    page.filesChanged();
  }
  page.addFiles = addFiles;

  document.getElementById("mk52-pick").addEventListener("change", (e) => {
    addFiles(Array.from(e.target.files)).then(() => { e.target.value = ""; page.canvas.focus(); });
  });
  document.addEventListener("dragover", (e) => { e.preventDefault(); document.body.classList.add("dragging"); });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    document.body.classList.remove("dragging");
    if (e.dataTransfer && e.dataTransfer.files) addFiles(Array.from(e.dataTransfer.files));
  });
})();
