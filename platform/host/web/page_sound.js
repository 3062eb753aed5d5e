"use strict";
// The speaker: a square wave of the page's audio, started after the first key
// or click (the browsers' rule); the bell; a short vibration on a tap.
(function () {
  const page = window.mk52;
  let audio = null, oscillator = null, gain = null;
  let tone = { on: false, hz: 0 };

  function applyTone() {
    if (!audio) return;
    if (tone.on && tone.hz > 0) oscillator.frequency.value = Math.min(tone.hz, 20000);
    gain.gain.value = tone.on && tone.hz > 0 ? 0.06 : 0;
  }

  page.startAudio = function () {
    if (audio) {
      if (audio.state === "suspended") audio.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return; // a page without audio stays silent
    try {
      audio = new Context();
      oscillator = audio.createOscillator();
      oscillator.type = "square";
      gain = audio.createGain();
      gain.gain.value = 0;
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start();
      applyTone();
    } catch (e) {
      audio = null;
    }
  };

  page.speaker = function (on, hz) { tone = { on: on, hz: hz }; applyTone(); };

  // What the speaker plays now (for a look from outside, as the tests take).
  page.sound = function () {
    return { audio: audio ? audio.state : "none", wave: oscillator ? oscillator.type : "",
             on: tone.on, hz: tone.hz, gain: gain ? gain.gain.value : 0,
             frequency: oscillator ? oscillator.frequency.value : 0 };
  };

  page.bell = function () {
    if (!audio) return;
    const o = audio.createOscillator(), g = audio.createGain();
    o.type = "square";
    o.frequency.value = 800;
    g.gain.value = 0.05;
    o.connect(g).connect(audio.destination);
    o.start();
    o.stop(audio.currentTime + 0.15);
  };

  // A tap on the face is felt, where the phone can: a short buzz, and none
  // while the page has no sound to play.
  page.buzz = function () {
    if (audio && audio.state === "running" && navigator.vibrate) navigator.vibrate(12);
  };
})();
