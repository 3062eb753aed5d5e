// The browser: the emulated PC in a web page. Video memory and the font plane
// are drawn on the page's canvas, the page's key and pointer events become
// console bytes and driver reports, the speaker is a square wave of the page's
// audio, standard output goes to the text area under the canvas, and the
// files live in the browser's storage, one record each (what changed is
// stored before the next key is read; a file's sync waits for the storage).
//
// Every blocking wait of the program is a wait of the page (the program is
// suspended and resumed), so the page stays responsive and an idle program
// costs nothing.
#pragma once

namespace mk52 {

// Mounts the browser's storage as the current directory and loads what it
// holds. Once, before the first start.
void web_files_open();

// Resets the machine (a VGA with the generated font) and installs the web
// host.
void web_open();

// Stores the files, stops the sound and puts the plain host back.
void web_close();

// The screen of a switched-off calculator, until a key or a click switches
// it on again.
void web_wait_switch_on();

} // namespace mk52
