"use strict";
// A program shared as a link: <page>#program=<data>, the data the program's
// bytes from address 0 to its last non-zero byte in base64url (no padding).
// The page opened with one starts with that program in program memory.
(function () {
  const page = window.mk52;
  const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const PROGRAM_SIZE = 256, HEADER_SIZE = 6; // an .MKC file: its header, then program memory

  function encode(bytes) {
    let out = "";
    for (let i = 0; i < bytes.length; i += 3) {
      const n = (bytes[i] << 16) | ((bytes[i + 1] || 0) << 8) | (bytes[i + 2] || 0);
      const chars = Math.min(4, Math.ceil((bytes.length - i) * 4 / 3));
      for (let k = 0; k < chars; k++) out += ALPHABET[(n >> (18 - 6 * k)) & 63];
    }
    return out;
  }

  // The bytes, or a string saying what is wrong with the data.
  function decode(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) return "знак не из алфавита base64url";
    if (text.length % 4 === 1) return "неполная длина данных";
    const bytes = [];
    for (let i = 0; i < text.length; i += 4) {
      const part = text.slice(i, i + 4);
      let n = 0;
      for (let k = 0; k < 4; k++) n = (n << 6) | (k < part.length ? ALPHABET.indexOf(part[k]) : 0);
      for (let k = 0; k < part.length - 1; k++) bytes.push((n >> (16 - 8 * k)) & 255);
    }
    if (bytes.length > PROGRAM_SIZE) return "больше 256 байт";
    return Uint8Array.from(bytes);
  }

  page.encodeProgram = function (program) {
    let end = program.length;
    while (end > 0 && program[end - 1] === 0) end--;
    return encode(program.subarray(0, end));
  };

  // The link for the program in an .MKC file's bytes, on this page's address.
  page.programLink = function (file) {
    const program = new Uint8Array(PROGRAM_SIZE);
    program.set(file.subarray(HEADER_SIZE, HEADER_SIZE + PROGRAM_SIZE));
    return location.href.split("#")[0] + "#program=" + page.encodeProgram(program);
  };
  page.decodeProgram = decode;

  // The program the page was opened with: its bytes, or null (none, or a
  // malformed one, which is told and ignored). Asked once, at the first start.
  page.linkedProgram = function () {
    const m = /^#program=(.*)$/.exec(location.hash);
    if (!m) return null;
    const bytes = decode(m[1]);
    if (typeof bytes === "string") {
      page.stdout("Программа из ссылки не загружена: " + bytes + "\n");
      return null;
    }
    page.stdout("Программа из ссылки в памяти программ (" + bytes.length + " байт); F3 сохраняет её в файл\n");
    return bytes;
  };
  // A link opened in this tab while the page is up (only the fragment
  // changed, so nothing was loaded): the page starts again with it.
  window.addEventListener("hashchange", () => { if (/^#program=/.test(location.hash)) location.reload(); });
})();
